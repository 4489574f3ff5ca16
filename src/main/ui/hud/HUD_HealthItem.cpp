/*
 * Keeps a target health and a shown health, and moves the second towards the first on each update.
 * Input 6 is refreshed whenever the shown value changes. Sliding is done on fractions of the
 * maximum, so one rate suits meters of any size.
 */
#include "main/ui/hud/HUD_HealthItem.h"

#include <cmath>

#include "elem/bent/math/MathUtil.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"

namespace game {

namespace {
bool usable(float health) { return std::isfinite(health) && health >= 0.0f; }
}  // namespace

HUD_HealthItem::HUD_HealthItem(const char* path, twig::CellID cell, float maximum, bool selectable,
                               bool unused)
    : MenuItemHUD(path, cell, selectable, unused),
      m_maximum(std::isfinite(maximum) ? maximum : 0.0f),
      m_target(m_maximum),
      m_shown(m_maximum) {
    // Target and shown both begin at the maximum, so with a positive maximum the meter starts full
    // at 1.
    m_inputs[6] = fraction(m_shown);
}

float HUD_HealthItem::slideRate() {
    // Created on the first call and kept for the rest of the run, shared by all meters.
    static mud::GameStateVar* rate =
        new mud::GameStateVar("* health slide rate", kDefaultSlideRate);
    return mud::checkedFloat(rate->get(), kDefaultSlideRate, 0.0f, 100.0f);
}

float HUD_HealthItem::fraction(float health) const {
    // Written as a negated test so that NaN also gives 0, and the division never meets a zero.
    if (!(m_maximum > 0.0f)) return 0.0f;
    const float f = health / m_maximum;
    // With a maximum of 50, a health of 75 gives 1.5, held to 1.
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

void HUD_HealthItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(3);
}

void HUD_HealthItem::setShown(float health) {
    if (!usable(health)) return;
    m_target = m_shown = health;
    m_inputs[6] = fraction(health);
}

void HUD_HealthItem::updateHealth(float health, bool slide) {
    if (!usable(health)) return;
    m_target = health;
    if (!slide) setShown(health);
}

void HUD_HealthItem::update() {
    if (m_shown == m_target) return;
    if (!(m_maximum > 0.0f)) {
        // Nothing to slide along: the meter shows its target, empty.
        m_shown = m_target;
        m_inputs[6] = 0.0f;
        return;
    }
    float f = fraction(m_shown);
    const float t = fraction(m_target);
    bent::integrate_damper(&f, t, mud::g_secondsPerUpdateTick, slideRate());
    // On arrival the exact target is copied, so the equality test at the top ends the work. It
    // also settles a target above the maximum: 120 of 100 has fraction 1, yet shown becomes 120.
    m_shown = f == t ? m_target : m_maximum * f;
    m_inputs[6] = f;
}

}  // namespace game
