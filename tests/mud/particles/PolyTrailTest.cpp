/*
 * Records edges into polygon trails and checks which ones stay, how they are interpolated and what
 * is drawn from them. An edge is made by placing the line with setLineTransform and then calling
 * addSegment; trimTail drops old edges and renderSelf fills a vertex buffer. The drawing tests
 * read that buffer and the frame buffer after rendering. Time passes only where a test moves the
 * world on with enterFrame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/mud/particles/PolyTrailThing.h"
#include "mud/world/TestWorld.h"
#include "rancid/DrawSupport.h"
#include "reswrite/GameShaderWriter.h"

using mud::PolyTrailThing;

namespace {

bent::Mat4f at(float x, float y, float z) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(bent::Vec3f(x, y, z));
    return m;
}

struct TrailTest : ::testing::Test {
    void record(float x, float y = 0) {
        // The placement has to be set before addSegment, which records the edge from the line as
        // it stands.
        trail.setLineTransform(at(x, y, 0));
        trail.addSegment();
    }
    worldtest::TestWorld world;
    PolyTrailThing trail;
};

TEST_F(TrailTest, AStillEmitterRecordsOneEdge) {
    record(0);
    record(0);
    record(0.0005f);  // closer than the minimum step on average
    EXPECT_EQ(trail.getEdgeCount(), 1);
}

TEST_F(TrailTest, TheRingKeepsTheNewest120InACapacityOf128) {
    trail.maxAge = 0;
    for (int i = 0; i < 121; ++i) record(float(i));
    EXPECT_EQ(trail.getEdgeCount(), 120);
    EXPECT_EQ(trail.getCapacity(), 128);
    // Index 0 is the newest edge. The positions run from 0 to 120, which is 121 edges, so the one
    // at x = 0 has been dropped and x = 1 is the oldest left.
    EXPECT_EQ(trail.edge(0).a.x, 120.0f);
    EXPECT_EQ(trail.edge(119).a.x, 1.0f);
}

TEST_F(TrailTest, TheTailIsTrimmedByDistanceAndByAge) {
    trail.maxAge = 0;
    trail.maxDistance = 2;
    // The newest edge is at x = 5; those at 5, 4 and 3 lie within the distance of 2, and 2, 1 and
    // 0 are trimmed.
    for (int i = 0; i < 6; ++i) record(float(i));
    trail.trimTail();
    EXPECT_EQ(trail.getEdgeCount(), 3);

    PolyTrailThing old;
    old.maxAge = 1;
    old.setLineTransform(at(0, 0, 0));
    old.addSegment();
    // Thirty frames are one second. After the 15 that follow, the second edge is 0.5 s old and
    // stays within the limit of 1, while the first exceeds it.
    world.enterFrame(world.scheduler.currentFrame + 30);
    old.setLineTransform(at(1, 0, 0));
    old.addSegment();
    world.enterFrame(world.scheduler.currentFrame + 15);  // the first is 1.5 s old
    old.trimTail();
    EXPECT_EQ(old.getEdgeCount(), 1);
}

TEST_F(TrailTest, SubdivisionsAddInterpolatedEdgesPerTick) {
    trail.subdivisions = 3;
    trail.maxAge = 0;
    record(0);
    record(4);
    ASSERT_EQ(trail.getEdgeCount(), 5);
    // The first record has no predecessor and adds one edge. The second adds its own and three
    // between, at quarters of the gap: 4, 3, 2, 1, 0 from newest to oldest.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(trail.edge(i).a.x, 4.0f - float(i), 1e-5f);
}

TEST_F(TrailTest, EdgesTurnAboutTheirAxisAndSlideWhenParallel) {
    bent::Vec3f e0[2] = {{-1, 0, 0}, {1, 0, 0}}, quarter[2] = {{0, -1, 0}, {0, 1, 0}};
    bent::Vec3f out[2];
    // Halfway through a quarter turn the edge stands at 45 degrees with its half length still 1,
    // so its ends are at 0.7071. Blending the end points in a straight line would give 0.5 and a
    // shortened edge.
    PolyTrailThing::interpolateSegment(0.5f, e0, quarter, out);
    const float r = std::sqrt(0.5f);
    EXPECT_NEAR(out[0].x, -r, 1e-4f);
    EXPECT_NEAR(out[0].y, -r, 1e-4f);
    EXPECT_NEAR(out[1].x, r, 1e-4f);
    EXPECT_NEAR(out[1].y, r, 1e-4f);
    bent::Vec3f moved[2] = {{-1, 2, 0}, {1, 2, 0}};
    // Parallel edges have no axis to turn about, so the end points move linearly: a quarter of 2
    // is 0.5.
    PolyTrailThing::interpolateSegment(0.25f, e0, moved, out);
    EXPECT_EQ(out[0], bent::Vec3f(-1, 0.5f, 0));
    EXPECT_EQ(out[1], bent::Vec3f(1, 0.5f, 0));
}

TEST_F(TrailTest, OnlyModesSixAndSevenAreTaken) {
    trail.setParamMode(7);
    // 5 and 8 lie just outside the accepted range on either side, and both must leave the 7 in
    // place.
    trail.setParamMode(5);
    trail.setParamMode(8);
    EXPECT_EQ(trail.paramMode, 7);
}

TEST_F(TrailTest, TheRibbonFadesFromStartToEndColourAndIsDrawn) {
    rancidtest::DrawFrame frame;
    trail.maxAge = 0;
    trail.startColor = bent::Color3f(1, 0, 0);
    trail.endColor = bent::Color3f(0, 0, 1);
    // Vertical edges 40 high (half width 20) at x = 100 ... 300.
    trail.halfWidth = 20;
    bent::Mat4f up = bent::Mat4f::identity;
    // The edge runs along row 2 of the line transform, so pointing that row at y makes it
    // vertical, from y = 220 to 260.
    up.setRow(2, bent::Vec3f(0, 1, 0));
    up.setRow(1, bent::Vec3f(0, 0, 1));
    for (float x : {100.0f, 200.0f, 300.0f}) {
        up.setTranslation(bent::Vec3f(x, 240, -10));
        trail.setLineTransform(up);
        trail.addSegment();
    }
    trail.renderSelf(mud::RENDER_PASS_TRANSPARENT);
    const uint8_t* v = PolyTrailThing::vertexData();
    // A vertex takes 44 bytes with its colour at byte 24, and an edge has two vertices. Edge k
    // therefore starts at 44 * 2k, which is why the steps here are 0, 2 and 4.
    EXPECT_EQ(bent::loadBE32(v + 24), 0xFF0000FFu);           // the newest
    EXPECT_EQ(bent::loadBE32(v + 44 * 2 + 24), 0x800080FFu);  // halfway along
    EXPECT_EQ(bent::loadBE32(v + 44 * 4 + 24), 0x0000FFFFu);  // the oldest
    // Near the newest edge the ribbon is red, near the oldest blue.
    uint32_t newest = gx::efbColor(298, 240), oldest = gx::efbColor(102, 240);
    // efbColor has red in the lowest byte and blue in the third, whereas the vertex colours above
    // have red in the highest.
    auto red = [](uint32_t c) { return c & 0xFFu; };
    auto blue = [](uint32_t c) { return (c >> 16) & 0xFFu; };
    EXPECT_GT(red(newest), 240u);
    EXPECT_LT(blue(newest), 16u);
    EXPECT_LT(red(oldest), 16u);
    EXPECT_GT(blue(oldest), 240u);
    // Sampled at the pixel's centre, x = 200.5, red is 128 + 0.5 / 100 * 127 = 128.6 and blue
    // 127.4, hence 129 and 127 and not two equal values.
    EXPECT_EQ(gx::efbColor(200, 240), rancidtest::rgb(129, 0, 127));
    EXPECT_EQ(gx::efbColor(200, 215), rancidtest::rgb(0, 0, 0));  // above the ribbon
}

// The vertices of the last drawn trail, carried into the world.
std::vector<bent::Vec3f> drawnVertices(const PolyTrailThing& t) {
    std::vector<bent::Vec3f> out;
    // The buffer is static and shared by the trails, so t must be the one rendered last. The
    // billboard test reads it after each draw for that reason.
    const uint8_t* v = PolyTrailThing::vertexData();
    for (int i = 0; i < 2 * t.getEdgeCount(); ++i, v += 44)
        out.push_back(t.trailTransform.transformPoint(
            bent::Vec3f(bent::loadBEF32(v), bent::loadBEF32(v + 4), bent::loadBEF32(v + 8))));
    return out;
}

TEST_F(TrailTest, ABillboardFacesTheCameraWhateverTheTrailTransform) {
    rancidtest::DrawFrame frame;
    rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(3, -4, 40));
    PolyTrailThing moved;
    bent::Mat4f t;
    t.loadRotate(bent::Vec3f(0, 0, 1), 1.2f);
    t.setTranslation(bent::Vec3f(50, -20, 7));
    moved.setTrailTransform(t);
    std::vector<bent::Vec3f> drawn[2];
    // Both trails get the same line placements, but the second has a turned and shifted trail
    // transform. Once carried into the world, the vertices must agree to 1e-3.
    PolyTrailThing* both[2] = {&trail, &moved};
    for (int k = 0; k < 2; ++k) {
        PolyTrailThing& p = *both[k];
        p.billboard = true;
        p.maxAge = 0;
        for (float x : {0.0f, 2.0f, 5.0f}) {
            p.setLineTransform(at(x, x * 0.5f, 1));
            p.addSegment();
        }
        p.renderSelf(mud::RENDER_PASS_TRANSPARENT);
        drawn[k] = drawnVertices(p);
    }
    ASSERT_EQ(drawn[0].size(), 6u);
    ASSERT_EQ(drawn[1].size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(drawn[0][i].x, drawn[1][i].x, 1e-3f) << i;
        EXPECT_NEAR(drawn[0][i].y, drawn[1][i].y, 1e-3f) << i;
        EXPECT_NEAR(drawn[0][i].z, drawn[1][i].z, 1e-3f) << i;
    }
}

TEST_F(TrailTest, TrailsWithAMaterialDrawThroughItsGameShader) {
    rancidtest::DrawFrame frame;
    reswrite::GameShaderDesc m;
    m.blend = 0;
    rancidtest::ArenaBytes material(reswrite::makeGameShader(m).bytes);
    auto* res = reinterpret_cast<const twig::GameShaderResource*>(material.data());
    PolyTrailThing other;
    bent::Mat4f up = bent::Mat4f::identity;
    up.setRow(2, bent::Vec3f(0, 1, 0));
    up.setRow(1, bent::Vec3f(0, 0, 1));
    struct {
        PolyTrailThing* t;
        float x0;
        bent::Color3f c;
    } both[] = {{&trail, 100, {0, 1, 0}}, {&other, 300, {1, 0, 0}}};
    for (auto& b : both) {
        b.t->setShader(res);
        b.t->maxAge = 0;
        b.t->halfWidth = 20;
        b.t->startColor = b.t->endColor = b.c;
        for (float x : {b.x0, b.x0 + 100}) {
            up.setTranslation(bent::Vec3f(x, 240, -10));
            b.t->setLineTransform(up);
            b.t->addSegment();
        }
    }
    // Both trails are recorded before either is drawn, so this draw must not disturb the edges of
    // the other.
    trail.renderSelf(mud::RENDER_PASS_TRANSPARENT);
    other.renderSelf(mud::RENDER_PASS_TRANSPARENT);
    // The plain material draws white whatever the vertex colours.
    EXPECT_EQ(gx::efbColor(150, 240), rancidtest::rgb(255, 255, 255));
    EXPECT_EQ(gx::efbColor(350, 240), rancidtest::rgb(255, 255, 255));
    // The ribbons cover x = 100 to 200 and 300 to 400. Black at 250 shows that the two draws were
    // not joined into one strip.
    EXPECT_EQ(gx::efbColor(250, 240), rancidtest::rgb(0, 0, 0));
}

}  // namespace
