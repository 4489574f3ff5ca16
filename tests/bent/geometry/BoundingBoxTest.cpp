/*
 * Checks the axis-aligned box, and the wrapper that pairs two of them, against corners worked out
 * by hand and, for transforms and random points, against a second computation. The empty box is an
 * inverted one, with its minimum at the largest float and its maximum at the lowest. That lets it
 * act as the neutral start for growing and uniting, while transforms have to preserve it
 * explicitly. The tests share only a constant box, and the one that replaces the default random
 * stream puts the old one back.
 */
#include "elem/bent/geometry/BoundingBox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elem/bent/geometry/DualBoundingBox.h"
#include "elem/bent/math/RandomStream.h"

namespace bent {
namespace {

// The three sides differ in length, so mixing up axes changes the results.
const BoundingBox kUnit(Vec3f(0, 0, 0), Vec3f(1, 2, 3));

TEST(BoundingBoxTest, EmptyBoxHasTheExtremeCorners) {
    BoundingBox b;
    EXPECT_EQ(b.min, Vec3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
    EXPECT_EQ(b.max, Vec3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    EXPECT_TRUE(b.isEmpty());
    BoundingBox c = kUnit;
    c.clear();
    EXPECT_EQ(c, b);
    EXPECT_FALSE(b.contains(Vec3f(0, 0, 0)));
    EXPECT_FALSE(b.overlaps(kUnit));
    EXPECT_FALSE(kUnit.overlaps(b));
    // Only x decides emptiness.
    EXPECT_FALSE(BoundingBox(Vec3f(0, 5, 5), Vec3f(1, 0, 0)).isEmpty());
}

TEST(BoundingBoxTest, GrowingAndUniting) {
    BoundingBox b;
    // Against the extreme corners any ordinary point wins both comparisons, so the first point
    // becomes the minimum and the maximum without a special case.
    b.addPoint(Vec3f(1, -2, 3));
    EXPECT_EQ(b, BoundingBox(Vec3f(1, -2, 3), Vec3f(1, -2, 3)));
    b.addPoint(Vec3f(-1, 4, 3));
    EXPECT_EQ(b, BoundingBox(Vec3f(-1, -2, 3), Vec3f(1, 4, 3)));

    BoundingBox u;
    u.setUnion(kUnit, BoundingBox());
    EXPECT_EQ(u, kUnit);
    // The empty box has to be neutral on either side of the union.
    u.setUnion(BoundingBox(), kUnit);
    EXPECT_EQ(u, kUnit);
    // Into one of its own arguments.
    u.setUnion(u, BoundingBox(Vec3f(-1, 1, 1), Vec3f(0.5f, 5, 2)));
    // The old box (0, 0, 0) to (1, 2, 3) must be read before it is overwritten: its max.x = 1 and
    // max.z = 3 survive in the result, while -1 and 5 come from the other box.
    EXPECT_EQ(u, BoundingBox(Vec3f(-1, 0, 0), Vec3f(1, 5, 3)));
}

TEST(BoundingBoxTest, ContainmentAndOverlapIncludeTheBounds) {
    struct Case {
        Vec3f p;
        bool inside;
    } points[] = {
        {Vec3f(0.5f, 1, 1.5f), true},  {Vec3f(0, 0, 0), true},
        {Vec3f(1, 2, 3), true},        {Vec3f(1, 1, 1), true},
        {Vec3f(1.0001f, 1, 1), false}, {Vec3f(0.5f, -1e-6f, 1), false},
        {Vec3f(0.5f, 1, 3.5f), false},
    };
    for (const Case& c : points) EXPECT_EQ(kUnit.contains(c.p), c.inside) << c.p.x;

    struct BoxCase {
        BoundingBox b;
        bool contained, overlaps;
    } boxes[] = {
        {kUnit, true, true},
        {BoundingBox(Vec3f(0.2f, 0.2f, 0.2f), Vec3f(0.8f, 1, 1)), true, true},
        {BoundingBox(Vec3f(1, 0, 0), Vec3f(2, 2, 3)), false, true},  // shares a face
        {BoundingBox(Vec3f(1, 2, 3), Vec3f(4, 4, 4)), false, true},  // shares a corner
        {BoundingBox(Vec3f(-1, -1, -1), Vec3f(0.5f, 0.5f, 0.5f)), false, true},
        {BoundingBox(Vec3f(1.01f, 0, 0), Vec3f(2, 2, 3)), false, false},
        {BoundingBox(Vec3f(0, 0, -2), Vec3f(1, 2, -0.01f)), false, false},
    };
    for (const BoxCase& c : boxes) {
        EXPECT_EQ(kUnit.contains(c.b), c.contained) << c.b.min.x;
        EXPECT_EQ(kUnit.overlaps(c.b), c.overlaps) << c.b.min.x;
        // Overlap must be symmetric, so it is asked both ways round; containment is not symmetric.
        EXPECT_EQ(c.b.overlaps(kUnit), c.overlaps) << c.b.min.x;
    }
}

TEST(BoundingBoxTest, NearestPointsAndSpheres) {
    // For (4, 6, 1) the nearest point is (1, 2, 1), an offset of (3, 4, 0) and so a distance of 5.
    // For (-1, -2, 5) the offset is (-1, -2, 2), which has length 3.
    struct Case {
        Vec3f p;
        Vec3f clamped;
        float distance;
    } cases[] = {
        {Vec3f(0.5f, 1, 1), Vec3f(0.5f, 1, 1), 0},
        {Vec3f(-3, 1, 1), Vec3f(0, 1, 1), 3},
        {Vec3f(4, 6, 1), Vec3f(1, 2, 1), 5},
        {Vec3f(-1, -2, 5), Vec3f(0, 0, 3), 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kUnit.clampPoint(c.p), c.clamped);
        EXPECT_FLOAT_EQ(kUnit.distanceToPoint(c.p), c.distance);
    }

    Vec3f nearest(9, 9, 9);
    // Touching at one point overlaps.
    EXPECT_TRUE(kUnit.overlapsSphere(Vec3f(4, 6, 1), 5.0f, &nearest));
    EXPECT_EQ(nearest, Vec3f(1, 2, 1));
    EXPECT_TRUE(kUnit.overlapsSphere(Vec3f(-1, 1, 1), 1.0f));
    // Resetting to a value that is not a possible answer shows that a miss leaves the output
    // alone.
    nearest.set(9, 9, 9);
    EXPECT_FALSE(kUnit.overlapsSphere(Vec3f(4, 6, 1), 4.99f, &nearest));
    EXPECT_EQ(nearest, Vec3f(9, 9, 9));
    EXPECT_TRUE(kUnit.overlapsSphere(Vec3f(0.5f, 0.5f, 0.5f), 0.0f, nullptr));
}

// The eight corners transformed one by one.
BoundingBox bruteTransform(const BoundingBox& b, const Mat4f& m) {
    BoundingBox r;
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i select the corner: i = 5 takes max.x, min.y and max.z.
        Vec3f c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                (i & 4) ? b.max.z : b.min.z);
        r.addPoint(m.transformPoint(c));
    }
    return r;
}

TEST(BoundingBoxTest, TransformedBoxBoundsEveryCorner) {
    Mat4f turn;
    turn.loadRotate(Vec3f(0, 0, 1), 1.5707964f);
    turn.setTranslation(Vec3f(10, 0, -1));
    BoundingBox out;
    kUnit.calculateTransformedBox(turn, &out);
    // x' = -y + 10, y' = x, z' = z - 1.
    const float e = 1e-5f;
    // The y range 0..2 turns into x from 10 down to 8, the x range 0..1 becomes y, and the z range
    // 0..3 moves to -1..2.
    EXPECT_NEAR(out.min.x, 8, e);
    EXPECT_NEAR(out.max.x, 10, e);
    EXPECT_NEAR(out.min.y, 0, e);
    EXPECT_NEAR(out.max.y, 1, e);
    EXPECT_NEAR(out.min.z, -1, e);
    EXPECT_NEAR(out.max.z, 2, e);

    Mat4f m;
    m.loadRotate(Vec3f(1, 2, -0.5f), 0.7f);
    // The negative factor mirrors one axis, so minimum and maximum change roles there and the
    // result has to be sorted again.
    m.localScale(Vec3f(2, -1, 0.5f));
    m.setTranslation(Vec3f(3, -4, 5));
    BoundingBox b(Vec3f(-1, 2, 0.5f), Vec3f(3, 2.5f, 4));
    b.calculateTransformedBox(m, &out);
    BoundingBox want = bruteTransform(b, m);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(out.min[k], want.min[k], 1e-4f) << k;
        EXPECT_NEAR(out.max[k], want.max[k], 1e-4f) << k;
    }
    // In place.
    b.calculateTransformedBox(m, &b);
    // Exact equality holds only if the source box is read completely before the output is written.
    EXPECT_EQ(b, out);
}

TEST(BoundingBoxTest, TransformedEmptyBoxIsEmpty) {
    Mat4f m;
    m.loadRotate(Vec3f(0, 1, 1), 0.3f);
    m.setTranslation(Vec3f(5, 5, 5));
    for (const Mat4f& mat : {Mat4f::identity, Mat4f::zero, m}) {
        // Starting from a box that is not empty proves that the output is written. The zero matrix
        // would otherwise collapse the extreme corners to the origin, a point and not an empty
        // box.
        BoundingBox out = kUnit;
        BoundingBox().calculateTransformedBox(mat, &out);
        EXPECT_EQ(out, BoundingBox());
    }
}

TEST(BoundingBoxTest, RandomPointDrawsThreeTimesInsideTheBox) {
    RandomStream mine;
    // The copy is taken before any draw, so both streams deliver the same numbers. Separate
    // statements below fix the order x, y, z.
    RandomStream copy = mine;
    RandomStream* prev = setDefaultRandomStream(&mine);
    BoundingBox b(Vec3f(-1, 10, 3), Vec3f(1, 20, 3));
    Vec3f p = b.randomPoint();
    setDefaultRandomStream(&copy);
    float x = rrand(-1.0f, 1.0f);
    float y = rrand(10.0f, 20.0f);
    float z = rrand(3.0f, 3.0f);
    setDefaultRandomStream(prev);
    EXPECT_EQ(p, Vec3f(x, y, z));
    // Equal positions show that z uses up a draw even though its range has no width.
    EXPECT_EQ(mine.getIndex(), copy.getIndex());
    EXPECT_TRUE(b.contains(p));
}

TEST(BoundingBoxTest, ScalingMultipliesBothCorners) {
    BoundingBox b = kUnit;
    b *= -2.0f;
    // The corners are scaled without being sorted again, so a negative factor leaves min above
    // max.
    EXPECT_EQ(b, BoundingBox(Vec3f(0, 0, 0), Vec3f(-2, -4, -6)));
}

TEST(BoundingBoxTest, DualBoxContainment) {
    DualBoundingBox d(kUnit, BoundingBox(Vec3f(1, 2, 3), Vec3f(5, 5, 5)));
    const float inFirst[3] = {0.5f, 0.5f, 0.5f};
    const float inBoth[3] = {1, 2, 3};
    const float inSecond[3] = {4, 4, 4};
    const float inNone[3] = {-1, 0, 0};
    // The result is a bit mask: 1 for the first box, 2 for the second, and 3 for the corner (1, 2,
    // 3) that both share.
    EXPECT_EQ(d.contains(inFirst), 1);
    EXPECT_EQ(d.contains(inBoth), 3);
    EXPECT_EQ(d.contains(inSecond), 2);
    EXPECT_EQ(d.contains(inNone), 0);
}

}  // namespace
}  // namespace bent
