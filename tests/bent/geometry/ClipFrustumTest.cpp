#include "elem/bent/geometry/ClipFrustum.h"

#include <gtest/gtest.h>

namespace bent {
namespace {

// The slab 0 <= x <= 10 and a tilted plane x + y >= 0.
ClipFrustum slab() {
    ClipFrustum f;
    f.planes[0] = Plane4f(1, 0, 0, 0);
    f.planes[1] = Plane4f(-1, 0, 0, 10);
    f.planes[2] = Plane4f(1, 1, 0, 0);
    f.numPlanes = 3;
    return f;
}

BoundingBox box(float x0, float y0, float x1, float y1) {
    return BoundingBox(Vec3f(x0, y0, -1), Vec3f(x1, y1, 1));
}

TEST(ClipFrustumTest, WithoutPlanesEverythingIsInside) {
    ClipFrustum f;
    EXPECT_EQ(f.numPlanes, 0);
    const BoundingBox far = box(1e6f, 1e6f, 2e6f, 2e6f);
    EXPECT_TRUE(f.overlaps(far));
    EXPECT_TRUE(f.inFront(far));
    f.numPlanes = -3;
    f.planes[0] = Plane4f(1, 0, 0, 0);
    EXPECT_TRUE(f.overlaps(box(-5, 0, -4, 1)));
    EXPECT_TRUE(f.inFront(box(-5, 0, -4, 1)));
}

TEST(ClipFrustumTest, OverlapAndInFront) {
    const ClipFrustum f = slab();
    struct Case {
        BoundingBox b;
        bool overlaps, inFront;
    } cases[] = {
        {box(1, 1, 2, 2), true, true},
        {box(0, 0, 10, 5), true, true},         // on the planes counts as in front
        {box(-1, 1, 1, 2), true, false},        // straddles x = 0
        {box(-2, 1, -0.01f, 2), false, false},  // wholly behind x = 0
        {box(9, 0, 11, 1), true, false},
        {box(10, 0, 11, 1), true, false},  // touches x = 10 from behind
        {box(10.01f, 0, 11, 1), false, false},
        {box(1, -4, 2, -2.5f), false, false},  // behind x + y = 0
        {box(1, -2, 2, -1), true, false},      // its corner (2, -1) is in front
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.overlaps(c.b), c.overlaps) << c.b.min.x << " " << c.b.min.y;
        EXPECT_EQ(f.inFront(c.b), c.inFront) << c.b.min.x << " " << c.b.min.y;
    }
    EXPECT_FALSE(f.overlaps(BoundingBox()));
}

}  // namespace
}  // namespace bent
