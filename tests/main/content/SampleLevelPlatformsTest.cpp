#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LightNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "elem/rancid/lighting/Light.h"
#include "main/camera/PlayerCamera.h"
#include "main/content/Breakable.h"
#include "main/content/CameraCollider.h"
#include "main/content/LevelSwitchPlatform.h"
#include "main/content/LightField.h"
#include "main/content/WaterMesh.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Item.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
#include "main/shell/Globals.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"
#include "support/GoldenImage.h"
#include "support/WatcherCamera.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

// The platforms the sample level's players meet: the wing's hot floor,
// vases and pool, the hall's searchlight, stealth niche and pillars, and
// the end room's preload before the wing's door.
class SampleLevelPlatforms : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
        mud::GameStateVar::set("startSiren", 0.0f);
    }
    void enter(const char* locator) {
        game::postLevelSwitch("loc/levels/rooms", locator);
        tick();
        ASSERT_NE(level(), nullptr);
        squad = level()->getSquad();
        ASSERT_NE(squad, nullptr);
        // Hits count once the screen's fade-in, drawn with the frames, is over.
        frames(20);
    }
    static mud::Platform* platform(const char* name) {
        mud::Node* n = mud::g_sim->levelGraph->getNodeByName(name);
        mud::PlatformNode* p = n != nullptr ? n->isPlatformNode() : nullptr;
        return p != nullptr ? p->getPlatform() : nullptr;
    }
    mud::Cell* cellAt(const Vec3f& p) const {
        game::Critter* c = squad->getActivePlayer();
        mud::Cell* from = c != nullptr ? c->getThingCell() : nullptr;
        return from != nullptr ? from->getNextCell(c->getPos(), p) : nullptr;
    }
    // The active child stands at `at`, on the floor.
    void stand(const Vec3f& at) {
        game::Critter* c = squad->getActivePlayer();
        c->warp(at, mud::coords::orient(0.0f, 0.0f, 0.0f), cellAt(at));
    }
    void play(const char* child) {
        for (int i = 0;
             i < 3 &&
             std::strcmp(game::SquadController::memberSpecies(squad->getActiveIndex()), child) != 0;
             ++i) {
            tick(30);
            press(0, game::BUTTON_SWITCH_PLAYERS);
            tick();
            release(0, game::BUTTON_SWITCH_PLAYERS);
            tick();
        }
        ASSERT_STREQ(game::SquadController::memberSpecies(squad->getActiveIndex()), child);
    }
    static float siren() { return mud::GameStateVar("startSiren").get(); }

    game::SquadController* squad = nullptr;
};

// The searchlight's beam and its spot light, where they stand now (x).
struct Searchlight {
    float beam, lamp;
};

class SweepingSearchlight : public SampleLevelPlatforms {
protected:
    static constexpr float kHome = -4.2f;   // the beam's middle by the west wall
    static constexpr float kReach = 1.8f;   // how far east it sweeps
    static constexpr float kPeriod = 8.0f;  // seconds there and back
    Searchlight now() {
        Searchlight s{};
        mud::Platform* beam = platform("lightfield");
        mud::Node* lamp = mud::g_sim->levelGraph->getNodeByName("searchlight");
        mud::LightNode* l = lamp != nullptr ? lamp->isLightNode() : nullptr;
        EXPECT_NE(beam, nullptr);
        EXPECT_TRUE(l != nullptr && l->light != nullptr);
        if (beam != nullptr) s.beam = beam->xform.getTranslation().x;
        if (l != nullptr && l->light != nullptr) s.lamp = l->light->position.x;
        return s;
    }
    int period() const { return int(std::lround(kPeriod * mud::g_updateTicksPerSecond)); }
    // Ticks until the beam stands at the wall again; the ticks taken.
    int home() {
        for (int i = 0; i <= period(); ++i) {
            if (now().beam < kHome + 1e-4f) return i;
            tick();
        }
        return -1;
    }
};

