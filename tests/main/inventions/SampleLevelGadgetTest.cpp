#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/camera/FirstPersonCamera.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/DamageMessageMission.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/inventions/Bopper.h"
#include "main/inventions/BouncingBarrel.h"
#include "main/inventions/Inhalable.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/Targeter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
#include "main/shell/Globals.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"
#include "support/GoldenImage.h"
#include "support/SlabPlatform.h"
#include "support/WatcherCamera.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

constexpr float kNorth = 0.0f;
constexpr float kEast = -1.5707964f;

// What reached a critter as damage.
struct Hit {
    game::Critter* who;
    mud::Thing* from;
    int amount;
};
std::vector<Hit> hits;

// The enemy kit's reaction, noting each hit.
void noteDamage(game::AIDispatch* d, const mud::Message& m) {
    if (m.type == game::TandrelDamageMessage::kType && d->getCritter() != nullptr)
        hits.push_back({d->getCritter(), m.sender, m.as<game::TandrelDamageMessage>().amount});
    game::henchmenMessageHandler(d, m);
}

// The children's gadgets used through their own controls on the sample
// level, from its end room (x -5..5, y 0.5..29.5 in the engine's axes)
// where the grumbler patrols its beat from (-3, 27.5) to (3, 27.5); the
// tests hold it at the west end, off its beat.
class SampleLevelGadgets : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        for (const char* n :
             {"inhaler_equipped", "inhaler_allowed", "popper_equipped", "popper_allowed",
              "bopper_equipped", "bopper_allowed", "goFirstPerson", "collectSnakes"})
            mud::GameStateVar::set(n, 0.0f);
        hits.clear();
        game::AIDispatch::registerMessageMissionFactory("message", noteDamage);
        game::AIDispatch::registerMessageMissionFactory("henchman_message", noteDamage);
    }
    void TearDown() override {
        graphs.clear();
        for (auto& b : bytes) mud::NodeResourceCheck::noteUnloaded(b.data());
        game::AIDispatch::registerMessageMissionFactory("message", game::knockbackHandler);
        game::AIDispatch::registerMessageMissionFactory("henchman_message",
                                                        game::henchmenMessageHandler);
        mud::GameStateVar::set("goFirstPerson", 0.0f);
        LevelTest::TearDown();
    }
    static int port() {
        return game::getGameControllerIndex() >= 0 ? game::getGameControllerIndex() : 0;
    }
    static void tap(int button) {
        press(port(), button);
        tick();
        release(port(), button);
    }
    // The end room with its grumbler standing at its post.
    void enterEndRoom() {
        game::postLevelSwitch("loc/levels/rooms", "end");
        tick();
        ASSERT_NE(level(), nullptr);
        squad = level()->getSquad();
        ASSERT_NE(squad, nullptr);
        for (int i = 0; i < 240 && grumbler() == nullptr; ++i) tick();
        ASSERT_NE(grumbler(), nullptr) << "the generator makes one";
        // A target that stands at the west end of its beat, facing west:
        // its patrol and attack end and it idles there.
        auto* behaviour = static_cast<game::AIDispatch*>(grumbler()->control);
        behaviour->killOtherThreads();
        game::Critter* g = grumbler();
        g->warp(Vec3f(-3.0f, 27.5f, g->getPos().z), mud::coords::orient(1.5707964f, 0.0f, 0.0f),
                g->getThingCell());
        behaviour->spawnMissions("idle");
        // The room's cannon, the hall's thrower and the cellar's spitting
        // lizard stand idle: their shots would count among the projectiles.
        quiet({"cannon", "thrower", "lizard"});
        // As long as its walk to that end took: the squad settles in.
        tick(200);
        // Those that woke meanwhile start their scripts again.
        quiet({"cannon", "thrower", "lizard"});
    }
    static game::Critter* grumbler() {
        bent::StackArray<mud::Thing*> found;
        mud::g_sim->thingTree->find(bent::BoundingBox(Vec3f(-6, 0, -3), Vec3f(6, 31, 6)), found);
        for (mud::Thing* t : found) {
            game::Critter* c = t->isCritter();
            if (c != nullptr && c->species != nullptr &&
                std::strcmp(c->species->name.c_str(), "grumbler") == 0)
                return c;
        }
        return nullptr;
    }
    // The level's cell that holds the point, walked from the active child's
    // (the straight line must not meet a wall).
    mud::Cell* cellAt(const Vec3f& p) const {
        game::Critter* c = squad->getActivePlayer();
        mud::Cell* from = c != nullptr ? c->getThingCell() : nullptr;
        return from != nullptr ? from->getNextCell(c->getPos(), p) : nullptr;
    }

    // The switch button until that child is the one played.
    void play(int index) {
        for (int i = 0; i < 3 && squad->getActiveIndex() != index; ++i) {
            tick(30);
            tap(game::BUTTON_SWITCH_PLAYERS);
            tick();
        }
        ASSERT_EQ(squad->getActiveIndex(), index);
    }
    // The active child stands at `at`, facing `heading`, on the floor.
    void stand(const Vec3f& at, float heading) {
        game::Critter* c = squad->getActivePlayer();
        c->warp(at, mud::coords::orient(heading, 0.0f, 0.0f), cellAt(at));
        tick(5);
    }
    // Ticks until the targeter aims at the grumbler (at most n).
    bool aimAtGrumbler(int n = 60) {
        for (int i = 0; i < n; ++i) {
            if (game::Targeter::getGlobalTargeter()->attackTarget.get() == grumbler()) return true;
            tick();
        }
        return false;
    }
    game::Invention* held() const { return squad->getActivePlayer()->getInvention(); }
    // The gadget equipped and allowed, with the given child playing.
    void equip(const char* gadget, int child) {
        mud::GameStateVar::set((std::string(gadget) + "_equipped").c_str(), 1.0f);
        mud::GameStateVar::set((std::string(gadget) + "_allowed").c_str(), 1.0f);
        play(child);
    }
    // Whether the active child has the gadget out within a second.
    bool takesOut(const char* gadget) {
        for (int i = 0; i < 30 && !named(held(), gadget); ++i) tick();
        return named(held(), gadget);
    }
    static bool named(const game::Invention* i, const char* name) {
        return i != nullptr && std::strcmp(i->getName(), name) == 0;
    }

    // A 1-unit box platform standing at `at`, inhalable as `kind` (or not
    // marked), in a graph of its own.
    mud::PlatformNode* inhalable(const Vec3f& at, const char* kind) {
        SlabPlatformDesc slab;
        slab.at = at;
        slab.collision = slabSquare(1.0f, 0x10);
        slab.name = "crate";
        slab.type = "tandrel_inhalable crate";
        if (kind != nullptr) slab.strings.push_back({"tandrelInhalable", kind});
        bytes.push_back(slabPlatformGraph(slab));
        mud::NodeResourceCheck::noteLoaded(bytes.back().data(), bytes.back().size());
        graphs.emplace_back(new mud::NodeGraph(mud::g_sim->gameScheduler, 4));
        EXPECT_TRUE(graphs.back()->init(twig::NodeGraphResource::at(bytes.back().data()), nullptr,
                                        twig::CellSet(), nullptr, &allocator));
        graphs.back()->updateTask();
        return graphs.back()->getNode(1)->isPlatformNode();
    }

    game::SquadController* squad = nullptr;
    bent::MallocAllocator allocator;
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<std::unique_ptr<mud::NodeGraph>> graphs;
};

