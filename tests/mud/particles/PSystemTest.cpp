/*
 * Steps a particle system and the thing that schedules it, and checks sorting, freezing, bounds
 * and wake-up times. The ParticleSystem tests own a SystemFixture and, where passes matter, move
 * its clock with advance before calling emitParticles and updateParticles by hand. The ThingTest
 * cases hand the system to a ParticleThing and let world.frame() run it. In both, Probe components
 * count the passes that reach them, so a count that stops rising shows a frozen or sleeping
 * system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/particles/PEmitter.h"
#include "elem/mud/particles/PManipulators.h"
#include "elem/mud/particles/PRenderer.h"
#include "elem/mud/particles/ParticleThing.h"
#include "mud/particles/ParticleTestSupport.h"
#include "mud/world/TestWorld.h"

using mud::Particle;
using mud::PComponent;
using particletest::SystemFixture;

namespace {

// Counts the passes it is called in.
struct Probe : PComponent {
    explicit Probe(int order = 0, bool emitter = false) : order(order), emitter(emitter) {}
    void emit(mud::PBlock*, const mud::PSystem*) const override { ++emits; }
    void manipulate(mud::PBlock*, const mud::PSystem*) const override { ++moves; }
    bool isEmitter() const override { return emitter; }
    int getSortOrder() const override { return order; }
    int order;
    bool emitter;
    // Mutable because emit and manipulate are const in the interface and still have to count.
    mutable int emits = 0, moves = 0;
};

bent::Mat4f translate(float x, float y, float z) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(bent::Vec3f(x, y, z));
    return m;
}

TEST(ParticleSystem, ComponentsSortByOrderKeepingTheirPlaceAmongEquals) {
    SystemFixture f;
    ASSERT_TRUE(f.system.init(10, 5));
    // Orders 5, 0, -9, 0, 5 must come out as c, b, d, a, e: b stays ahead of d and a ahead of e
    // because they were added first. The sixth probe finds the five places given to init taken.
    Probe a(5), b(0), c(-9), d(0), e(5), extra;
    for (Probe* p : {&a, &b, &c, &d, &e}) EXPECT_TRUE(f.system.addComponent(p));
    EXPECT_FALSE(f.system.addComponent(&extra));  // the array is full
    f.system.sortComponents();
    std::vector<PComponent*> order(f.system.components, f.system.components + 5);
    EXPECT_EQ(order, (std::vector<PComponent*>{&c, &b, &d, &a, &e}));
}

TEST(ParticleSystem, AnUndrawnSystemFreezesAfterItsCutOffAndTheFirstDrawResumesIt) {
    SystemFixture f;
    ASSERT_TRUE(f.system.init(10, 1));
    Probe probe;
    f.system.addComponent(&probe);
    // The loop has to run longer than gRenderUpdateCutoff + 1 frames, or the two counts below
    // would show the length of the loop and not the cut-off.
    for (int i = 0; i < 70; ++i) {
        f.advance(1);
        f.system.emitParticles();
        f.system.updateParticles();
    }
    EXPECT_EQ(probe.moves, gRenderUpdateCutoff + 1);
    EXPECT_EQ(probe.emits, gRenderUpdateCutoff + 1);
    // One draw is enough to lift the freeze: the single step that follows raises the count by
    // exactly one.
    f.system.renderSelf();
    f.advance(1);
    f.system.emitParticles();
    f.system.updateParticles();
    EXPECT_EQ(probe.moves, gRenderUpdateCutoff + 2);
    // The deltas span the frozen frames.
    EXPECT_FLOAT_EQ(f.system.getUpdateDelta(), 0.0f);
}

TEST(ParticleSystem, TheInverseIsKeptWhileTheTransformStaysAndSurvivesAZeroScale) {
    mud::PLocator l;
    l.setTransform(translate(1, 2, 3));
    EXPECT_EQ(l.getInverse().getTranslation(), bent::Vec3f(-1, -2, -3));
    l.setTransform(translate(1, 2, 3));
    EXPECT_FALSE(l.transformChanged);
    bent::Mat4f flat = translate(4, 0, 0);
    // A matrix scaled by zero has no inverse. The locator is expected to go on returning the last
    // good one, (-1, -2, -3), so neither infinities nor a translation of -4 show up.
    flat.localScale(0.0f);
    l.setTransform(flat);
    const bent::Mat4f& inv = l.getInverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(inv.m[r][c]));
    EXPECT_EQ(inv.getTranslation(), bent::Vec3f(-1, -2, -3));
}

TEST(ParticleSystem, BoundsHoldTheParticlesGrownBySizeAndEveryEmitter) {
    SystemFixture f;
    ASSERT_TRUE(f.system.init(10, 1));
    Probe emitter(0, true);
    emitter.setTransform(translate(10, 0, 50));
    f.system.addComponent(&emitter);
    mud::PNodeRenderer renderer;
    // The margin is half the larger size: 4 / 2 = 2. The particles stand at x = 10 and 12 in the
    // world, which gives 8 to 14. The emitter at z = 50 stretches the box to exactly 50, without a
    // margin, and its transform is taken as a world position.
    renderer.setSizes(1.0f, 4.0f);
    f.system.setRenderer(&renderer);
    f.system.setTransform(translate(10, 0, 0));
    f.system.addParticle(bent::Vec3f(0, 0, 0), bent::Vec3f());
    f.system.addParticle(bent::Vec3f(2, 0, 0), bent::Vec3f());
    bent::BoundingBox box;
    f.system.calculateExtents(&box);
    EXPECT_EQ(box.min, bent::Vec3f(8, -2, -2));
    EXPECT_EQ(box.max, bent::Vec3f(14, 2, 50));
}

TEST(ParticleSystem, TheDepthSortLooksAlongTheCameraInSystemSpace) {
    worldtest::TestWorld world;
    worldtest::StillCamera camera;  // looks down -z
    world.cameras.cameras.push_back(&camera);
    SystemFixture f;
    ASSERT_TRUE(f.system.init(10, 0));
    mud::PNodeRenderer renderer;
    renderer.setFlags(mud::PNodeRenderer::FLAG_DEPTH_SORT);
    f.system.setRenderer(&renderer);
    for (float z : {-1.0f, -5.0f, -3.0f}) f.system.addParticle(bent::Vec3f(0, 0, z), bent::Vec3f());
    f.advance(1);
    f.system.updateParticles();
    // This pointer is read again after the second update, so the test relies on the sort
    // reordering the records in place.
    const Particle* p = f.system.block.begin();
    EXPECT_EQ(p[0].position.z, -5.0f);  // farthest first
    EXPECT_EQ(p[2].position.z, -1.0f);
    // Turned over, the system's -z points back at the camera.
    bent::Mat4f flip = bent::Mat4f::identity;
    // Half a turn about x negates z, so the particles at -1 and -5 land at +1 and +5 in the world.
    // For a camera looking down -z the one at +1 is now the farther and must come first.
    flip.loadRotate(bent::Vec3f(1, 0, 0), 3.14159265f);
    f.system.setTransform(flip);
    f.advance(1);
    f.system.updateParticles();
    EXPECT_EQ(p[0].position.z, -1.0f);
    // The camera is a local declared after world and is destroyed before it, so its pointer must
    // leave the list first.
    world.cameras.cameras.clear();
}

struct ThingTest : ::testing::Test {
    ThingTest() {
        system = new mud::PSystem(&world.scheduler);
        system->init(100, 1);
        system->addComponent(&probe);
        thing.reset(new mud::ParticleThing(system));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    worldtest::TestWorld world;
    Probe probe;
    mud::PSystem* system;
    // Declared last, so it is destroyed first, while the scheduler and the probe that its system
    // points to still exist.
    std::unique_ptr<mud::ParticleThing> thing;
};

TEST_F(ThingTest, DefaultIntervalsEmitEveryFrameAndSimulateEverySecond) {
    frames(7);  // the first frame comes before the first run
    EXPECT_EQ(probe.emits, 6);
    // Six runs follow the first frame, and simulating on every second one gives 6 / 2 = 3.
    EXPECT_EQ(probe.moves, 3);
    EXPECT_EQ(thing->renderPassMask & (mud::RENDER_PASS_OPAQUE | mud::RENDER_PASS_TRANSPARENT),
              mud::RENDER_PASS_TRANSPARENT);
}

TEST_F(ThingTest, ALongerIntervalLetsTheTaskSleep) {
    frames(1);
    thing->unschedule();
    thing->updateCountdown = 3.0f;
    thing->setUpdateDelta(0.5f);
    EXPECT_EQ(thing->updateCountdown, 0.5f);
    // At 30 frames a second 0.5 s is 15 frames. The 0.4 s below is 12 frames and brings the
    // wake-up forward, while 0.9 s would be 27 and must not push it back.
    EXPECT_EQ(thing->getFrame(), world.scheduler.currentFrame + 15);
    // Already due sooner: left as it is.
    thing->setUpdateDelta(0.4f);
    EXPECT_EQ(thing->getFrame(), world.scheduler.currentFrame + 12);
    thing->setUpdateDelta(0.9f);
    EXPECT_EQ(thing->getFrame(), world.scheduler.currentFrame + 12);
    // An interval far past any frame count sleeps as long as it may.
    thing->unschedule();
    thing->setEmitDelta(1e30f);
    EXPECT_EQ(thing->getFrame(),
              world.scheduler.currentFrame + unsigned(mud::ParticleThing::kMaxSleepFrames));
}

TEST_F(ThingTest, BeyondItsDistanceItIsNotDrawnSoItFreezes) {
    thing->maxDistance = 10.0f;
    // One frame per simulation step, so that moves counts frames; the default interval would count
    // half of them.
    thing->setUpdateDelta(1.0f / 30.0f);
    for (int i = 0; i < 70; ++i) {
        world.frame();
        thing->renderAtDistance(mud::RENDER_PASS_TRANSPARENT, 11.0f);
    }
    EXPECT_EQ(probe.moves, gRenderUpdateCutoff + 1);
    thing->renderAtDistance(mud::RENDER_PASS_OPAQUE, 5.0f);  // wrong pass
    frames(1);
    EXPECT_EQ(probe.moves, gRenderUpdateCutoff + 1);
    // Only a draw that is both in the transparent pass and within maxDistance wakes the system.
    thing->renderAtDistance(mud::RENDER_PASS_TRANSPARENT, 5.0f);
    frames(1);
    EXPECT_EQ(probe.moves, gRenderUpdateCutoff + 2);
}

TEST_F(ThingTest, WithNoParticlesOnItsFirstRunIsItsLast) {
    bent::DebugOption option("no particles [on load]");
    option.getSharedOption()->set(1);
    frames(5);
    // The option is shared state, so it must be reset for later tests. The five frames after it
    // also show that clearing the option does not bring the thing back.
    option.getSharedOption()->set(0);
    frames(5);
    EXPECT_EQ(probe.emits, 0);
    EXPECT_FALSE(thing->isScheduled());
}

}  // namespace
