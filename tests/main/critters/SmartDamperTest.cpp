/*
 * The damper changes a value in place, closing a given fraction of its gap to the target on each
 * call; small gaps and unusable values are handled too.
 */
#include "main/critters/SmartDamper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(SmartDamperTest, EasesByTheFractionOfTheGap) {
    float v = 0.0f;
    // Each call closes a quarter of what is left: 0.25, then 0.25 + 0.75 / 4 = 0.4375, then 0.4375
    // + 0.5625 / 4 = 0.578125.
    const float want[] = {0.25f, 0.4375f, 0.578125f};
    for (float w : want) {
        game::smartDamper(v, 1.0f, 0.25f);
        EXPECT_FLOAT_EQ(v, w);
    }
}

TEST(SmartDamperTest, OneCallCases) {
    // A bad value is replaced by the target, while a bad fraction leaves the value alone.
    struct Case {
        const char* what;
        float value, target, fraction, want;
    } cases[] = {
        {"gap below 0.001 snaps", 0.9995f, 1.0f, 0.1f, 1.0f},
        {"fraction 1 reaches the target", 3.0f, -1.0f, 1.0f, -1.0f},
        {"fraction above 1 does not pass it", 3.0f, -1.0f, 7.0f, -1.0f},
        {"fraction 0 changes nothing", 3.0f, -1.0f, 0.0f, 3.0f},
        {"a negative fraction changes nothing", 0.0f, 1.0f, -0.5f, 0.0f},
        {"a NaN fraction changes nothing", 0.0f, 1.0f, kNaN, 0.0f},
        {"a NaN value snaps", kNaN, 2.0f, 0.1f, 2.0f},
        {"an infinite value snaps", kInf, 2.0f, 0.1f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float v = c.value;
        game::smartDamper(v, c.target, c.fraction);
        EXPECT_FLOAT_EQ(v, c.want);
    }
}

TEST(SmartDamperTest, VectorFormEasesEachAxis) {
    // The y gap of 0.0005 is under the snap limit of 0.001, so y arrives at once while x and z go
    // half way.
    bent::Vec3f v(0, 0, 0), target(1, 0.0005f, -2);
    game::smartDamper(v, target, 0.5f);
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, 0.0005f);
    EXPECT_FLOAT_EQ(v.z, -1.0f);
    EXPECT_EQ(target, bent::Vec3f(1, 0.0005f, -2));
}

}  // namespace