// The eldest takes out the inhaler once it is equipped; the attack button
// turns her spine to the grumbler and fires an apple that flies to it and
// hurts it, once; the next press waits for the refire time.
TEST_F(SampleLevelGadgets, TheEldestsAppleFliesToTheGrumblerAndHurtsIt) {
    enterEndRoom();
    equip("inhaler", 2);
    stand(Vec3f(-3, 21, 0.5f), kNorth);
    ASSERT_TRUE(takesOut("inhaler"));
    ASSERT_TRUE(aimAtGrumbler());
    game::Critter* target = grumbler();
    const int shotsBefore = game::Projectile::liveCount();

    // Watched from behind her left shoulder, inside the end room (the hall's wall would
    // stand between).
    const Vec3f eye(-4.6f, 20.3f, 3.2f);
    Watcher watcher(eye, Vec3f(-3, 24.5f, 1.0f), cellAt(eye));
    watcher.activate();
    frames(10);
    tap(game::BUTTON_ATTACK);
    int flying = 0, hitAt = -1;
    for (int i = 0; i < 90 && hitAt < 0; ++i) {
        frames(1);
        if (game::Projectile::liveCount() > shotsBefore) ++flying;
        if (!hits.empty()) hitAt = i;
    }
    frames(2);
    EXPECT_TRUE(shown("gadget_apple_hit"));
    EXPECT_GT(flying, 3) << "the apple flies a while over six units";
    ASSERT_GE(hitAt, 0) << "the apple hits the grumbler";
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].who, target);
    EXPECT_EQ(hits[0].amount, 1) << "the apple's damage";
    EXPECT_EQ(hits[0].from, squad->getActivePlayer());
    tick();
    EXPECT_EQ(game::Projectile::liveCount(), shotsBefore) << "the apple is gone at its hit";
    EXPECT_EQ(target->invulnerable, 1) << "the grumbler winces";

    // A second press at once waits for the refire time.
    tap(game::BUTTON_ATTACK);
    tick(5);
    EXPECT_EQ(game::Projectile::liveCount(), shotsBefore);
}

