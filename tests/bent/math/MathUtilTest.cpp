/*
 * Checks the scalar helpers at their edges: square roots of special values, a constant-rate damper
 * that also returns the area under its path, and the rounding up to a power of two.
 */
#include "elem/bent/math/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace bent {
namespace {

TEST(MathUtilTest, FastSqrtIeeeRuleForZeroNegativeAndInfinity) {
    EXPECT_EQ(fastSqrt(0.0f), 0.0f);
    // A negative input comes back unchanged instead of turning into NaN.
    EXPECT_EQ(fastSqrt(-4.0f), -4.0f);
    float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(fastSqrt(inf), inf);
    EXPECT_NEAR(fastSqrt(16.0f), 4.0f, 1e-6f);
    EXPECT_NEAR(fastRecipSqrt(0.25f), 2.0f, 1e-6f);
}

TEST(MathUtilTest, IntegrateDamper) {
    struct Case {
        float x0, target, dt, rate;
        float value, integral;
    } cases[] = {
        {0, 1, 1, 0.5f, 0.5f, 0.25f}, {0, 1, 1, 2, 1, 0.75f},  // reaches the target after 0.5 s
        {1, 0, 1, 0.5f, 0.5f, 0.75f}, {3, 1, 2, 2, 1, 3},      // down: 2 over 1 s, then 1 for 1 s
        {2, 2, 0.5f, 1, 2, 1},                                 // at the target: stays, target * dt
    };
    for (const Case& c : cases) {
        // The damper updates the value through the pointer and returns the integral. In the first
        // row it climbs from 0 to 0.5 in 1 s, a triangle of area 0.25.
        float v = c.x0;
        EXPECT_FLOAT_EQ(integrate_damper(&v, c.target, c.dt, c.rate), c.integral) << c.x0;
        EXPECT_FLOAT_EQ(v, c.value);
    }
}

TEST(MathUtilTest, NextPowerOf2) {
    struct Case {
        int n, p;
    } cases[] = {
        {1, 2},          {5, 8},  {4, 8},       {7, 8},
        {0, 1},          {-1, 0}, {INT_MIN, 0}, {0x3FFFFFFF, 0x40000000},
        {0x40000000, 0},  // 2^31 does not fit
        {INT_MAX, 0},
    };
    // The result is strictly greater than n, so 4 gives 8; negative input gives 0.
    for (const Case& c : cases) EXPECT_EQ(nextPowerOf2(c.n), c.p) << c.n;
}

}  // namespace
}  // namespace bent
