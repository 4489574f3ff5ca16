#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/menu/MenuItemHUD.h"

namespace game {

// The bobble-head meter's head: swings along the rail between the near end
// (0) and the far end (-1.5) at its speed, one step a game tick. Input 6
// is 1 for a hit and -1 for a miss, read once.
class BobbleHeadItem : public MenuItemHUD {
public:
    static constexpr const char* kPath = "menus/train_game/fx_hud_bobblehead";

    BobbleHeadItem(twig::CellID cell);

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    // One swing step.
    void update() override;

    // Rail units per second; a value that is not finite or is negative is
    // refused.
    void setSpeed(float speed);
    float getSpeed() const { return m_speed; }
    float getCurrent() const { return m_current; }
    bool isOutward() const { return m_outward != 0; }
    void showResult(bool hit) { m_inputs[6] = hit ? 1.0f : -1.0f; }

private:
    float m_speed = 0.5f;
    bent::Vec3f m_position;
    float m_current = 0.0f;
    float m_nearEnd = 0.0f;
    float m_farEnd = -1.5f;
    int m_outward = 1;
};

}  // namespace game