TEST_F(SampleLevelPlatforms, TheHotFloorHurtsAChildStandingOnItOncePerInvulnerableSpell) {
    enter("wing");
    const float full = game::globals.getGroupHealth();
    stand(Vec3f(18.0f, 23.0f, 0.5f));
    tick(2);
    EXPECT_EQ(game::globals.getGroupHealth(), full - 1.0f) << "the field's 1 at the first touch";
    // The child's invulnerability after a hit (3 s) filters the touches of
    // every frame between.
    tick(int(2.5f * 29.97f));
    EXPECT_EQ(game::globals.getGroupHealth(), full - 1.0f);
    tick(int(1.0f * 29.97f));
    EXPECT_EQ(game::globals.getGroupHealth(), full - 2.0f);
    // Off the field, no more.
    stand(Vec3f(18.0f, 20.0f, 0.5f));
    tick(int(4.0f * 29.97f));
    EXPECT_EQ(game::globals.getGroupHealth(), full - 2.0f);
}

TEST_F(SweepingSearchlight, TheSearchlightCatchesTheEldestAndRaisesTheSiren) {
    enter("hall");
    play("quessa");
    game::Critter* eldest = squad->getActivePlayer();
    mud::Platform* light = platform("lightfield");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(siren(), 0.0f);
    ASSERT_GE(home(), 0);
    stand(Vec3f(-3.9f, 13.0f, 0.95f));
    for (int i = 0; i < 5 && siren() == 0.0f; ++i) tick();
    EXPECT_EQ(siren(), 1.0f);
    EXPECT_EQ(eldest->caughtInLight, 1);
    ASSERT_NE(eldest->body, nullptr);
    EXPECT_FLOAT_EQ(eldest->body->overrideEmissive.b, 0.4f) << "drawn in the light's colour";
    EXPECT_EQ(static_cast<game::LightField*>(light)->caught.get(), eldest);
}

TEST_F(SweepingSearchlight, TheBeamAndItsLampSweepFromTheWallAndBack) {
    enter("hall");
    ASSERT_GE(home(), 0) << "the beam never comes back to the wall";
    float lo = 100.0f, hi = -100.0f;
    int farthest = 0;
    for (int i = 0; i < period(); ++i) {
        const Searchlight s = now();
        EXPECT_NEAR(s.lamp, s.beam, 1e-4f) << "the lamp moves with its beam";
        if (s.beam > hi) hi = s.beam, farthest = i;
        lo = std::min(lo, s.beam);
        tick();
    }
    EXPECT_NEAR(lo, kHome, 0.005f);
    EXPECT_NEAR(hi, kHome + kReach, 0.005f);
    EXPECT_NEAR(farthest, period() / 2, 1) << "out and back at one pace";
    EXPECT_NEAR(now().beam, kHome, 0.005f) << "one sweep a period";
    // Its east edge keeps off the way through the hall's doorways.
    EXPECT_LT(hi + 0.8f, -1.5f);
}

// A child who stands still in the beam's way is safe while the beam is at
// the wall and caught when it reaches her: shown at both times.
TEST_F(SweepingSearchlight, TheBeamCatchesAChildStandingInItsWay) {
    enter("hall");
    play("quessa");
    quiet({"thrower", "tobrek", "pimmet"});
    game::Critter* eldest = squad->getActivePlayer();
    ASSERT_GE(home(), 0);
    stand(Vec3f(-2.6f, 13.0f, 0.95f));
    const Vec3f eye(3.0f, 10.6f, 3.0f), at(-3.0f, 13.5f, 0.8f);
    Watcher watcher(eye, at, cellAt(eye));
    watcher.activate();
    frames(3);
    EXPECT_EQ(siren(), 0.0f) << "the beam is at the wall";
    EXPECT_TRUE(shown("searchlight_wall"));
    int ticks = 3;
    while (siren() == 0.0f && ticks < period()) {
        frames(1);
        ++ticks;
    }
    ASSERT_EQ(siren(), 1.0f) << "never caught";
    EXPECT_EQ(eldest->caughtInLight, 1);
    // Caught as the beam's east edge (0.8 from its middle) reaches her.
    const float edge = now().beam + 0.8f;
    EXPECT_GT(edge, -2.6f - 0.6f);
    EXPECT_LT(edge, -2.6f + 0.1f);
    EXPECT_LT(ticks, period() / 2) << "on its way out";
    EXPECT_TRUE(shown("searchlight_caught"));
}

