#pragma once

#include "main/menu/MenuItemHUD.h"
#include "main/minigames/MiniGameMeter.h"

namespace game {

// A sliding health meter: input 6 is the shown fraction, which slides to
// the target at "* health slide rate" (default 0.2) of the full meter per
// second. Input 3 is a one-frame fly trigger. Serves the child's meter, the
// boss meter and the minigames' meters.
//
// Settled here:
// - with a maximum of 0 or less (or not a number) the fraction is 0 and
//   nothing slides;
// - a health that is negative or not finite is ignored;
// - the fraction is held within 0..1.
class HUD_HealthItem : public MenuItemHUD, public MiniGameMeter {
public:
    static constexpr float kDefaultSlideRate = 0.2f;

    HUD_HealthItem(const char* path, twig::CellID cell, float maximum, bool selectable,
                   bool unused);

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void update() override;
    // target = health; without slide the meter shows it at once.
    void updateHealth(float health, bool slide) override;
    // Both target and shown, at once.
    void setShown(float health);

    float getMaximum() const { return m_maximum; }
    float getTarget() const override { return m_target; }
    float getShown() const { return m_shown; }
    // shown / maximum within 0..1; 0 for a maximum of 0 or less.
    float fraction(float health) const;
    // The rate of the game state "* health slide rate" (finite, 0..100).
    static float slideRate();

private:
    float m_maximum;
    float m_target;
    float m_shown;
};

}  // namespace game