// The middle child's bopper swings on the attack button and hits the
// grumbler in front of him once per swing.
TEST_F(SampleLevelGadgets, TheMiddleChildsBopperHitsTheGrumblerOncePerSwing) {
    enterEndRoom();
    equip("bopper", 1);
    ASSERT_TRUE(takesOut("bopper"));
    game::Critter* target = grumbler();
    const Vec3f g = target->getPos();
    stand(Vec3f(g.x, g.y - 1.0f, 0.5f), kNorth);
    ASSERT_TRUE(aimAtGrumbler());
    const Vec3f eye = g + Vec3f(2.5f, -3.0f, 1.2f);
    Watcher watcher(eye, g + Vec3f(0, -0.5f, 0), cellAt(eye));
    watcher.activate();
    frames(10);
    tap(game::BUTTON_ATTACK);
    auto* bopper = static_cast<game::Bopper*>(held());
    bool listed = false;
    int shownAt = -1;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        for (const auto& w : bopper->hitList)
            if (w.get() == target) listed = true;
        if (listed && shownAt < 0) shownAt = i;
        if (shownAt >= 0 && i == shownAt + 1) {
            EXPECT_TRUE(shown("gadget_bopper_hit"));
        }
    }
    EXPECT_TRUE(listed);
    ASSERT_EQ(hits.size(), 1u) << "one hit for one swing";
    EXPECT_EQ(hits[0].who, target);
    EXPECT_EQ(hits[0].amount, 1) << "the bopper's damage";
}

// The eldest's popper, equipped instead of the inhaler, fires a peppermint
// at the grumbler on the attack button and may fire again at once.
TEST_F(SampleLevelGadgets, TheEldestsPopperFiresAPeppermintAtTheGrumbler) {
    enterEndRoom();
    equip("popper", 2);
    stand(Vec3f(-3, 21, 0.5f), kNorth);
    ASSERT_TRUE(takesOut("popper"));
    ASSERT_TRUE(aimAtGrumbler());
    game::Critter* target = grumbler();
    const int shotsBefore = game::Projectile::liveCount();
    tap(game::BUTTON_ATTACK);
    int flying = 0;
    for (int i = 0; i < 90 && hits.empty(); ++i) {
        tick();
        if (game::Projectile::liveCount() > shotsBefore) ++flying;
    }
    EXPECT_GT(flying, 3);
    ASSERT_EQ(hits.size(), 1u) << "the peppermint hits the grumbler";
    EXPECT_EQ(hits[0].who, target);
    EXPECT_TRUE(held()->canActivate()) << "the popper may always fire";
}

// In first person the middle child's ocular casts its beam from his eyes
// along the reticle: the shoot button strikes the grumbler ahead, the
// view is the first-person camera's, and the beam refires after a quarter
// of the inhaler's time.
TEST_F(SampleLevelGadgets, TheOcularsBeamStrikesTheGrumblerFromTheFirstPersonView) {
    enterEndRoom();
    play(1);
    game::Critter* middle = squad->getActivePlayer();
    const Vec3f g = grumbler()->getPos();
    stand(Vec3f(g.x, g.y - 5.0f, 0.5f), kNorth);
    // What the inventory's choice does: the ocular in his hand.
    middle->activateInvention("ocular");
    ASSERT_TRUE(named(held(), "ocular"));
    tap(game::BUTTON_SHOOT);
    tick(2);
    EXPECT_TRUE(hits.empty()) << "outside first person the ocular does nothing";

    mud::GameStateVar::set("goFirstPerson", 1.0f);
    frames(10);
    mud::Camera* view = mud::g_sim->cameraStack->getActiveCamera();
    ASSERT_NE(view, nullptr);
    game::FirstPersonCamera* fp = view->isFirstPersonCamera();
    ASSERT_NE(fp, nullptr) << "the first-person view is on top";
    EXPECT_EQ(middle->visible, 0) << "his own body is hidden from his eyes";
    const Vec3f eye = fp->getEyePos();
    EXPECT_NEAR(eye.x, middle->getPos().x, 0.5f);
    EXPECT_GT(eye.z, middle->getPos().z) << "the eye sits above his middle";

    tap(game::BUTTON_SHOOT);
    frames(3);
    EXPECT_TRUE(shown("gadget_ocular_view"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].who, grumbler());
    EXPECT_EQ(hits[0].from, middle);
    tap(game::BUTTON_SHOOT);
    tick();
    EXPECT_EQ(hits.size(), 1u) << "within the refire time";
    EXPECT_FALSE(held()->canActivate());
    tick(8);
    EXPECT_TRUE(held()->canActivate()) << "a quarter second later";
    mud::GameStateVar::set("goFirstPerson", -1.0f);
    tick(5);
    EXPECT_EQ(middle->visible, 1);
}