// The niche by the wall stays where it is while the beam sweeps over it and
// away: a whole sweep and the child inside is never caught.
TEST_F(SweepingSearchlight, TheStealthNicheHidesTheEldestFromTheSearchlight) {
    enter("hall");
    play("quessa");
    // The companions wait where they are, out of the beam's way.
    quiet({"thrower", "tobrek", "pimmet"});
    game::Critter* eldest = squad->getActivePlayer();
    ASSERT_GE(home(), 0);
    stand(Vec3f(-4.75f, 13.0f, 0.95f));
    tick(period() + 10);
    EXPECT_EQ(siren(), 0.0f);
    EXPECT_EQ(eldest->caughtInLight, 0);
    // Out of the niche, by the wall, the beam's next pass catches her.
    stand(Vec3f(-3.7f, 13.0f, 0.95f));
    for (int i = 0; i < period() && siren() == 0.0f; ++i) tick();
    EXPECT_EQ(siren(), 1.0f);
    EXPECT_EQ(eldest->caughtInLight, 1);
}

TEST_F(SampleLevelPlatforms, TheVaseBreaksOnceAndDropsHealthAndTheHealthVaseHealsOnce) {
    enter("wing");
    mud::Platform* vase = platform("luabreakable");
    mud::Platform* healthVase = platform("healthbreakable");
    ASSERT_NE(vase, nullptr);
    ASSERT_NE(healthVase, nullptr);
    const Vec3f at = vase->xform.getTranslation();
    const auto items = [&] {
        bent::StackArray<mud::Thing*> found;
        mud::g_sim->thingTree->find(bent::BoundingBox(at - Vec3f(1, 1, 1), at + Vec3f(1, 1, 2)),
                                    found);
        int n = 0;
        for (mud::Thing* t : found)
            if ((t->getFeatures() & game::FEATURE_ITEM) != 0 &&
                static_cast<game::Item*>(t)->name == "health")
                ++n;
        return n;
    };
    ASSERT_EQ(items(), 0);
    // Two hits in one tick: one break, one item.
    vase->onMessage(game::TandrelDamageMessage(nullptr, at, 1));
    vase->onMessage(game::TandrelDamageMessage(nullptr, at, 1));
    EXPECT_EQ(static_cast<game::Breakable*>(vase)->broken, 1);
    EXPECT_EQ(items(), 1);

    game::globals.setGroupHealth(game::globals.maxHealth - 20.0f);
    healthVase->onMessage(game::TandrelDamageMessage(nullptr, at, 1));
    healthVase->onMessage(game::TandrelDamageMessage(nullptr, at, 1));
    EXPECT_EQ(game::globals.getGroupHealth(), game::globals.maxHealth - 10.0f);
    tick(2);
    EXPECT_EQ(platform("luabreakable"), nullptr) << "gone at the end of the tick";
    EXPECT_EQ(platform("healthbreakable"), nullptr);
    EXPECT_EQ(items(), 1);
}

