/*
 * Feeds tables of cases to the scalar and the vector overload of arrivalAccel, which turn a
 * target, a position and a velocity into a limited acceleration. Most cases sit at the limits or
 * where a plain division would break down: no slowing distance, no time step, or already on the
 * target.
 */
#include "main/camera/ArrivalSteering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using bent::Vec3f;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ArrivalSteering, TheScalarFormSlowsInsideItsDistanceAndCapsBothLimits) {
    struct Case {
        const char* what;
        float target, position, velocity, slow, maxSpeed, maxAccel, seconds, expect;
    };
    // Worked through, the first case wants 20 * 10 / 2 = 100, capped to speed 20; reaching that in
    // 0.1 s takes 200, capped to 20. The second wants 20 * 1 / 2 = 10 and has a whole second for
    // it, so 10. Braking needs -30 / 0.1 = -300, capped to -20.
    const Case cases[] = {
        {"far: desired capped at 20, acceleration at 20", 10, 0, 0, 2, 20, 20, 0.1f, 20},
        {"inside the slowing distance", 1, 0, 0, 2, 20, 20, 1, 10},
        {"braking hard", 0, 0, 30, 2, 20, 20, 0.1f, -20},
        {"no slowing distance: full speed toward it", 5, 0, 0, 0, 10, 100, 1, 10},
        {"no slowing distance, on the target: stays", 5, 5, 0, 0, 10, 100, 1, 0},
        {"no step: no push", 10, 0, 0, 2, 20, 20, 0, 0},
        {"a step that is no number: no push", 10, 0, 0, 2, 20, 20, kNaN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float a = arrivalAccel(c.target, c.position, c.velocity, c.slow, c.maxSpeed,
                                     c.maxAccel, c.seconds);
        EXPECT_TRUE(std::isfinite(a));
        EXPECT_NEAR(a, c.expect, 1e-4f);
    }
}

TEST(ArrivalSteering, TheVectorFormKeepsItsDirectionAndStaysFinite) {
    // On the target, moving: brakes.
    Vec3f a = arrivalAccel(Vec3f(1, 1, 1), Vec3f(1, 1, 1), Vec3f(1, 0, 0), 2, 10, 100, 0.5f);
    // The wanted velocity is 0 on the target, so (0 - 1) / 0.5 = -2 along x alone.
    EXPECT_NEAR(a.x, -2.0f, 1e-5f);
    EXPECT_EQ(a.y, 0.0f);
    // Too long: capped, same direction.
    a = arrivalAccel(Vec3f(30, 40, 0), Vec3f(), Vec3f(), 1, 100, 5, 0.1f);
    EXPECT_NEAR(a.length(), 5.0f, 1e-4f);
    // The length is capped, not each axis: 30 to 40 stays 3 to 4, giving (3, 4, 0). A cap per axis
    // would give (5, 5, 0) and bend the path.
    EXPECT_NEAR(a.x / a.y, 0.75f, 1e-4f);
    struct Case {
        const char* what;
        Vec3f target, position;
        float slow, seconds;
    };
    const Case cases[] = {
        {"no slowing distance", Vec3f(3, 0, 0), Vec3f(), 0, 0.1f},
        {"no slowing distance, on the target", Vec3f(3, 0, 0), Vec3f(3, 0, 0), 0, 0.1f},
        {"no step", Vec3f(3, 0, 0), Vec3f(), 2, 0},
        {"a negative step", Vec3f(3, 0, 0), Vec3f(), 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a = arrivalAccel(c.target, c.position, Vec3f(), c.slow, 10, 50, c.seconds);
        EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z));
        EXPECT_LE(a.length(), 50.0f + 1e-3f);
    }
    // On the target the offset has no direction, and normalising it would be 0 / 0; the result
    // must be exactly zero, not merely finite.
    EXPECT_EQ(arrivalAccel(Vec3f(3, 0, 0), Vec3f(3, 0, 0), Vec3f(), 0, 10, 50, 0.1f), Vec3f());
}

}  // namespace
