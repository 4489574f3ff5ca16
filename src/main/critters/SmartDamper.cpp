/*
 * Eases a float, or a vector one component at a time, toward a target; each component tests its
 * own gap, so one may snap while others still ease.
 */
#include "main/critters/SmartDamper.h"

#include <cmath>

#include "elem/bent/math/MathUtil.h"

namespace game {

void smartDamper(float& value, float target, float fraction) {
    if (!std::isfinite(value) || !std::isfinite(target)) {
        value = target;
        return;
    }
    float gap = std::fabs(value - target);
    if (gap < 0.001f) {
        value = target;
        return;
    }
    if (!(fraction > 0.0f)) return;
    if (fraction > 1.0f) fraction = 1.0f;
    // With value 2, target 10 and fraction 0.25 the third argument is 2.
    bent::integrate_damper(&value, target, fraction * gap, 1.0f);
}

void smartDamper(bent::Vec3f& value, bent::Vec3f& target, float fraction) {
    smartDamper(value.x, target.x, fraction);
    smartDamper(value.y, target.y, fraction);
    smartDamper(value.z, target.z, fraction);
}

}  // namespace game
