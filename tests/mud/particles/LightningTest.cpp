/*
 * Runs lightning bolts in a test world and checks their paths, points, vertex counts, fading and
 * drawn pixels. The fixture fixes the random stream and turns variance and branching off, so that
 * a test switches on just what it needs. A test places attractors with target(), hands them over
 * with addTargets(), enables the bolt and lets world frames pass. Geometry is filled into a back
 * buffer, which becomes the front one, the one drawn, when setupNewBolt starts the next bolt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/mud/particles/LightningThing.h"
#include "mud/particles/ParticleTestSupport.h"
#include "mud/world/TestWorld.h"
#include "rancid/DrawSupport.h"

using mud::LightningNodeAttractor;
using mud::LightningThing;

namespace {

bent::Mat4f at(float x, float y, float z) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(bent::Vec3f(x, y, z));
    return m;
}

// Lightning from the origin with straight main bolts (no variance) toward
// main attractors of radius 0, on a fixed random stream.
struct BoltTest : ::testing::Test {
    BoltTest() : stream(particletest::fixedSeed()) {
        previous = bent::setDefaultRandomStream(&stream);
        bolt.boltVarianceMin = bolt.boltVarianceMax = 0;
        bolt.segmentLength = 1;
        bolt.branchProbability = 0;
        // Two world frames of 1/30 s.
        bolt.updateInterval = 1.0f / 15.0f;
        bolt.maxBolts = 1;
        bolt.allocateTargets(4);
        // Targets are held by address.
        attractors.reserve(4);
    }
    // The default stream must not point into a fixture that is gone. The destructor body runs
    // before the members are destroyed, so the old stream is back in time.
    ~BoltTest() override { bent::setDefaultRandomStream(previous); }
    // Four calls a test at most: a fifth would outgrow the reserved room, move the attractors and
    // leave the bolt and earlier references with stale addresses.
    LightningNodeAttractor& target(float x, float y, bool main = true, float radius = 0) {
        attractors.emplace_back();
        LightningNodeAttractor& a = attractors.back();
        a.setTransform(at(x, y, 0));
        a.mainAttractor = main ? 1 : 0;
        a.radius = radius;
        return a;
    }
    // Hands over every attractor made so far, so it is called once, after the last target().
    void addTargets() {
        for (LightningNodeAttractor& a : attractors) bolt.addTarget(&a);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame();
    }
    int depthCount(int depth) const {
        int n = 0;
        for (int i = 0; i < bolt.getPathCount(); ++i) n += bolt.getPath(i).depth == depth;
        return n;
    }

    // Members are destroyed from the last to the first: the bolt goes before the attractors it
    // points to, and the world goes last.
    worldtest::TestWorld world;
    bent::RandomStream stream;
    bent::RandomStream* previous;
    std::vector<LightningNodeAttractor> attractors;
    LightningThing bolt;
};

TEST_F(BoltTest, AStraightBoltIsHalvedUntilItsPiecesAreShort) {
    target(10, 0);
    addTargets();
    bolt.setEnabled(true);
    run(2);
    ASSERT_EQ(bolt.getPathCount(), 1);
    const mud::LightningEvalSegment& p = bolt.getPath(0);
    // 10 is halved to 5, 2.5, 1.25 and, as that is still over 1, to 0.625: 16 pieces. The points
    // checked run from 0 to 15 x 0.625 = 9.375.
    ASSERT_EQ(p.pointCount, 16);
    for (int i = 0; i < 16; ++i) {
        const bent::Vec3f& q = bolt.getPoint(p.firstPoint + i).position;
        EXPECT_NEAR(q.x, 0.625f * float(i), 1e-5f);
        EXPECT_EQ(q.y, 0.0f);
    }
    // However long the bolt, a path holds at most 65 points.
    attractors[0].setTransform(at(1000, 0, 0));
    // By halving alone, 1000 would need 16384 pieces to get below 0.1, so the limit has to step
    // in. The moved attractor needs no second addTarget, being held by address.
    bolt.segmentLength = 0.1f;
    bolt.setupNewBolt();
    run(1);
    EXPECT_EQ(bolt.getPath(0).pointCount, LightningThing::kMaxPointsPerPath);
}

TEST_F(BoltTest, TwoMainAttractorsMakeOneStripJoinedByADegenerateStep) {
    target(10, 0);
    target(0, 5);
    addTargets();
    bolt.setEnabled(true);
    run(2);
    ASSERT_EQ(bolt.getPathCount(), 2);
    int a = bolt.getPath(0).pointCount, b = bolt.getPath(1).pointCount;
    // Two vertices for each path point, one for each edge of the ribbon.
    EXPECT_EQ(bolt.getBackVertexCount(), 2 * (a + b));
    // Shown from the next bolt on: the filled pair becomes the front.
    EXPECT_EQ(bolt.getFrontVertexCount(), 0);
    bolt.setupNewBolt();
    EXPECT_EQ(bolt.getFrontVertexCount(), 2 * (a + b));
    // The extra indices repeat vertices where the strips meet and at the end, making triangles
    // without area. With a = 16 and b = 8 this is 33 + 18 = 51 indices for 48 vertices.
    EXPECT_EQ(bolt.getFrontIndexCount(), (2 * a + 1) + (1 + 2 * b + 1));
}

TEST_F(BoltTest, BranchesGrowToTheirDepthAndASecondaryAttractorCatchesOnePerBolt) {
    target(10, 0);
    LightningNodeAttractor& catcher = target(5, 0.5f, false, 3);
    addTargets();
    bolt.branchProbability = 1;
    bolt.branchDepth = 1;
    bolt.setEnabled(true);
    run(3);
    ASSERT_GT(bolt.getPathCount(), 2);
    EXPECT_EQ(depthCount(0), 1);
    EXPECT_EQ(depthCount(2), 0);
    // A caught branch ends exactly on the attractor's position, which is why an exact comparison
    // can count it. With every segment free to branch, only the cleared "available" flag keeps a
    // second branch away.
    int caught = 0;
    for (int i = 0; i < bolt.getPathCount(); ++i)
        caught += bolt.getPath(i).end == bent::Vec3f(5, 0.5f, 0);
    EXPECT_EQ(caught, 1);
    EXPECT_FALSE(catcher.available);
    bolt.setupNewBolt();
    EXPECT_TRUE(catcher.available);

    bolt.branchDepth = 2;
    bolt.setupNewBolt();
    run(3);
    EXPECT_GT(depthCount(2), 0);
    EXPECT_EQ(depthCount(3), 0);
}

TEST_F(BoltTest, TheBoltFadesOverItsIntervalAndJumpsBackAtTheNext) {
    target(10, 0);
    addTargets();
    bolt.startOpacity = 1;
    bolt.endOpacity = 0.5f;
    bolt.updateInterval = 0.1f;
    bolt.setEnabled(true);
    // The interval of 0.1 s is three frames, and the opacity falls by 0.5 over it: 1, then 0.833,
    // then 0.667.
    run(2);  // the first bolt
    EXPECT_EQ(bolt.material.gameAlpha, 1.0f);
    run(1);
    EXPECT_NEAR(bolt.material.gameAlpha, 1.0f - 0.5f / 3.0f, 1e-5f);
    run(1);
    EXPECT_NEAR(bolt.material.gameAlpha, 1.0f - 1.0f / 3.0f, 1e-5f);
    run(2);
    EXPECT_EQ(bolt.material.gameAlpha, 1.0f);
}

TEST_F(BoltTest, BadSettingsStayWithinTheBuffers) {
    target(10, 0);
    target(NAN, 0);
    addTargets();
    struct Case {
        float interval;
        int maxBolts;
        float segment;
    } cases[] = {{0, 1, 1}, {1e-30f, 1000000, 1}, {0.1f, -5, 1}, {0.1f, 3, 0.0f}};
    // The bolt is not disabled between cases, so after the first one the bad values also reach a
    // bolt that is already running.
    for (const Case& c : cases) {
        bolt.updateInterval = c.interval;
        bolt.maxBolts = c.maxBolts;
        bolt.segmentLength = c.segment;
        bolt.branchProbability = 1;
        bolt.branchDepth = 4;
        EXPECT_LE(bolt.pathsPerUpdate(), LightningThing::kMaxPaths);
        EXPECT_GE(bolt.pathsPerUpdate(), 0);
        bolt.setEnabled(true);
        run(4);
        EXPECT_LE(bolt.getPathCount(), LightningThing::kMaxPaths);
        EXPECT_LE(bolt.getBackVertexCount(), LightningThing::kMaxVertices);
        // Compared as unsigned, so a budget that went below zero would show as a huge number and
        // fail.
        EXPECT_LE(bolt.budget, unsigned(LightningThing::kMaxPaths));
    }
    // Disabled, nothing is drawn and the task stops.
    bolt.setEnabled(false);
    run(1);
    EXPECT_FALSE(bolt.isScheduled());
}

TEST_F(BoltTest, ABoltIsDrawnOneIntervalAfterItWasMade) {
    rancidtest::DrawFrame frame;
    // target() places attractors at z 0, so the transform is set again to bring this one to the
    // bolt's depth of -10.
    target(500, 240);
    attractors[0].setTransform(at(500, 240, -10));
    addTargets();
    bolt.setTransform(at(100, 240, -10));
    bolt.segmentLength = 50;
    bolt.startWidth = bolt.endWidth = 6;
    bolt.setEnabled(true);
    run(2);
    bolt.renderSelf(mud::RENDER_PASS_TRANSPARENT);
    EXPECT_EQ(gx::efbColor(300, 240), rancidtest::rgb(0, 0, 0));  // not shown yet
    bolt.setupNewBolt();
    bolt.renderSelf(mud::RENDER_PASS_TRANSPARENT);
    EXPECT_EQ(gx::efbColor(300, 240), rancidtest::rgb(255, 255, 255));
    // The ribbon is 6 wide around y 240, so 230 is outside it; x 90 lies before its start at 100.
    EXPECT_EQ(gx::efbColor(300, 230), rancidtest::rgb(0, 0, 0));
    EXPECT_EQ(gx::efbColor(90, 240), rancidtest::rgb(0, 0, 0));
}

}  // namespace
