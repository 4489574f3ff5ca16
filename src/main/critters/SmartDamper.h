#pragma once

#include "elem/bent/math/Vec3f.h"

namespace game {

// Eases value toward target by fraction of the remaining gap, snapping to
// the target once the gap is below 0.001. The fraction comes from game
// states, so it is taken within [0, 1] (NaN as 0), and a value or target
// that is not finite snaps to the target: easing can neither run away nor
// stay NaN.
void smartDamper(float& value, float target, float fraction);
// The scalar rule on x, y and z with one fraction; target is not changed.
void smartDamper(bent::Vec3f& value, bent::Vec3f& target, float fraction);

}  // namespace game
