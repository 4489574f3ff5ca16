/*
 * Queues debug lines, boxes and triangles inside a frame, draws them and reads single pixels back,
 * besides checking how many entries the queue holds. The projection maps one world unit to one
 * pixel with y up, so a point at world y is read at row 480 - y. Drawing leaves the queue as it
 * is; the clear call is what counts a frame off, so a test goes through queue, draw and clear in
 * that order. The queue is shared by the whole program, which is why the fixture clears it on the
 * way in and out.
 */
#include "elem/rancid/geometry/DebugLines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "rancid/DrawSupport.h"

using namespace rancidtest;

namespace {

// World units are pixels: y up, the view the identity.
struct LineFrame : DrawFrame {
    LineFrame() {
        rancid::setOrthoProjectionAndFrustum(0, 640, 0, 480, 1.0f, -1.0f);
        rancid::clearQueuedDebugLines();
    }
    // Runs before the base class destructor, so the leftovers are drawn while the DrawFrame part
    // still exists.
    ~LineFrame() {
        // Spend and forget whatever a test left queued.
        rancid::drawQueuedDebugLines();
        rancid::clearQueuedDebugLines();
    }
};

// Any pixel of the column near the row (lines may land on either side).
uint32_t near(int x, int row) {
    // The first pixel of the three that is not black wins, so a black answer means that all three
    // rows are black.
    for (int r = row - 1; r <= row + 1; ++r)
        if (gx::efbColor(x, r) != rgb(0, 0, 0)) return gx::efbColor(x, r);
    return rgb(0, 0, 0);
}

TEST(DebugLines, AQueuedBoxDrawsItsEdgesForItsFrames) {
    LineFrame frame;
    const bent::Color4f blue(0, 0, 1, 1);
    bent::BoundingBox box;
    box.min = bent::Vec3f(100, 100, 0);
    box.max = bent::Vec3f(200, 160, 0);
    // The box is flat (z 0 on both sides), yet all 12 edges are queued; the last argument is the
    // number of frames they stay.
    rancid::queueDebugBox(box, blue, bent::Mat4f::identity, 2);
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 12);
    rancid::drawQueuedDebugLines();
    EXPECT_EQ(near(150, 480 - 100), rgb(0, 0, 255));  // bottom edge
    EXPECT_EQ(near(150, 480 - 160), rgb(0, 0, 255));  // top edge
    // Row 350 is world y 130, halfway between the edges at 100 and 160, so a filled box would show
    // here.
    EXPECT_EQ(gx::efbColor(150, 480 - 130), rgb(0, 0, 0)) << "only the edges";
    // Two frames: kept past the first clear, gone after the second.
    rancid::clearQueuedDebugLines();
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 12);
    rancid::drawQueuedDebugLines();
    rancid::clearQueuedDebugLines();
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 0);
}

TEST(DebugLines, TheQueueDropsWhatIsNotFiniteOrDoesNotFit) {
    LineFrame frame;
    const bent::Color4f red(1, 0, 0, 1);
    const float nan = std::nanf("");
    // One line has a bad start and the other a bad end: either alone is enough to drop the whole
    // line.
    rancid::queueDebugLine(bent::Vec3f(nan, 0, 0), bent::Vec3f(1, 1, 0), red, 1);
    rancid::queueDebugLine(bent::Vec3f(0, 0, 0), bent::Vec3f(1, INFINITY, 0), red, 1);
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 0);
    // The last ten calls find the queue full and must leave the count at the limit.
    for (int i = 0; i < rancid::kMaxQueuedDebugLines + 10; ++i)
        rancid::queueDebugLine(bent::Vec3f(10, 10, 0), bent::Vec3f(20, 10, 0), red, 0);
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), rancid::kMaxQueuedDebugLines);
    // Frames of 0 or less count as one.
    rancid::drawQueuedDebugLines();
    // The line runs from x 10 to 20 at y 10, so column 15 is its middle.
    EXPECT_EQ(near(15, 480 - 10), rgb(255, 0, 0));
    rancid::clearQueuedDebugLines();
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 0);
}