// A barrel dropped over the wing's hall floor bounces lower each time and
// comes to rest on it, facing the way it last moved and with a finite
// turn; one rolled west along the hall breaks on the wall at its end.
TEST_F(SampleLevelGadgets, ABarrelBouncesToRestOnTheWingsFloor) {
    game::postLevelSwitch("loc/levels/rooms", "wing");
    tick(2);
    ASSERT_NE(level(), nullptr);
    squad = level()->getSquad();
    lua("projectiles.barrel_test = { damage = 1, size = 0.5, collisionRadius = 0.4 }");
    game::ProjectileData::init();
    game::ProjectileData* kind = game::ProjectileData::find("barrel_test");
    ASSERT_NE(kind, nullptr);
    mud::Cell* cell = cellAt(Vec3f(12, 26.5f, 1.0f));
    const int before = game::Projectile::liveCount();
    auto alive = [&] { return game::Projectile::liveCount() > before; };
    auto* barrel = game::makeBouncingBarrel(Vec3f(12, 26.5f, 3.0f), cell, Vec3f(0, 0, 0),
                                            Vec3f(0, 0, 0), nullptr, 0.0f);
    barrel->initWithEffectHandle(nullptr, kind, 3, 0);
    std::vector<float> tops;
    float prevV = 0.0f;
    int bounces = 0;
    for (int i = 0; i < 300 && alive(); ++i) {
        tick();
        if (!alive()) break;
        const float v = barrel->velocity.z;
        if (prevV < 0.0f && v > 0.0f) ++bounces;
        if (prevV > 0.0f && v <= 0.0f) tops.push_back(barrel->position.z);
        prevV = v;
    }
    ASSERT_TRUE(alive()) << "a floor does not break it";
    EXPECT_GE(bounces, 3);
    ASSERT_GE(tops.size(), 3u);
    EXPECT_GT(tops[0], tops[1]);
    EXPECT_GT(tops[1], tops[2]) << "each bounce lower";
    EXPECT_NEAR(barrel->position.z, 0.4f, 0.1f) << "at rest on the floor";
    EXPECT_FLOAT_EQ(barrel->position.x, 12.0f);
    EXPECT_FLOAT_EQ(barrel->position.y, 26.5f);
    bent::Mat4f m;
    barrel->calcMatrix(&m, barrel->velocity);
    barrel->updateEffectOrigin();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(m.m[r][k]));

    auto* rolled = game::makeBouncingBarrel(Vec3f(12, 26.5f, 0.5f), cell, Vec3f(-8, 0, 0),
                                            Vec3f(0, 0, 0), nullptr, 4.0f);
    rolled->initWithEffectHandle(nullptr, kind, 3, 0);
    int ticks = 0;
    while (game::Projectile::liveCount() > before + 1 && ticks < 300) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(game::Projectile::liveCount(), before + 1) << "broken on a wall, the other rests";
    EXPECT_LT(ticks, 60);
}

