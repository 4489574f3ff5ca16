/*
 * Checks that normalize leaves a zero vector alone and returns the squared length, and that
 * orthogonalVector gives an exactly perpendicular result.
 */
#include "elem/bent/math/Vec3f.h"

#include <gtest/gtest.h>

namespace bent {
namespace {

void expectNear(const Vec3f& a, const Vec3f& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Vec3fTest, NormaliseAndPerpendicular) {
    Vec3f z;
    z.normalize();
    EXPECT_EQ(z, Vec3f(0, 0, 0));
    Vec3f v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.normalize(), 25.0f);
    expectNear(v, Vec3f(0.6f, 0, 0.8f), 1e-6f);

    struct Case {
        Vec3f in, out;
    } cases[] = {
        {{1, 2, 3}, {0, 3, -2}}, {{3, 2, 1}, {2, -3, 0}}, {{2, 1, 3}, {-3, 0, 2}},
        {{0, 0, 0}, {0, 0, 0}},  {{1, 1, 1}, {1, -1, 0}},  // ties fall to the last branch
    };
    // The smallest component is dropped and the other two are swapped with one negated: (1, 2, 3)
    // gives (0, 3, -2).
    for (const Case& c : cases) {
        EXPECT_EQ(orthogonalVector(c.in), c.out);
        EXPECT_EQ(dot(orthogonalVector(c.in), c.in), 0.0f);
    }
}

}  // namespace
}  // namespace bent