TEST_F(SampleLevelPlatforms, ThePoolsSurfaceMovesWhileSeen) {
    enter("wing");
    auto* pool = static_cast<game::WaterMesh*>(platform("water"));
    ASSERT_NE(pool, nullptr);
    ASSERT_GT(pool->vertexCount(), 0);
    ASSERT_EQ(pool->waves.size(), 2u) << "pool and poolcross";
    const Vec3f eye(30.0f, 25.0f, 1.2f), at(34.0f, 29.75f, 0.4f);
    Watcher watcher(eye, at, cellAt(eye));
    watcher.activate();
    frames(20);
    const int probe = pool->vertexCount() / 2;
    const float z0 = pool->vertexAt(probe).position.z;
    EXPECT_TRUE(shown("water_pool_a"));
    frames(8);
    const float z1 = pool->vertexAt(probe).position.z;
    EXPECT_NE(z0, z1);
    EXPECT_NEAR(z1, pool->rest[probe].position.z, 0.081f) << "within the two waves' heights";
    EXPECT_TRUE(shown("water_pool_b"));
    // Turned away, it keeps its shape while the clocks run on.
    watcher.warp(eye, mud::coords::orient(eye - at, 0.0f), cellAt(eye));
    frames(3);
    const float away = pool->vertexAt(probe).position.z;
    const float clock = pool->waves[0].time;
    frames(5);
    EXPECT_EQ(pool->vertexAt(probe).position.z, away);
    EXPECT_NE(pool->waves[0].time, clock);
}

// One animated frame lifts every vertex of the pool by the sum of its
// waves at its rest place (to the sine table's interpolation), and the
// vertices sharing a place alike.
TEST_F(SampleLevelPlatforms, EachVertexOfThePoolRisesByItsWaves) {
    enter("wing");
    auto* pool = static_cast<game::WaterMesh*>(platform("water"));
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->waves.size(), 2u);
    ASSERT_EQ(pool->pointOf.size(), size_t(pool->vertexCount()));
    EXPECT_EQ(pool->points.size(), 13u * 13u) << "a 12 x 12 grid's corners";
    const std::vector<game::Wave> before = pool->waves;
    pool->animate(0.1f);
    float worst = 0.0f;
    for (int i = 0; i < pool->vertexCount(); ++i) {
        const Vec3f at = pool->quantised[size_t(i)] + pool->localOffset;
        float z = pool->quantised[size_t(i)].z;
        for (const game::Wave& w : before)
            z += w.height * std::sin(6.2831853f * ((at.x * w.direction.x + at.y * w.direction.y +
                                                    at.z * w.direction.z) *
                                                       w.inverseWavelength +
                                                   w.time * w.frequency));
        worst = std::max(worst, std::fabs(pool->vertexAt(i).position.z - z));
        const game::WaterMesh::Point& p = pool->points[pool->pointOf[size_t(i)]];
        EXPECT_EQ(p.position, pool->quantised[size_t(i)]);
    }
    EXPECT_LT(worst, 0.002f);
    EXPECT_NE(pool->waves[0].time, before[0].time) << "the clocks ran on";
}

// The eldest on her stilts steps from the floor into the pool: her stilts
// ripple the water where they meet it (the ripple effect's rings).
TEST_F(SampleLevelPlatforms, AStepIntoThePoolOnStiltsRipplesIt) {
    enter("wing");
    play("quessa");
    game::Inventory::getGlobalInventory()->acquireItem("boots");
    stand(Vec3f(29.8f, 29.75f, 0.5f));
    tick(10);
    press(0, game::BUTTON_STILTS);
    tick();
    release(0, game::BUTTON_STILTS);
    tick(40);
    game::Critter* eldest = squad->getActivePlayer();
    ASSERT_NE(eldest->getFeatures() & game::FEATURE_QUESSA_STILTS, 0u) << "up on her stilts";
    // The ripples playing and where the latest lies.
    Vec3f ring;
    const auto ripples = [&ring] {
        int n = 0;
        for (mud::EffectGraph* g : mud::g_sim->liveEffectGraphs) {
            mud::Node* r = g->isDone() ? nullptr : g->getNodeByName("ring");
            mud::DagNode* d = r != nullptr ? r->isDagNode() : nullptr;
            if (d == nullptr) continue;
            ring = d->getParentWorldTransform().getTranslation();
            ++n;
        }
        return n;
    };
    ASSERT_EQ(ripples(), 0) << "on the floor";
    // Looking east, so that the stick's forward is east.
    const Vec3f eye(27.0f, 29.75f, 2.8f), at(33.0f, 29.75f, 0.3f);
    Watcher watcher(eye, at, cellAt(eye));
    watcher.activate();
    // Steps east, into the water and on to the middle of the pool.
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 1.0f);
    int seen = 0, ticks = 0;
    for (; eldest->getPos().x < 33.0f && ticks < 150; ++ticks) {
        frames(1);
        seen = std::max(seen, ripples());
    }
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    EXPECT_LT(ticks, 150) << "she never got in";
    ASSERT_GT(seen, 0) << "no ripple";
    // The ripple of a later step, on the water (x 31..37, y 26.75..32.75,
    // 0.3 up, the stilts' tips a little below), where a stilt met it.
    for (int i = 0; i < 60 && (ripples() == 0 || ring.x < 32.0f); ++i) frames(1);
    ASSERT_GT(ripples(), 0);
    EXPECT_GT(ring.x, 32.0f);
    EXPECT_LT(ring.x, 37.0f);
    EXPECT_GT(ring.y, 26.75f);
    EXPECT_LT(ring.y, 32.75f);
    EXPECT_NEAR(ring.z, 0.3f, 0.15f);
    frames(10);
    EXPECT_TRUE(shown("pool_ripple"));
}

