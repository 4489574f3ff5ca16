/*
 * Closed-form helpers: a constant-rate approach with its time integral, and the next power of two
 * found from the leading zero count.
 */
#include "elem/bent/math/MathUtil.h"

namespace bent {

float integrate_damper(float* value, float target, float dt, float rate) {
    float x0 = *value;
    float x1;
    if (x0 < target) {
        x1 = x0 + rate * dt;
        if (x1 <= target) {
            *value = x1;
            return (x0 + x1) * 0.5f * dt;
        }
    } else {
        x1 = x0 - rate * dt;
        if (x1 >= target) {
            *value = x1;
            return (x0 + x1) * 0.5f * dt;
        }
    }
    // The target is reached at tHit and held after that. Value 0, target 1, rate 2, dt 1: tHit is
    // 0.5, the ramp adds 0.25 and the hold 0.5.
    float tHit = std::fabs(target - x0) / rate;
    *value = target;
    return (x0 + target) * 0.5f * tHit + target * (dt - tHit);
}

int nextPowerOf2(int n) {
    if (n < 0) return 0;
    if (n == 0) return 1;
    // The zero count is undefined for 0, which has already returned. 5 has 29 leading zeros, so a
    // shift of 28 gives 8.
    unsigned int p = 0x80000000u >> (__builtin_clz(static_cast<unsigned int>(n)) - 1);
    // 2^31 is no int: report "no power" as for negative input.
    if (p > 0x40000000u) return 0;
    return static_cast<int>(p);
}

}  // namespace bent
