/*
 * Checks how many particles the emitters add in a frame and with what position, velocity, age and
 * scale. Each fixture puts an emitter into a particle system; emitFrame and burstFrame advance the
 * clock, run one emission pass and return the growth of the live count. With frames of 1/30 s, a
 * rate of 30 means one particle or one burst a frame, and the expected numbers build on that. The
 * body emitter takes its places from an effect driver, the burst emitter strings particles along
 * bolts to its targets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/particles/PBurstEmitter.h"
#include "elem/mud/particles/PEmitter.h"
#include "elem/mud/particles/PManipulators.h"
#include "mud/particles/ParticleTestSupport.h"

using mud::Particle;
using mud::PBodyEmitter;
using mud::PBurstEmitter;
using mud::PEmitter;
using particletest::SystemFixture;

namespace {

bent::Mat4f translate(float x, float y, float z) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(bent::Vec3f(x, y, z));
    return m;
}

// Offers its inputs at (10 i, 0, 0), numbered from 7.
struct Carrier : mud::EffectDriver {
    explicit Carrier(int n) : inputs(n) {}
    void getEffectCells(twig::CellSet* cells) const override { cells->clear(); }
    int getNumEffectInputs() override { return inputs; }
    int getEffectInputBase() override { return 7; }
    void getEffectInput(int input, mud::GenericTransform* t) const override {
        asked.push_back(input);
        t->matrix = translate(10.0f * float(input - 7), 0, 0);
    }
    int inputs;
    // Mutable because getEffectInput is const and still has to record.
    mutable std::vector<int> asked;
};

struct EmitterTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(f.system.init(1000, 4));
        f.system.addComponent(&emitter);
    }
    // One frame on, then an emission pass; how many it added.
    int emitFrame(unsigned frames = 1) {
        int before = f.system.block.getLiveCount();
        f.advance(frames);
        f.system.emitParticles();
        return f.system.block.getLiveCount() - before;
    }
    const Particle& at(int i) { return f.system.block.begin()[i]; }

    SystemFixture f;
    PEmitter emitter;
};

TEST_F(EmitterTest, RateRemaindersCarryOver) {
    emitter.emitRate.rate = 45.0f;
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) counts.push_back(emitFrame());
    // 45 a second is 1.5 a frame: 1 comes out and 0.5 stays, then 0.5 + 1.5 gives 2 and nothing
    // stays.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 2}));
    // A rate that is huge or not a number cannot overflow the count.
    for (float r : {NAN, INFINITY, 3e38f, -5.0f}) {
        // A new emitter for each rate, so that no remainder of NaN or infinity passes to the next.
        // getCount runs twice on it, and the second call also meets whatever the first left
        // behind.
        PEmitter e;
        e.emitRate.rate = r;
        EXPECT_LE(e.emitRate.getCount(1.0f, 1000), 1000) << r;
        EXPECT_GE(e.emitRate.getCount(1.0f, 1000), 0) << r;
    }
}

TEST_F(EmitterTest, AStillEmitterPlacesParticlesAtItsPointSpreadOverTheInterval) {
    emitter.emitRate.rate = 30.0f;
    emitter.setLocalPosition(bent::Vec3f(1, 2, 3));
    emitter.setTransform(translate(10, 0, 0));
    f.system.setTransform(translate(0, 5, 0));
    ASSERT_EQ(emitFrame(2), 2);
    const float dt = 2.0f / 30.0f;
    for (int i = 0; i < 2; ++i) {
        // Positions are stored in the system's frame: the local point (1, 2, 3) moved by the
        // emitter's x 10 is (11, 2, 3), and less the system's y 5 it is (11, -3, 3).
        EXPECT_FLOAT_EQ(at(i).position.x, 11.0f);
        EXPECT_FLOAT_EQ(at(i).position.y, -3.0f);
        EXPECT_FLOAT_EQ(at(i).position.z, 3.0f);
        EXPECT_EQ(at(i).velocity, bent::Vec3f());
        EXPECT_EQ(at(i).scale, 1.0f);
    }
    // Ages start below zero because the same frame's simulation still adds the full dt. The first
    // particle, born halfway, then gets -dt/2 + dt = dt/2, and the last gets 0.
    EXPECT_FLOAT_EQ(at(0).age, -dt / 2);
    EXPECT_FLOAT_EQ(at(1).age, -dt);  // born now
    // Simulated in the same frame, the newest is of age 0.
    mud::PIntegrator integrator;
    integrator.manipulate(&f.system.block, &f.system);
    EXPECT_NEAR(at(1).age, 0.0f, 1e-7f);
}

TEST_F(EmitterTest, AMovingEmitterLeavesAnUnbrokenTrailAndPassesItsVelocityOn) {
    emitter.emitRate.rate = 90.0f;  // 3 a frame
    // This pass gives the emitter a place to move from. Its particles are cleared so that at(0) is
    // the first of the trail.
    emitFrame();
    f.system.block.clear();
    emitter.setTransform(translate(3, 0, 0));
    emitter.localVelocityFactor = 0.5f;
    ASSERT_EQ(emitFrame(), 3);
    for (int i = 0; i < 3; ++i) {
        // The way from 0 to 3 is divided among three particles at 1, 2 and 3. None sits at 0,
        // where the frame before ended, so no place is filled twice.
        EXPECT_NEAR(at(i).position.x, float(i + 1), 1e-5f);
        // 3 units in 1/30 s, halved.
        EXPECT_NEAR(at(i).velocity.x, 45.0f, 1e-3f);
    }
}

TEST_F(EmitterTest, ScalesComeFromTheRangeEitherWayRound) {
    emitter.emitRate.rate = 3000.0f;
    // The bounds are the wrong way round on purpose; the scales have to stay between 1 and 2 all
    // the same.
    emitter.scaleRangeMin = 2.0f;
    emitter.scaleRangeMax = 1.0f;
    ASSERT_EQ(emitFrame(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_GE(at(i).scale, 1.0f);
        EXPECT_LE(at(i).scale, 2.0f);
    }
    // An exact 2 is the upper bound itself, not the largest of the random scales.
    EXPECT_EQ(f.system.largestScale, 2.0f);
}

TEST(BodyEmitter, UsesTheDriversInputsInTurnAndItsOwnPointWithoutAny) {
    SystemFixture f;
    ASSERT_TRUE(f.system.init(100, 1));
    Carrier carrier(3);
    PBodyEmitter emitter(&carrier);
    emitter.emitRate.rate = 150.0f;  // 5 a frame
    f.system.addComponent(&emitter);
    f.advance(1);
    f.system.emitParticles();
    EXPECT_EQ(carrier.asked, (std::vector<int>{7, 8, 9, 7, 8}));
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(f.system.block.begin()[i].position.x, 10.0f * float(carrier.asked[i] - 7));
    // Counted from 0: after five particles over three inputs, 5 mod 3 = 2, so input 9 would be
    // next.
    EXPECT_EQ(emitter.cursor, 2);
    // A level graph's emitter has no driver; one with no inputs is the same.
    Carrier none(0);
    // Both drivers have to lead to the emitter's own point, here y 4, and not to an input that
    // does not exist.
    for (mud::EffectDriver* d :
         {static_cast<mud::EffectDriver*>(nullptr), static_cast<mud::EffectDriver*>(&none)}) {
        SystemFixture g;
        ASSERT_TRUE(g.system.init(100, 1));
        PBodyEmitter e(d);
        e.emitRate.rate = 60.0f;
        e.setLocalPosition(bent::Vec3f(0, 4, 0));
        g.system.addComponent(&e);
        g.advance(1);
        g.system.emitParticles();
        ASSERT_EQ(g.system.block.getLiveCount(), 2);
        EXPECT_FLOAT_EQ(g.system.block.begin()[1].position.y, 4.0f);
    }
}

struct BurstTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(f.system.init(2000, 1));
        f.system.addComponent(&burst);
        burst.burstRate.rate = 30.0f;  // one burst a frame
        burst.spacing = 0.5f;
        for (int i = 0; i < 4; ++i) targets[i].setTransform(translate(0, 10.0f + float(i), 0));
    }
    int burstFrame() {
        int before = f.system.block.getLiveCount();
        f.advance(1);
        f.system.emitParticles();
        return f.system.block.getLiveCount() - before;
    }
    SystemFixture f;
    PBurstEmitter burst;
    mud::PComponent targets[4];
};

TEST_F(BurstTest, WithoutTargetsNothingHappensAndTheRemainderStays) {
    burst.burstRate.rate = 20.0f;
    EXPECT_EQ(burstFrame(), 0);
    // 20 a second is two thirds of a burst a frame. Had the rate been counted, that fraction would
    // be left here, so 0 shows that it is not touched without targets.
    EXPECT_EQ(burst.burstRate.remainder, 0.0f);
}

TEST_F(BurstTest, AStraightBoltRunsFromTheEmitterAtItsSpacing) {
    ASSERT_TRUE(burst.allocateTargets(1));
    ASSERT_TRUE(burst.addTarget(&targets[0]));
    EXPECT_FALSE(burst.addTarget(&targets[1]));  // beyond the room
    // The emitter carried by its transform, the bolt in its frame.
    burst.setTransform(translate(0, 0, 2));
    targets[0].setTransform(translate(0, 10, 2));
    // The particles stand at 0, 0.5 and so on to 9.5; none is placed on the target at 10.
    ASSERT_EQ(burstFrame(), 20);  // floor(10 / 0.5)
    for (int i = 0; i < 20; ++i) {
        const Particle& p = f.system.block.begin()[i];
        EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
        EXPECT_NEAR(p.position.y, 0.5f * float(i), 1e-4f);
        EXPECT_NEAR(p.position.z, 2.0f, 1e-5f);
    }
    // Caps the whole pass: 7 of the 20 particles come out.
    burst.maxCount = 7;
    EXPECT_EQ(burstFrame(), 7);
}

TEST_F(BurstTest, AKinkedBoltWhoseFirstSegmentIsShorterThanTheSpacingEmitsNothing) {
    burst.addTarget(&targets[0]);  // no room allocated: refused
    EXPECT_EQ(burst.targetCount, 0);
    ASSERT_TRUE(burst.allocateTargets(1));
    burst.addTarget(&targets[0]);
    // Three kinks cut the bolt of length 10 into four segments of about 2.5, each shorter than the
    // spacing of 3.
    burst.kinkCountMin = burst.kinkCountMax = 3;
    burst.spacing = 3.0f;  // segments of about 2.5
    EXPECT_EQ(burstFrame(), 0);
    burst.spacing = 0.25f;
    // A straight bolt would give 10 / 0.25 = 40. The lower bound leaves room for what the random
    // kinks change.
    EXPECT_GT(burstFrame(), 30);
}

TEST_F(BurstTest, BadDataEndsEveryBoltAndBranch) {
    ASSERT_TRUE(burst.allocateTargets(4));
    for (auto& t : targets) burst.addTarget(&t);
    // The limits on splits and branch levels are given as ranges. In the last four cases it is the
    // spacing or the budget alone that has to stop the emission.
    struct Case {
        float spacing;
        int maxCount;
        float splitMin, splitMax, levelMin, levelMax;
        bool emits;
    } cases[] = {
        {0.5f, 100, 0, 1, 0, 0, true},   // splits 0 or 1, branching at the emitter
        {0.5f, 100, 9, 9, 0, 0, true},   // more splits than targets
        {0.0f, 100, 2, 5, 0, 1, false},  // no spacing
        {-1.0f, 100, 2, 5, 0, 1, false}, {NAN, 100, 2, 5, 0, 1, false},
        {0.5f, -5, 2, 5, 0, 1, false},  // no budget
    };
    for (const Case& c : cases) {
        // NaN compares false with everything, so a plain "spacing <= 0" would let it through.
        burst.spacing = c.spacing;
        burst.maxCount = c.maxCount;
        burst.splitCountMin = c.splitMin;
        burst.splitCountMax = c.splitMax;
        burst.branchLevelMin = c.levelMin;
        burst.branchLevelMax = c.levelMax;
        int n = burstFrame();
        EXPECT_EQ(n > 0, c.emits) << c.spacing << " " << c.maxCount;
        // A negative maxCount counts as 0 and must not turn into a large limit.
        EXPECT_LE(n, c.maxCount > 0 ? c.maxCount : 0);
        f.system.block.clear();
    }
}

}  // namespace