// A platform built in code in the wing, marked inhalable with the disc's
// "apple" kind: the eldest's inhaler draws it in (as the inhaler's action
// does), the targeter no longer offers it, it vanishes once drawn in, and
// the apples it held are fired by the next exhales, one each. A platform
// without the mark, or naming no kind, gives nothing.
TEST_F(SampleLevelGadgets, TheInhalerDrawsInAnInhalablePlatformWhichVanishes) {
    game::postLevelSwitch("loc/levels/rooms", "wing");
    tick();
    ASSERT_NE(level(), nullptr);
    squad = level()->getSquad();
    equip("inhaler", 2);
    stand(Vec3f(8, 26.5f, 0.5f), kEast);
    ASSERT_TRUE(takesOut("inhaler"));
    auto* inhaler = static_cast<game::Inhaler*>(held());

    struct Case {
        const char* kind;
        bool drawn;
    };
    const Case cases[] = {{nullptr, false}, {"no_such_kind", false}, {"apple", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind != nullptr ? c.kind : "unmarked");
        mud::PlatformNode* node = inhalable(Vec3f(10, 26.5f, 0), c.kind);
        mud::Platform* slab = node->getPlatform();
        ASSERT_NE(slab, nullptr);
        EXPECT_EQ((slab->getFeatures() & game::FEATURE_INHALABLE) != 0, c.kind != nullptr);
        inhaler->inhale(slab);
        for (int i = 0; i < 90 && inhaler->inhalable == nullptr; ++i) tick();
        EXPECT_EQ(inhaler->inhalable != nullptr, c.drawn);
        float* a = node->getAttrs(nullptr);
        EXPECT_EQ(a[mud::PlatformNode::GAME_VISIBLE], c.drawn ? 0.0f : 1.0f);
        EXPECT_EQ(a[mud::PlatformNode::GAME_SOLID], c.drawn ? 0.0f : 1.0f);
        if (c.drawn) {
            EXPECT_EQ(slab->getFeatures() & game::FEATURE_INHALABLE, 0u) << "drawn in once";
        }
    }
    game::AmmoInhalable* apples = inhaler->inhalable->isAmmoInhalable();
    ASSERT_NE(apples, nullptr);
    EXPECT_EQ(apples->ammoCount, 5) << "the disc's apple kind";
    tick(40);
    const int before = game::Projectile::liveCount();
    inhaler->activate();
    tick();
    EXPECT_EQ(apples->ammoCount, 4);
    EXPECT_EQ(game::Projectile::liveCount(), before + 1) << "an apple from the supply";
}

// The wing's crate of apples: the eldest walks up to it, the targeter
// offers it to be inhaled, the inhaler draws it in and the crate vanishes:
// hidden, no longer solid, never offered again.
TEST_F(SampleLevelGadgets, TheWingsAppleCrateIsOfferedDrawnInAndVanishes) {
    game::postLevelSwitch("loc/levels/rooms", "wing");
    tick();
    ASSERT_NE(level(), nullptr);
    squad = level()->getSquad();
    equip("inhaler", 2);
    ASSERT_NE(mud::g_sim->levelGraph, nullptr);
    mud::Node* found = mud::g_sim->levelGraph->getNodeByName("tandrel_inhalable apples");
    ASSERT_NE(found, nullptr);
    mud::PlatformNode* crate = found->isPlatformNode();
    ASSERT_NE(crate, nullptr);
    mud::Platform* slab = crate->getPlatform();
    ASSERT_NE(slab, nullptr);
    EXPECT_NE(slab->getFeatures() & game::FEATURE_INHALABLE, 0u);

    // From the hall, walking east with the stick towards the crate at x 32.
    stand(Vec3f(29.5f, 27.5f, 0.5f), kEast);
    ASSERT_TRUE(takesOut("inhaler"));
    game::Targeter* targeter = game::Targeter::getGlobalTargeter();
    bent::sControllers[port()].mainStick = bent::Vec2f(1.0f, 0.0f);
    int offered = -1;
    for (int i = 0; i < 60 && offered < 0; ++i) {
        tick();
        if (targeter->getActionTarget() == slab) offered = i;
    }
    bent::sControllers[port()].mainStick = bent::Vec2f(0.0f, 0.0f);
    ASSERT_GE(offered, 0) << "the crate is offered";
    EXPECT_EQ(targeter->actionCode, game::ACTION_INHALABLE);

    // Drawn by the platform itself: seen from the hall's far side.
    const Vec3f eye(27.0f, 25.6f, 2.5f), at(32.5f, 27.5f, 0.5f);
    Watcher watcher(eye, at, cellAt(eye));
    watcher.activate();
    frames(20);  // the screen's fade-in, drawn with the frames, is over
    EXPECT_TRUE(shown("gadget_crate_before"));
    const reswrite::Picture before = screen();
    mud::SimCollisionResult hit;
    const Vec3f across0(32.5f, 26.5f, 0.5f), across1(32.5f, 28.5f, 0.5f);
    EXPECT_TRUE(mud::g_sim->thingTree->collideSegment(nullptr, across0, across1, 0x10, &hit));
    EXPECT_EQ(hit.thing, slab) << "solid while it stands";

    auto* inhaler = static_cast<game::Inhaler*>(held());
    inhaler->inhale(targeter->getActionTarget());
    for (int i = 0; i < 90 && inhaler->inhalable == nullptr; ++i) tick();
    ASSERT_NE(inhaler->inhalable, nullptr);
    ASSERT_NE(inhaler->inhalable->isAmmoInhalable(), nullptr);
    EXPECT_EQ(inhaler->inhalable->isAmmoInhalable()->ammoCount, 5);
    float* a = crate->getAttrs(nullptr);
    EXPECT_EQ(a[mud::PlatformNode::GAME_VISIBLE], 0.0f);
    EXPECT_EQ(a[mud::PlatformNode::GAME_SOLID], 0.0f);
    tick(5);
    EXPECT_NE(targeter->getActionTarget(), slab) << "never offered again";
    frames(2);
    EXPECT_TRUE(shown("gadget_crate_after"));
    const reswrite::Picture after = screen();
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    // The crate's middle on the screen shows the wall behind it now.
    const size_t middle = size_t(after.height / 2) * size_t(after.width) + size_t(after.width / 2);
    EXPECT_NE(after.rgba[middle], before.rgba[middle]) << "the crate is gone from the picture";
    mud::SimCollisionResult through;
    const bool blocked =
        mud::g_sim->thingTree->collideSegment(nullptr, across0, across1, 0x10, &through);
    EXPECT_FALSE(blocked && through.thing == slab) << "no longer solid";
}

