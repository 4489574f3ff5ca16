#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/menu/MenuItemHUD.h"

namespace game {

// The bobble-head meter's target zone on the rail: its centre moves to its
// goal at the reposition rate. Input 6 is the centre, input 7 is 1 on a
// hit (read once). Tuning from the table "BopperHeadGame": "zone_size"
// (half the zone's width, 0.4) and "target_reposition_rate" (1.6 a second).
class TargetZoneItem : public MenuItemHUD {
public:
    static constexpr const char* kPath = "menus/train_game/fx_hud_target";
    static constexpr const char* kTable = "BopperHeadGame";

    TargetZoneItem(twig::CellID cell);

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    // One zone step.
    void update() override;

    // Busy while the centre is not at its goal or the effect is moving.
    bool isBusy() const { return m_current != m_goal || !isIdle(); }
    // A goal that is not finite is refused.
    void setGoal(float goal);
    float getGoal() const { return m_goal; }
    float getCurrent() const { return m_current; }
    float getZoneSize() const { return m_zoneSize; }
    float getRepositionRate() const { return m_repositionRate; }
    void showHit() { m_inputs[7] = 1.0f; }

private:
    bent::Vec3f m_position;
    float m_current = 0.0f;
    float m_goal = 0.0f;
    float m_zoneSize;
    float m_repositionRate;
};

}  // namespace game