TEST_F(SampleLevelPlatforms, TheCameraMeetsThePillarsCameraGeometry) {
    enter("hall");
    mud::Platform* east = platform("camera pillar east");
    ASSERT_NE(east, nullptr);
    // Across the hall through the east pillar at x 3.9..4.5, y 17.2..17.8.
    const Vec3f from(0.0f, 17.5f, 2.0f), to(4.8f, 17.5f, 2.0f);
    mud::SimCollisionResult hit;
    ASSERT_TRUE(mud::g_sim->thingTree->collideSegment(nullptr, from, to,
                                                      game::PlayerCamera::kCollisionMask, &hit));
    EXPECT_EQ(hit.thing, east);
    EXPECT_NEAR(hit.point.x, 3.9f, 1e-3f);
    EXPECT_NE(east->getGroundType().flags & game::CameraCollider::kCameraCollisionBit, 0u);
    ASSERT_NE(game::camGeoRenderer(), nullptr);
    EXPECT_GE(game::camGeoRenderer()->sections.size(), 2u);
    // Shown for debugging: both pillars' boxes, twelve triangles each, in
    // translucent red over the scene.
    bent::DebugOption show("show camera collision geometry");
    const Vec3f eye(-1.0f, 13.5f, 2.5f), at(4.2f, 17.5f, 1.5f);
    Watcher watcher(eye, at, cellAt(eye));
    watcher.activate();
    show.getSharedOption()->set(1);
    frames(2);
    EXPECT_EQ(rancid::getQueuedDebugTriangleCount(), 24);
    EXPECT_TRUE(shown("camera_geometry_shown"));
    show.getSharedOption()->set(0);
    frames(2);
    EXPECT_EQ(rancid::getQueuedDebugTriangleCount(), 0);
}

TEST_F(SampleLevelPlatforms, ThePreloadStartsWhenThePlayerTouchesItOnly) {
    enter("end");
    auto* preload =
        static_cast<game::LevelSwitchPlatform*>(platform("preloadlevel loc/levels/rooms"));
    ASSERT_NE(preload, nullptr);
    EXPECT_STREQ(preload->levelName.c_str(), "loc/levels/rooms");
    // A companion's touch starts nothing.
    game::Critter* companion = nullptr;
    for (int i = 0; i < game::SquadController::kMembers && companion == nullptr; ++i) {
        game::Critter* c = squad->members[i].get();
        if (c != nullptr && c != squad->getActivePlayer()) companion = c;
    }
    ASSERT_NE(companion, nullptr);
    ASSERT_EQ(companion->getFeatures() & mud::kPlayerFeature, 0u);
    preload->onMessage(mud::TouchMessage(companion, companion->getPos(), nullptr));
    EXPECT_EQ(preload->fired, 0);
    stand(Vec3f(4.2f, 22.75f, 0.95f));
    tick(3);
    EXPECT_EQ(preload->fired, 1);
}

#endif

}  // namespace