TEST(DebugLines, DrawnAtOnceThroughTheBoxMatrix) {
    LineFrame frame;
    bent::BoundingBox box;
    box.min = bent::Vec3f(-10, -10, 0);
    box.max = bent::Vec3f(10, 10, 0);
    bent::Mat4f at = bent::Mat4f::identity;
    // Row 3 of the matrix holds the translation: the box of -10..10 lands on x 290..310 and y
    // 190..210. Its bottom edge is therefore at row 290, and its centre, row 280, stays black.
    at.m[3][0] = 300;
    at.m[3][1] = 200;
    rancid::drawDebugBox(box, bent::Color4f(0, 1, 0, 1), at);
    EXPECT_EQ(near(300, 480 - 190), rgb(0, 255, 0));
    EXPECT_EQ(gx::efbColor(300, 480 - 200), rgb(0, 0, 0));
    // The pixel is read with no draw or flush call in between, so the line has to reach the frame
    // by itself.
    rancid::drawDebugLine(bent::Vec3f(400, 50, 0), bent::Vec3f(500, 50, 0),
                          bent::Color4f(1, 1, 1, 1));
    EXPECT_EQ(near(450, 480 - 50), rgb(255, 255, 255));
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 0) << "drawn at once, not queued";
}

TEST(DebugLines, QueuedTrianglesBlendOverTheSceneForOneFrame) {
    LineFrame frame;
    const bent::Color4f red(1, 0, 0, 0.5f);
    const bent::Vec3f corners[4] = {bent::Vec3f(100, 100, 0), bent::Vec3f(200, 100, 0),
                                    bent::Vec3f(100, 200, 0), bent::Vec3f(200, 200, 0)};
    // Two triangles through indices: the square.
    const uint16_t square[6] = {0, 1, 2, 1, 3, 2};
    // Indices 0, 1, 2 cover the half where x + y is below 300, and 1, 3, 2 the other half; (120,
    // 120) and (180, 180) probe one each. Half of 255 over black is 128, and a pixel covered twice
    // would come out brighter.
    rancid::queueDebugTriangles(corners, 4, square, 6, 2, red);
    EXPECT_EQ(rancid::getQueuedDebugTriangleCount(), 2);
    rancid::drawQueuedDebugLines();
    EXPECT_EQ(gx::efbColor(120, 480 - 120), rgb(128, 0, 0)) << "half over black";
    EXPECT_EQ(gx::efbColor(180, 480 - 180), rgb(128, 0, 0)) << "the second triangle";
    EXPECT_EQ(gx::efbColor(250, 480 - 150), rgb(0, 0, 0));
    rancid::clearQueuedDebugLines();
    EXPECT_EQ(rancid::getQueuedDebugTriangleCount(), 0) << "one frame";
}

TEST(DebugLines, TrianglesPastTheirPointsOrNotFiniteAreDropped) {
    LineFrame frame;
    const bent::Color4f c(0, 1, 0, 1);
    const bent::Vec3f p[4] = {bent::Vec3f(10, 10, 0), bent::Vec3f(20, 10, 0),
                              bent::Vec3f(10, 20, 0), bent::Vec3f(std::nanf(""), 0, 0)};
    // Index 4 is one past the four points, while the second half of the table, 0, 1, 3, reaches
    // the corner that is not a number.
    const uint16_t bad[6] = {0, 1, 4, 0, 1, 3};
    // Without indices the points are taken three by three, so 3 points give one triangle however
    // many are asked for. The last row offers 2 indices where a triangle needs 3.
    struct Case {
        const char* what;
        const uint16_t* indices;
        int pointCount, indexCount, triangles, kept;
    } cases[] = {
        {"consecutive points", nullptr, 3, 0, 1, 1},  {"past the points", nullptr, 3, 0, 2, 1},
        {"a corner not finite", nullptr, 4, 0, 2, 1}, {"an index past the points", bad, 4, 6, 1, 0},
        {"an index not finite", bad + 3, 4, 3, 1, 0}, {"past the indices", bad + 3, 4, 2, 1, 0},
    };
    for (const Case& k : cases) {
        // Triangles last one frame, so this empties the queue and the kept counts do not add up
        // from case to case.
        rancid::clearQueuedDebugLines();
        rancid::queueDebugTriangles(p, k.pointCount, k.indices, k.indexCount, k.triangles, c);
        EXPECT_EQ(rancid::getQueuedDebugTriangleCount(), k.kept) << k.what;
    }
    rancid::clearQueuedDebugLines();
    for (int i = 0; i < rancid::kMaxQueuedDebugTriangles + 5; ++i)
        rancid::queueDebugTriangles(p, 3, nullptr, 0, 1, c);
    EXPECT_EQ(rancid::getQueuedDebugTriangleCount(), rancid::kMaxQueuedDebugTriangles);
}

}  // namespace