// The wing's boots, by its doorway: before them R does nothing; the eldest
// faces them, the targeter offers them to be picked up, the action button
// takes them (they vanish and are never offered again) and R then puts her
// stilts on.
TEST_F(SampleLevelGadgets, TheEldestPicksUpTheWingsBootsAndRThenRaisesHerStilts) {
    game::postLevelSwitch("loc/levels/rooms", "wing");
    tick();
    ASSERT_NE(level(), nullptr);
    squad = level()->getSquad();
    play(2);
    game::Inventory* inventory = game::Inventory::getGlobalInventory();
    ASSERT_EQ(inventory->getItemQuantity("boots"), 0);
    mud::Node* found = mud::g_sim->levelGraph->getNodeByName("pickup boots");
    ASSERT_NE(found, nullptr);
    mud::PlatformNode* boots = found->isPlatformNode();
    ASSERT_NE(boots, nullptr);
    mud::Platform* slab = boots->getPlatform();
    ASSERT_NE(slab, nullptr);
    game::Critter* eldest = squad->getActivePlayer();
    auto raised = [&] {
        for (int i = 0; i < 60; ++i) {
            if ((eldest->getFeatures() & game::FEATURE_QUESSA_STILTS) != 0) return true;
            tick();
        }
        return false;
    };
    stand(Vec3f(7.9f, 21.5f, 0.5f), kEast);
    tap(game::BUTTON_STILTS);
    EXPECT_FALSE(raised()) << "no stilts without the boots";

    game::Targeter* targeter = game::Targeter::getGlobalTargeter();
    stand(Vec3f(7.9f, 21.5f, 0.5f), kEast);
    for (int i = 0; i < 30 && targeter->getActionTarget() != slab; ++i) tick();
    ASSERT_EQ(targeter->getActionTarget(), slab) << "the boots are offered";
    EXPECT_EQ(targeter->actionCode, game::ACTION_PICKUP);
    tap(game::BUTTON_ACTION);
    tick(5);
    EXPECT_EQ(inventory->getItemQuantity("boots"), 1);
    const float* a = boots->getAttrs(nullptr);
    EXPECT_EQ(a[mud::PlatformNode::GAME_VISIBLE], 0.0f);
    EXPECT_EQ(a[mud::PlatformNode::GAME_SOLID], 0.0f);
    tick(10);
    EXPECT_NE(targeter->getActionTarget(), slab) << "never offered again";
    tap(game::BUTTON_ACTION);
    tick(5);
    EXPECT_EQ(inventory->getComponentQuantity("boots"), 1) << "taken once";

    tap(game::BUTTON_STILTS);
    EXPECT_TRUE(raised()) << "up on the stilts";
    inventory->reset();
    mud::GameStateVar::set("boots", 0.0f);
}
#endif

}  // namespace
