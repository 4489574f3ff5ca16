/*
 * Checks the mapping between points in space and distances along a polyline, in both directions,
 * and then the choice of the nearest among several such paths. Mapping a point returns the nearest
 * point on the path and fills in three references: the tangent, the distance along the path and
 * the distance outside its radius. That last value is what the set of paths compares. Much of the
 * code covers degenerate input: repeated or NaN points, a single point, no points and an empty
 * set.
 */
#include "main/camera/PolylinePathway.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "main/camera/CamNavigationSystem.h"

namespace {

using bent::Vec3f;
using game::PolylinePathway;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectNear(const Vec3f& a, const Vec3f& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// An L: 10 along +x, then 10 along +y.
const Vec3f kL[] = {Vec3f(0, 0, 0), Vec3f(10, 0, 0), Vec3f(10, 10, 0)};

TEST(PolylinePathway, MapsDistancesToPointsOnOpenAndClosedPaths) {
    // The open path is 10 + 10 = 20 long. The closed one adds the diagonal back to the start,
    // sqrt(200) or about 14.14, for a total of about 34.14.
    PolylinePathway open(3, kL, 0.25f, false);
    PolylinePathway closed(3, kL, 0.25f, true);
    const float loop = closed.totalLength;
    EXPECT_FLOAT_EQ(open.totalLength, 20.0f);
    EXPECT_NEAR(loop, 20.0f + std::sqrt(200.0f), 1e-4f);
    struct Case {
        PolylinePathway* path;
        float distance;
        Vec3f expect;
    };
    // An open path clamps to its ends and sends NaN to the start, while a closed one wraps. The
    // last case lies two full laps below 15 and so must land on the same point as 15.
    const Case cases[] = {
        {&open, 5.0f, Vec3f(5, 0, 0)},
        {&open, 15.0f, Vec3f(10, 5, 0)},
        {&open, -1.0f, Vec3f(0, 0, 0)},
        {&open, 21.0f, Vec3f(10, 10, 0)},
        {&open, kNaN, Vec3f(0, 0, 0)},
        {&closed, loop + 1.0f, Vec3f(1, 0, 0)},
        // Below 0 a loop counts back from its end.
        {&closed, -1.0f, closed.mapPathDistanceToPoint(loop - 1.0f)},
        {&closed, 15.0f - 2.0f * loop, Vec3f(10, 5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        expectNear(c.path->mapPathDistanceToPoint(c.distance), c.expect, 1e-4f);
    }
    // The loop's last stretch runs back to the start.
    const Vec3f back = closed.mapPathDistanceToPoint(loop - 1.0f);
    // One unit before the end of the diagonal is about (0.707, 0.707).
    EXPECT_NEAR(back.x, back.y, 1e-4f);
    EXPECT_LT(back.x, 1.0f);
}

TEST(PolylinePathway, MapsPointsToTheNearestSegmentWithABlendedTangent) {
    PolylinePathway path(3, kL, 0.25f, false);
    Vec3f tangent;
    // Starting values that differ from the first expected results, so a call that wrote nothing
    // would fail.
    float along = -1.0f, outside = 0.0f;
    // Beyond the start: the first point, distance 0.
    expectNear(path.mapPointToPath(Vec3f(-3, 4, 0), tangent, along, outside), Vec3f(0, 0, 0));
    EXPECT_EQ(along, 0.0f);
    // The point (-3, 4) is 5 from the start, and the radius of 0.25 comes off that.
    EXPECT_FLOAT_EQ(outside, 5.0f - 0.25f);
    // The middle of the segment before the corner: half-way between both
    // directions.
    path.mapPointToPath(Vec3f(5, -2, 0), tangent, along, outside);
    EXPECT_FLOAT_EQ(along, 5.0f);
    // The directions (1, 0) and (0, 1) add up to (1, 1), which has this value in both components
    // at unit length.
    expectNear(tangent, Vec3f(std::sqrt(0.5f), std::sqrt(0.5f), 0));
    // Equally near both segments: the earlier wins.
    expectNear(path.mapPointToPath(Vec3f(12, -2, 0), tangent, along, outside), Vec3f(10, 0, 0));
    EXPECT_FLOAT_EQ(along, 10.0f);
    // At the corner the blend has gone over entirely to the direction of the second segment,
    // although the first one won.
    expectNear(tangent, Vec3f(0, 1, 0));
    // The nearest point is (10, 7, 0): 10 for the first segment plus 7 up the second. The offsets
    // in x and z do not count.
    EXPECT_FLOAT_EQ(path.mapPointToPathDistance(Vec3f(11, 7, 3)), 17.0f);
}

TEST(PolylinePathway, KeepsNoSegmentWithoutALength) {
    // Repeats, a point that is not finite and a loop that repeats its start.
    const Vec3f given[] = {Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(kNaN, 0, 0),
                           Vec3f(4, 0, 0), Vec3f(4, 3, 0), Vec3f(0, 0, 0)};
    PolylinePathway loop(7, given, 0.25f, true);
    // Three distinct points remain, (0, 0), (4, 0) and (4, 3), plus the closing one at the start.
    // The sides 4, 3 and 5 give the length of 12.
    EXPECT_EQ(loop.numPoints, 4);
    EXPECT_TRUE(loop.isClosed);
    EXPECT_FLOAT_EQ(loop.totalLength, 12.0f);
    // Segment data is read from index 1: four points have three segments between them.
    for (int i = 1; i < loop.numPoints; ++i) {
        EXPECT_GT(loop.segLengths[i], 0.0f);
        EXPECT_TRUE(std::isfinite(loop.segDirections[i].x));
    }
    Vec3f tangent;
    float along = 0.0f, outside = 0.0f;
    loop.mapPointToPath(Vec3f(1, 1, 0), tangent, along, outside);
    EXPECT_TRUE(std::isfinite(along) && std::isfinite(tangent.x) && std::isfinite(outside));

    // One distinct point: no loop; that point at its outside distance.
    const Vec3f one[] = {Vec3f(1, 2, 3), Vec3f(1, 2, 3)};
    PolylinePathway dot(2, one, 0.25f, true);
    EXPECT_FALSE(dot.hasSegment());
    EXPECT_FALSE(dot.isClosed);
    EXPECT_EQ(dot.totalLength, 0.0f);
    EXPECT_EQ(dot.mapPointToPath(Vec3f(1, 2, 5), tangent, along, outside), Vec3f(1, 2, 3));
    // From z = 5 to z = 3 is 2, less the radius.
    EXPECT_FLOAT_EQ(outside, 2.0f - 0.25f);
    EXPECT_EQ(dot.mapPathDistanceToPoint(7.0f), Vec3f(1, 2, 3));
    // None at all: an outside distance that never wins.
    PolylinePathway none(0, nullptr, 0.25f, true);
    // With no points there is nothing to measure from, so FLT_MAX makes this path lose to any path
    // with a real distance.
    none.mapPointToPath(Vec3f(1, 2, 5), tangent, along, outside);
    EXPECT_EQ(outside, FLT_MAX);
    EXPECT_EQ(none.mapPathDistanceToPoint(3.0f), Vec3f(0, 0, 0));
}

TEST(CamNavigationSystem, PicksTheNearestPathAndTheFirstOnATie) {
    game::CamNavigationSystem set;
    Vec3f tangent(9, 9, 9);
    float along = 7.0f, outside = 7.0f;
    game::CamNavigationPath* path = nullptr;
    // Empty: zero, and nothing written.
    EXPECT_EQ(set.mapPointToPath(Vec3f(1, 1, 1), path, tangent, along, outside), Vec3f(0, 0, 0));
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(along, 7.0f);
    EXPECT_EQ(tangent, Vec3f(9, 9, 9));

    const Vec3f below[] = {Vec3f(0, -1, 0), Vec3f(10, -1, 0)};
    const Vec3f above[] = {Vec3f(0, 1, 0), Vec3f(10, 1, 0)};
    const Vec3f single[] = {Vec3f(5, 0, 0)};
    // The plain pointers are kept for comparing results; the test never deletes the paths itself.
    auto* first = new game::CamNavigationPath(2, below, 0.25f, false, nullptr);
    auto* second = new game::CamNavigationPath(2, above, 0.25f, false, nullptr);
    EXPECT_TRUE(set.addPath(first));
    EXPECT_TRUE(set.addPath(second));
    // Refused: it has no segment.
    EXPECT_FALSE(set.addPath(new game::CamNavigationPath(1, single, 0.25f, false, nullptr)));
    EXPECT_EQ(set.paths.size(), 2u);
    // The point lies 1 from both paths, so both have an outside distance of 0.75 and the one added
    // first is returned.
    expectNear(set.mapPointToPath(Vec3f(3, 0, 0), path, tangent, along, outside), Vec3f(3, -1, 0));
    EXPECT_EQ(path, first);
    EXPECT_FLOAT_EQ(outside, 0.75f);
    // Now 0.5 from the upper path and 1.5 from the lower, so the order of adding no longer
    // matters.
    set.mapPointToPath(Vec3f(3, 0.5f, 0), path, tangent, along, outside);
    EXPECT_EQ(path, second);

    // Read before the reset, which must change it: a path pointer obtained earlier no longer
    // belongs to the set.
    const uint32_t before = set.generation();
    set.reset();
    EXPECT_TRUE(set.paths.empty());
    EXPECT_NE(set.generation(), before);
    EXPECT_FALSE(set.contains(first));
}

}  // namespace
