/*
 * Swings the head back and forth between the two rail ends, one tick per update(), and moves its
 * effect to match.
 */
#include "main/minigames/BobbleHeadItem.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/mud/world/Sim.h"

namespace game {

BobbleHeadItem::BobbleHeadItem(twig::CellID cell)
    : MenuItemHUD(kPath, cell, true, true), m_position(0.0f, 0.0f, 0.0f) {}

void BobbleHeadItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    // Must follow the base call, which still has to pass the hit or miss value on.
    clearAfterRead(6);
}

void BobbleHeadItem::setSpeed(float speed) {
    if (std::isfinite(speed) && speed >= 0.0f) m_speed = speed;
}

void BobbleHeadItem::update() {
    const float dt = mud::g_secondsPerUpdateTick;
    const float end = m_outward != 0 ? m_farEnd : m_nearEnd;
    bent::integrate_damper(&m_current, end, dt, m_speed);
    // The swing turns only on exact equality, so it depends on the step stopping at the end value
    // itself.
    if (m_current == end) m_outward = m_outward != 0 ? 0 : 1;
    m_position = bent::Vec3f(m_current - m_nearEnd, 0.0f, 0.0f);
    bent::Mat4f origin;
    origin.loadTranslate(m_position);
    m_effect.setEffectOrigin(origin);
}

}  // namespace game
