/*
 * Eases a HUD marker along the x axis. setGoal stores the target, and update damps m_current
 * toward it, feeding the result to both effect input 6 and the effect's origin.
 */
#include "main/minigames/TargetZoneItem.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"

namespace game {

namespace {
constexpr float kRail = 1.5f;
}

TargetZoneItem::TargetZoneItem(twig::CellID cell)
    : MenuItemHUD(kPath, cell, true, true), m_position(0.0f, 0.0f, 0.0f) {
    mud::ConfigTable table(kTable);
    m_zoneSize = table.getFloat("zone_size", 0.4f, 0.0f, kRail);
    m_repositionRate = table.getFloat("target_reposition_rate", 1.6f, 0.0f, 1000.0f);
}

void TargetZoneItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(7);
}

void TargetZoneItem::setGoal(float goal) {
    // NaN never equals itself, so a NaN goal would keep m_current != m_goal true and isBusy would
    // never end.
    if (std::isfinite(goal)) m_goal = goal;
}

void TargetZoneItem::update() {
    // The comparison is exact: the damper runs on every update until m_current equals the goal to
    // the last bit.
    if (m_current != m_goal) {
        bent::integrate_damper(&m_current, m_goal, mud::g_secondsPerUpdateTick, m_repositionRate);
        m_inputs[6] = m_current;
        m_position = bent::Vec3f(m_current, 0.0f, 0.0f);
        bent::Mat4f origin;
        origin.loadTranslate(m_position);
        m_effect.setEffectOrigin(origin);
    } else if (!isBusy()) {
        m_inputs[6] = m_current;
    }
}

}  // namespace game
