#include <gtest/gtest.h>

#include <cmath>

#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"

namespace {

using bent::BoundingBox;
using bent::Vec2f;
using bent::Vec3f;

template <class PathT>
PathT* pathOf(const std::vector<Vec3f>& points) {
    PathT* p = new PathT;
    for (size_t i = 0; i < points.size(); ++i) {
        float len = i == 0 ? 0.0f : bent::distance(points[i - 1], points[i]);
        p->points.push_back(points[i]);
        p->segmentLengths.push_back(len);
        p->totalLength += len;
    }
    return p;
}

BoundingBox around(const Vec3f& c, float r) {
    return BoundingBox(c - Vec3f(r, r, r), c + Vec3f(r, r, r));
}

TEST(NavPathNetwork, TheOctreeFindsPointsInABoxAndTheNearestOne) {
    NavigationSystem net;
    std::vector<Vec3f> found;
    net.findOverlaps(around(Vec3f(), 100), found);
    EXPECT_TRUE(found.empty());
    // Two paths that share an end point, a point repeated within a path
    // and one a hair from another: inserting must end, and every point is
    // still found.
    net.addPath(pathOf<NavigationPath>({Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(4, 0, 0)}));
    net.addPath(pathOf<NavigationPath>(
        {Vec3f(4, 0, 0), Vec3f(4, 4, 0), Vec3f(4, 4.000001f, 0), Vec3f(-3, 4, 2)}));
    net.buildMap();
    ASSERT_NE(net.octree, nullptr);
    EXPECT_FALSE(net.octree->isLeafNode());
    net.findOverlaps(around(Vec3f(), 100), found);
    EXPECT_EQ(found.size(), 7u);
    found.clear();
    net.findOverlaps(around(Vec3f(4, 0, 0), 0.1f), found);
    EXPECT_EQ(found.size(), 3u);
    // Appends.
    net.findOverlaps(around(Vec3f(4, 0, 0), 0.1f), found);
    EXPECT_EQ(found.size(), 6u);

    NavigationPath* path = nullptr;
    NavigationPath::PathPoint point{Vec3f(9, 9, 9), -1};
    ASSERT_TRUE(net.findNearestPathPoint(around(Vec3f(4, 3.5f, 0), 1), path, point));
    EXPECT_EQ(path, net.paths[1]);
    EXPECT_EQ(point.index, 1);
    EXPECT_EQ(point.position, Vec3f(4, 4, 0));
    // Nothing in the box: the outputs stay.
    EXPECT_FALSE(net.findNearestPathPoint(around(Vec3f(50, 50, 50), 1), path, point));
    EXPECT_EQ(point.index, 1);
    // A second build replaces the first; a reset leaves nothing.
    net.buildMap();
    found.clear();
    net.findOverlaps(around(Vec3f(), 100), found);
    EXPECT_EQ(found.size(), 7u);
    net.reset();
    EXPECT_EQ(net.octree, nullptr);
    EXPECT_TRUE(net.paths.empty());
}

TEST(NavPathNetwork, ThousandsOfPointsAtOnePlaceShareALeaf) {
    NavigationSystem net;
    net.addPath(pathOf<NavigationPath>(std::vector<Vec3f>(2000, Vec3f(1, 2, 3))));
    net.buildMap();
    std::vector<Vec3f> found;
    net.findOverlaps(around(Vec3f(1, 2, 3), 0.0f), found);
    EXPECT_EQ(found.size(), 2000u);
}

TEST(NavPimmetNetwork, TheDirectionOfThePathNearAPosition) {
    PimmetNavigationSystem net;
    EXPECT_FALSE(net.addPath(pathOf<PimmetNavigationPath>({Vec3f(1, 1, 0)})));
    // A path along x, a vertical step, and a repeated point.
    PimmetNavigationPath* straight =
        pathOf<PimmetNavigationPath>({Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(8, 0, 0)});
    PimmetNavigationPath* step = pathOf<PimmetNavigationPath>(
        {Vec3f(30, 0, 0), Vec3f(30, 0, 0), Vec3f(30, 0, 5), Vec3f(34, 0, 5)});
    ASSERT_TRUE(net.addPath(straight));
    ASSERT_TRUE(net.addPath(step));
    net.buildMap();
    // Without a node a path is off.
    Vec2f dir(9, 9), foot(9, 9);
    EXPECT_EQ(net.findDirectionVector(Vec3f(1, 1, 0), Vec2f(0, 1), dir, foot), 0);
    EXPECT_EQ(dir, Vec2f(9, 9));
}

}  // namespace
