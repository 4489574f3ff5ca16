#include "elem/bent/math/Plane4f.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bent {
namespace {

TEST(Plane4fTest, FromTriangle) {
    Plane4f p;
    // Counter-clockwise seen from +z, at height 2.
    p.initFromTriangle(Vec3f(0, 0, 2), Vec3f(3, 0, 2), Vec3f(0, 5, 2));
    EXPECT_FLOAT_EQ(p.normal.x, 0);
    EXPECT_FLOAT_EQ(p.normal.y, 0);
    EXPECT_FLOAT_EQ(p.normal.z, 1);
    EXPECT_FLOAT_EQ(p.d, -2);
    EXPECT_FLOAT_EQ(p.distance(Vec3f(7, -3, 5)), 3);

    p.initFromTriangle(Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1));
    EXPECT_NEAR(p.normal.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(p.distance(Vec3f(0, 0, 0)), -1.0f / std::sqrt(3.0f), 1e-6f);

    // Collinear points leave a zero normal: every distance is d.
    p.initFromTriangle(Vec3f(1, 1, 1), Vec3f(2, 2, 2), Vec3f(3, 3, 3));
    EXPECT_EQ(p.normal, Vec3f(0, 0, 0));
    EXPECT_EQ(p.d, 0);
}

TEST(Plane4fTest, LinesAndClamping) {
    const Plane4f p(Vec3f(0, 0, 1), -2);  // z = 2
    EXPECT_FLOAT_EQ(p.getLineIntersectionParam(Vec3f(0, 0, 0), Vec3f(0, 0, 4)), 0.5f);
    EXPECT_FLOAT_EQ(p.getLineIntersectionParam(Vec3f(0, 0, 3), Vec3f(1, 1, 4)), -1.0f);
    EXPECT_EQ(p.getLineIntersection(Vec3f(1, 1, 0), Vec3f(3, 5, 4)), Vec3f(2, 3, 2));
    EXPECT_FALSE(std::isfinite(p.getLineIntersectionParam(Vec3f(0, 0, 0), Vec3f(1, 0, 0))));

    EXPECT_EQ(p.clampFront(Vec3f(1, 2, -3)), Vec3f(1, 2, 2));
    EXPECT_EQ(p.clampFront(Vec3f(1, 2, 5)), Vec3f(1, 2, 5));
    EXPECT_EQ(p.clampFront(Vec3f(1, 2, 2)), Vec3f(1, 2, 2));
}

TEST(Plane4fTest, IntersectionOfTwoPlanes) {
    // x = 1 and y = 2 meet in the vertical line through (1, 2, 0).
    Vec3f point, dir;
    ASSERT_TRUE(intersect(Plane4f(1, 0, 0, -1), Plane4f(0, 1, 0, -2), &point, &dir));
    EXPECT_EQ(point, Vec3f(1, 2, 0));
    EXPECT_EQ(dir, Vec3f(0, 0, 1));

    // Unnormalised normals: 2x = 2 and z + y = 3 (y + z = 3).
    ASSERT_TRUE(intersect(Plane4f(2, 0, 0, -2), Plane4f(0, 1, 1, -3), &point, &dir));
    EXPECT_FLOAT_EQ(point.x, 1);
    EXPECT_FLOAT_EQ(point.y, 1.5f);
    EXPECT_FLOAT_EQ(point.z, 1.5f);
    EXPECT_EQ(dir, Vec3f(0, -2, 2));

    // Parallel planes leave both outputs alone.
    point.set(7, 7, 7);
    dir.set(8, 8, 8);
    EXPECT_FALSE(intersect(Plane4f(0, 0, 1, 0), Plane4f(0, 0, -2, 5), &point, &dir));
    EXPECT_EQ(point, Vec3f(7, 7, 7));
    EXPECT_EQ(dir, Vec3f(8, 8, 8));
}

TEST(Plane4fTest, ClassifyBox) {
    const BoundingBox box(Vec3f(0, 0, 0), Vec3f(1, 1, 1));
    struct Case {
        Plane4f p;
        float want;
    } cases[] = {
        {Plane4f(0, 0, 1, 1), 1},        // z = -1: wholly in front
        {Plane4f(0, 0, 1, 0), 0},        // touches the bottom face
        {Plane4f(0, 0, 1, -0.5f), 0},    // cuts it
        {Plane4f(0, 0, 1, -1), 0},       // touches the top face
        {Plane4f(0, 0, 1, -1.01f), -1},  // wholly behind
        {Plane4f(0, 0, -1, 2), 1},
        {Plane4f(-1, -1, 0, 2), 0},      // touches the edge at x = y = 1
        {Plane4f(1, 1, 0, -2.01f), -1},  // beyond the edge at x = y = 1
        {Plane4f(1, 1, 1, 0), 0},        // touches the corner at the origin
        {Plane4f(1, 1, 1, 0.01f), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyBoxByPlane(c.p, box), c.want) << c.p.normal.x << " " << c.p.d;
}

}  // namespace
}  // namespace bent
