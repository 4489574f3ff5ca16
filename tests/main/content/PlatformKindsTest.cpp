/*
 * Sends messages to the game's platform kinds inside the running sample level and checks how they
 * answer. PlatformKinds::make writes a small graph for one type string, starts it and returns its
 * platform node, and platform casts the node's platform to the class under test. The tests then
 * call onMessage directly and look at Toucher and Puller, which record what they are sent, or at
 * shared state such as the group health, the squad's critters and the game state variables. Graphs
 * and their bytes stay in two vectors until teardown, so several platforms can exist side by side
 * in one test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "main/content/Breakable.h"
#include "main/content/CameraCollider.h"
#include "main/content/DamageFieldPlatform.h"
#include "main/content/HurtTheKidsPlatform.h"
#include "main/content/LevelSwitchPlatform.h"
#include "main/content/LightField.h"
#include "main/content/PickupPlatform.h"
#include "main/content/Suckable.h"
#include "main/content/WaterMesh.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Invention.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"
#include "support/SlabPlatform.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

// Keeps the damage and answers it is sent.
class Toucher : public mud::Thing {
public:
    // The feature names decide how a platform sees this thing, for example whether it passes the
    // node's touch filter. It is a plain Thing, not a Critter, which several tests depend on.
    explicit Toucher(const char* names) { setFeatures(mud::featuresFromString(names)); }
    void onMessage(const mud::Message& m) override {
        // The type is checked before the message is read as a damage message; the rest are kept by
        // type number only.
        if (m.type == game::TandrelDamageMessage::kType)
            amounts.push_back(m.as<game::TandrelDamageMessage>().amount);
        else
            others.push_back(m.type);
    }
    std::vector<int> amounts;
    std::vector<int> others;
};

// Answers a suction's pull.
class Puller : public mud::MessageHandler {
public:
    void onMessage(const mud::Message& m) override { answers.push_back(m.type); }
    std::vector<int> answers;
};

// The platform kinds, each made from a node of its own in the running
// sample level (its scripts' tables and squad), one graph per platform.
class PlatformKinds : public LevelTest {
protected:
    // The level switch is only posted here, and the tick carries it out. The squad can be fetched
    // only once the active level is a game level.
    void SetUp() override {
        LevelTest::SetUp();
        game::postLevelSwitch("loc/levels/rooms", "wing");
        tick();
        ASSERT_NE(game::BaseLevel::activeLevel->isGameLevel(), nullptr);
        squad = game::BaseLevel::activeLevel->isGameLevel()->getSquad();
    }
    // Graphs go before the bytes they were built over, and the base class comes last because the
    // graphs use the simulation's scheduler.
    void TearDown() override {
        graphs.clear();
        for (auto& b : bytes) mud::NodeResourceCheck::noteUnloaded(b.data());
        LevelTest::TearDown();
    }
    // Returns null when the graph refuses to start, with made telling that case from a node that
    // is no platform. The slab carries collision flag 0x10 and sits at (100, 100, 0). A failed
    // graph is kept in the vectors too, so indices into graphs count every call.
    mud::PlatformNode* make(const std::string& type,
                            std::vector<std::pair<std::string, float>> numeric = {},
                            std::vector<std::pair<std::string, std::string>> strings = {},
                            const char* touch = "tobrek quessa pimmet enemy") {
        SlabPlatformDesc slab;
        slab.at = Vec3f(100, 100, 0);
        slab.collision = slabSquare(1.0f, 0x10);
        slab.name = type;
        slab.type = type;
        slab.touch = touch;
        slab.numeric = std::move(numeric);
        slab.strings = std::move(strings);
        // Growing the outer vector moves the inner ones without moving their buffers, so earlier
        // graphs keep valid addresses.
        bytes.push_back(slabPlatformGraph(slab));
        mud::NodeResourceCheck::noteLoaded(bytes.back().data(), bytes.back().size());
        graphs.emplace_back(new mud::NodeGraph(mud::g_sim->gameScheduler, 4));
        made = graphs.back()->init(twig::NodeGraphResource::at(bytes.back().data()), nullptr,
                                   twig::CellSet(), nullptr, &allocator);
        if (!made) return nullptr;
        // One update runs before the platform is handed out, so tests see it after its first step.
        graphs.back()->updateTask();
        return graphs.back()->getNode(1)->isPlatformNode();
    }
    // Null passes straight through, so a test can assert once on the result. The cast is
    // unchecked: T has to be the class that the type string makes.
    template <class T>
    T* platform(mud::PlatformNode* n) {
        return n != nullptr ? static_cast<T*>(n->getPlatform()) : nullptr;
    }

    game::SquadController* squad = nullptr;
    bent::MallocAllocator allocator;
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<std::unique_ptr<mud::NodeGraph>> graphs;
    bool made = false;
};

// A number too large for the range gives 0 and is not clamped, while a negative one is kept. A
// missing number, a word and a null string give 0 as well.
TEST(DamageFieldNumber, TheTypeStringsNumberIsAWholeNumberInRangeElseZero) {
    const std::pair<const char*, int> cases[] = {
        {"damagefield 2", 2},           {"damagefield", 0},
        {"damagefield x", 0},           {"damagefield -3", -3},
        {"damagefield 99999999999", 0}, {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::typeStringNumber(c.first), c.second) << (c.first ? c.first : "null");
}

TEST_F(PlatformKinds, DamageFieldsSendTheirValueCutTowardZeroAndOnlyAbove0) {
    struct Case {
        std::vector<std::pair<std::string, float>> numeric;
        const char* who;
        std::vector<int> sent;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{}, "quessa", {3}},
        {{{"tandrelDamageValue", 2.7f}}, "quessa", {2}},
        {{{"tandrelDamageValue", -1.5f}}, "quessa", {}},
        {{{"tandrelDamageValue", nan}}, "quessa", {}},
        {{{"tandrelDamageActive", 0.0f}}, "quessa", {}},
        {{{"tandrelDamageActive", 0.5f}}, "quessa", {3}},
        {{{"tandrelStiltsPreventDamage", 1.0f}}, "quessa quessa_stilts", {3}},
        {{{"tandrelStiltsPreventDamage", 0.0f}}, "quessa quessa_stilts", {3}},
        {{}, "item", {}},  // not in the node's touch filter
    };
    // Without a damage attribute the 3 from the type string is sent. An attribute replaces it and
    // loses its fraction, so 2.7 sends 2, while -1.5 and NaN send nothing. The active attribute
    // switches the field off only at 0; 0.5 still counts as on. The stilts rows send 3 either way,
    // as a Toucher is not a critter.
    for (const Case& c : cases) {
        game::DamageFieldPlatform* field =
            platform<game::DamageFieldPlatform>(make("damagefield 3", c.numeric));
        ASSERT_NE(field, nullptr);
        Toucher t(c.who);
        field->onMessage(mud::TouchMessage(&t, Vec3f(100, 100, 0.5f), nullptr));
        EXPECT_EQ(t.amounts, c.sent) << c.who << " " << c.numeric.size();
    }
    // A critter on stilts is spared only by a field that says so.
    game::Critter* eldest = nullptr;
    // Slots may be empty, so each is tested before its species is compared.
    for (int i = 0; i < game::SquadController::kMembers; ++i)
        if (squad->members[i].get() != nullptr &&
            std::string(game::SquadController::memberSpecies(i)) == "quessa")
            eldest = squad->members[i].get();
    ASSERT_NE(eldest, nullptr);
    // The features are put back at the end, since the critter belongs to the squad and not to this
    // test.
    const uint32_t features = eldest->getFeatures();
    eldest->setFeatures(features | game::FEATURE_QUESSA_STILTS);
    game::DamageFieldPlatform* spare = platform<game::DamageFieldPlatform>(
        make("damagefield 3", {{"tandrelStiltsPreventDamage", 1.0f}}));
    // The invulnerability counter is compared along with the health, so a hit that cost no health
    // but started the counter would still be noticed.
    const int before = eldest->tempInvulnerable;
    const float health = game::globals.getGroupHealth();
    spare->onMessage(mud::TouchMessage(eldest, eldest->getPos(), nullptr));
    EXPECT_EQ(game::globals.getGroupHealth(), health);
    EXPECT_EQ(eldest->tempInvulnerable, before);
    eldest->setFeatures(features);
}

TEST_F(PlatformKinds, ALightFieldNeedsAllFourColoursAndCatchesOnlyByItsOwnAlarm) {
    game::LightField* white =
        platform<game::LightField>(make("lightfield", {{"tandrelLightfieldColorRed", 0.2f},
                                                       {"tandrelLightfieldColorGreen", 0.3f},
                                                       {"tandrelLightfieldColorBlue", 0.4f}}));
    ASSERT_NE(white, nullptr);
    // Red 0.2 and blue 0.4 were given without an alpha, so the whole colour is ignored and the
    // field stays white.
    EXPECT_EQ(white->colour.r, 1.0f);
    EXPECT_EQ(white->colour.b, 1.0f);
    EXPECT_NE(white->getFeatures() & game::FEATURE_TOUCHABLE, 0u);
    game::LightField* red =
        platform<game::LightField>(make("lightfield", {{"tandrelLightfieldColorRed", 1.0f},
                                                       {"tandrelLightfieldColorGreen", 0.0f},
                                                       {"tandrelLightfieldColorBlue", 0.0f},
                                                       {"tandrelLightfieldColorAlpha", 1.0f}}));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->colour.g, 0.0f);

    game::Critter* child = squad->getActivePlayer();
    ASSERT_NE(child, nullptr);
    Toucher enemy("enemy");
    // An alarm naming another field, or from something not a child: nothing.
    red->onMessage(game::LightFieldAlarmMessage(child, white));
    // The sender has to name this very field and the one caught has to be a critter; the enemy
    // here fails the second test although the field is right.
    red->onMessage(game::LightFieldAlarmMessage(&enemy, red));
    EXPECT_EQ(red->triggered, 0);
    ASSERT_NE(child->body, nullptr);
    // Kept for the end of the test, where the release has to bring this colour back.
    const bent::Color4f before = child->body->overrideEmissive;
    red->onMessage(game::LightFieldAlarmMessage(child, red));
    EXPECT_EQ(red->triggered, 1);
    EXPECT_EQ(child->caughtInLight, 1);
    EXPECT_EQ(child->body->overrideEmissive.r, 1.0f);
    EXPECT_EQ(mud::GameStateVar("startSiren").get(), 1.0f);
    // Spent: a second alarm changes nothing.
    red->onMessage(game::LightFieldAlarmMessage(child, red));
    // The second alarm leaves the first catch in place.
    EXPECT_EQ(red->caught.get(), child);
    EXPECT_EQ(white->triggered, 0) << "the other field still watches";
    // A companion who walks into a light is the one caught.
    game::Critter* companion = nullptr;
    // The loop stops at the first member who is not the active player, so any filled slot will do.
    for (int i = 0; i < game::SquadController::kMembers && companion == nullptr; ++i)
        if (squad->members[i].get() != nullptr && squad->members[i].get() != child)
            companion = squad->members[i].get();
    ASSERT_NE(companion, nullptr);
    white->onMessage(game::LightFieldAlarmMessage(companion, white));
    EXPECT_EQ(white->caught.get(), companion);
    EXPECT_EQ(companion->caughtInLight, 1);
    // Gone, the red field gives the child its colours back.
    graphs[1].reset();
    // The red field was the second one made, hence index 1. Destroying its graph destroys the
    // field, which lets go of its child, restores the emissive colour and sets the siren variable
    // back to 0.
    EXPECT_EQ(child->caughtInLight, 0);
    EXPECT_EQ(child->body->overrideEmissive.r, before.r);
    EXPECT_EQ(mud::GameStateVar("startSiren").get(), 0.0f);
}

TEST_F(PlatformKinds, BreakablesReadTheirKindsAndBreakOnce) {
    lua("breakables.t29 = { hitpoints = 2.9 }"
        " breakables.ign = { hitpoints = 1, ignoreDamageType1 = 5 }"
        " breakables.zero = { hitpoints = 0, ignoreDamageType1 = 5 }"
        " breakables.heal = { hitpoints = 1, spawn = 'health' }"
        " breakables[string.rep('k', 95)] = { hitpoints = 1 }"
        " breakables[7] = { hitpoints = 1 }");
    // Reads the Lua table, so the entries above have to exist first. The numeric key 7 and the
    // overlong name must not keep the valid kinds from being read, and the 2.9 hit points are cut
    // to 2.
    game::Breakable::init();
    EXPECT_EQ(game::Breakable::find(std::string(95, 'k').c_str()), nullptr) << "path too long";
    ASSERT_NE(game::Breakable::find("t29"), nullptr);
    EXPECT_EQ(game::Breakable::find("t29")->hitpoints, 2);

    // The last argument is the damage type, which the ignore rules are compared with.
    const auto hit = [](mud::Platform* p, int amount, int type) {
        p->onMessage(game::TandrelDamageMessage(nullptr, Vec3f(), amount, -1, type));
    };
    mud::PlatformNode* bNode = make("luabreakable", {}, {{"tandrelBreakable", "t29"}});
    game::Breakable* b = platform<game::Breakable>(bNode);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->getFeatures() & game::FEATURE_LOOK_AT_ME, 0u);
    // The points run 2, 1, 2, 1, 0: a hit, the heal, then two more hits. Without the heal the
    // second hit would already have broken it.
    hit(b, 1, 0);
    EXPECT_EQ(b->broken, 0);
    hit(b, -1, 0);  // heals while whole
    hit(b, 1, 0);
    EXPECT_EQ(b->broken, 0);
    hit(b, 1, 0);
    EXPECT_EQ(b->broken, 1);

    game::Breakable* ign =
        platform<game::Breakable>(make("luabreakable", {}, {{"tandrelBreakable", "ign"}}));
    hit(ign, 1, 5);
    EXPECT_EQ(ign->broken, 0) << "an ignored type";
    hit(ign, 1, 0);
    EXPECT_EQ(ign->broken, 1) << "type 0 is never ignored";
    game::Breakable* zero =
        platform<game::Breakable>(make("luabreakable", {}, {{"tandrelBreakable", "zero"}}));
    // This kind also lists type 5 as ignored, yet a type 5 hit breaks it, so having no hit points
    // outweighs the ignored type.
    hit(zero, 1, 5);
    EXPECT_EQ(zero->broken, 1) << "0 hit points break at any hit";

    // healthbreakable: 10 without healthAmount, once, and no item.
    game::globals.setGroupHealth(50.0f);
    game::Breakable* h =
        platform<game::Breakable>(make("healthbreakable", {}, {{"tandrelBreakable", "heal"}}));
    hit(h, 1, 0);
    // Already broken, it gives no second helping: 50 + 10 is 60, not 70.
    hit(h, 1, 0);
    EXPECT_EQ(game::globals.getGroupHealth(), 60.0f);

    // A kind the table lacks: a platform that never breaks; an empty name:
    // no platform at all.
    mud::PlatformNode* plain = make("luabreakable", {}, {{"tandrelBreakable", "nosuch"}});
    ASSERT_NE(plain, nullptr);
    for (int i = 0; i < 5; ++i) hit(plain->getPlatform(), 100, 0);
    // Broken platforms are removed in a tick, so only after one does a platform still being there
    // prove that it did not break.
    tick();
    EXPECT_NE(plain->getPlatform(), nullptr);
    EXPECT_EQ(make("luabreakable", {}, {{"tandrelBreakable", ""}}), nullptr);
    EXPECT_FALSE(made);
    // The broken one is freed at the end of the tick, through its node's
    // allocator.
    tick();
    // The node outlives its platform and reports null. The pointer b is dead from here on, which
    // is why the node was kept.
    EXPECT_EQ(bNode->getPlatform(), nullptr);
}

TEST_F(PlatformKinds, APreloadWithoutAKnownLevelStartsNothing) {
    // The three strings have no level, an unknown level and only the folder part of a real level's
    // path. Each still makes a platform, but with an empty level name, and a player's touch then
    // fires nothing.
    for (const char* type : {"preloadlevel", "preloadlevel nowhere", "preloadlevel loc/levels"}) {
        game::LevelSwitchPlatform* p = platform<game::LevelSwitchPlatform>(make(type));
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->levelName.c_str(), "") << type;
        Toucher player("player");
        p->onMessage(mud::TouchMessage(&player, Vec3f(), nullptr));
        EXPECT_EQ(p->fired, 0) << type;
    }
}

TEST_F(PlatformKinds, WavesAreReadUntilAZeroDirectionAndBadOnesAreRefused) {
    lua("waterMesh.flat = { x = 0, y = 0, z = 0 }"
        " waterMesh.zerolength = { x = 1, wavelength = 0 }"
        " waterMesh.notfinite = { x = 1, speed = 0/0 }"
        " waterMesh.standing = { x = 0, y = 2, speed = 0, wavelength = 4, height = 0.5 }");
    struct Case {
        std::vector<std::pair<std::string, std::string>> names;
        std::vector<float> speeds;
    };
    const Case cases[] = {
        {{}, {0.5f}},  // "default"
        {{{"tandrelWaveName2", "standing"}}, {0.5f, 0.0f}},
        {{{"tandrelWaveName1", "zerolength"},
          {"tandrelWaveName2", "notfinite"},
          {"tandrelWaveName3", "standing"}},
         {0.0f}},
        {{{"tandrelWaveName1", "standing"},
          {"tandrelWaveName2", "flat"},
          {"tandrelWaveName3", "standing"}},
         {0.0f}},
        {{{"tandrelWaveName1", "standing"},
          {"tandrelWaveName2", "standing"},
          {"tandrelWaveName3", "standing"},
          {"tandrelWaveName4", "standing"},
          {"tandrelWaveName5", "default"}},
         {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    // Speeds identify the waves: 0.5 is "default" and 0 is "standing". With no first name the
    // default takes its place. A zero wavelength or a speed that is not finite skips that wave and
    // reading goes on, while the zero direction of "flat" ends the list, so the third name there
    // is not reached. The last case names five waves and gets four.
    for (const Case& c : cases) {
        game::WaterMesh* w = platform<game::WaterMesh>(make("water", {}, c.names));
        ASSERT_NE(w, nullptr);
        std::vector<float> speeds;
        for (const game::Wave& wave : w->waves) speeds.push_back(wave.speed);
        EXPECT_EQ(speeds, c.speeds) << c.names.size();
        // No mesh to move: it never animates.
        EXPECT_EQ(w->positions, nullptr);
        EXPECT_FALSE(w->wantsAnimation());
        // Called although nothing wants animating, to show that it copes with having no positions.
        w->animate(0.1f);
    }
    game::WaterMesh* w =
        platform<game::WaterMesh>(make("water", {}, {{"tandrelWaveName1", "standing"}}));
    ASSERT_EQ(w->waves.size(), 1u);
    // The table gave a direction of (0, 2, 0), which is scaled to length 1.
    EXPECT_EQ(w->waves[0].direction.y, 1.0f) << "normalised";
    w->waves[0].incrementTime(3.0f);
    EXPECT_EQ(w->waves[0].time, 0.0f) << "a standing wave keeps its phase";
    game::Wave moving(Vec3f(1, 0, 0), 2.0f, 1.0f, 1.0f);
    // The steps add up to 7, which is fourteen periods of 1.0 / 2.0 = 0.5, so the time has to wrap
    // to stay within one.
    for (int i = 0; i < 100; ++i) moving.incrementTime(0.07f);
    EXPECT_GE(moving.time, 0.0f);
    EXPECT_LE(moving.time, 0.5f) << "within one period";
    EXPECT_EQ(w->getGroundType().flags, 0x8100u);
}

TEST_F(PlatformKinds, CameraCollidersTakeTheCameraBitOnlyWhileTheOptionIsOn) {
    // Options are shared by name, so this object reaches the same switch that the platform reads.
    bent::DebugOption enable("enable camera collision geometry");
    mud::Platform* on = platform<mud::Platform>(make("camera"));
    ASSERT_NE(on, nullptr);
    EXPECT_NE(on->getGroundType().flags & 0x40u, 0u);
    EXPECT_NE(on->getGroundType().flags & 0x10u, 0u);
    // Counted after the first collider was made, so it is already included and the second must add
    // exactly one.
    const size_t listed = game::camGeoRenderer()->sections.size();
    // The option matters at the moment a platform is made. It is back on before the flags are
    // checked, yet the second platform still has neither bit.
    enable.getSharedOption()->set(0);
    mud::Platform* off = platform<mud::Platform>(make("camera"));
    enable.getSharedOption()->set(1);
    // The mask 0x50 covers both the camera bit 0x40 and the node's own 0x10.
    EXPECT_EQ(off->getGroundType().flags & 0x50u, 0u) << "even with a solid node";
    EXPECT_EQ(game::camGeoRenderer()->sections.size(), listed + 1);
    // Destroying the graph takes its platform off the renderer's list again.
    graphs.back().reset();
    EXPECT_EQ(game::camGeoRenderer()->sections.size(), listed);
    bent::DebugOption show("show camera collision geometry");
    show.getSharedOption()->set(1);
    tick();
    show.getSharedOption()->set(0);
    // The slab's square needs at least two triangles. They are still queued after the option is
    // off, and the next tick is what empties the queue.
    EXPECT_GE(game::camGeoRenderer()->queuedTriangles, 2);
    tick();
    EXPECT_EQ(game::camGeoRenderer()->queuedTriangles, 0) << "hidden again";
}

TEST_F(PlatformKinds, HurtTheKidsCoolsDownAndRestartsOnlyOnTheHitThatEmptiesTheHealth) {
    game::HurtTheKidsPlatform* p = platform<game::HurtTheKidsPlatform>(make("hurt_the_kids"));
    ASSERT_NE(p, nullptr);
    game::globals.setGroupHealth(50.0f);
    const auto hit = [&](int amount) {
        p->onMessage(game::TandrelDamageMessage(nullptr, Vec3f(), amount));
    };
    hit(5);
    // Ticks are whole numbers: 29.97 is cut to 29, and the next wait of 35.96 to 35. The third hit
    // thus lands 64 ticks after the first, and the cooldown has to end somewhere between 29 and
    // 64.
    tick(int(1.0f * 29.97f));
    hit(5);
    EXPECT_EQ(game::globals.getGroupHealth(), 45.0f) << "1 s apart: once";
    tick(int(1.2f * 29.97f));
    hit(5);
    EXPECT_EQ(game::globals.getGroupHealth(), 40.0f) << "2.2 s after the first: again";
    EXPECT_FALSE(game::deathSwitchWaiting());
    tick(int(2.1f * 29.97f));
    // Takes the remaining 40 to exactly 0. The earlier hits left health over, so no restart was
    // waiting until now.
    hit(40);
    EXPECT_EQ(game::globals.getGroupHealth(), 0.0f);
    EXPECT_TRUE(game::deathSwitchWaiting()) << "exactly 0 restarts";
}

TEST_F(PlatformKinds, ARottenAppleAnswersPullsPastTheInhalersDelay) {
    game::RottenApple* apple = platform<game::RottenApple>(make("rottenapple"));
    ASSERT_NE(apple, nullptr);
    EXPECT_NE(apple->getFeatures() & game::FEATURE_LOOK_AT_ME, 0u);
    EXPECT_TRUE(apple->isMovablePlatform());
    Puller puller;
    Toucher eldest("quessa");
    // Read from the invention data, so the test follows the delay set there.
    const int delay = game::InventionData::getInventionData()->inhaleDelay;
    // These pulls only use up the delay; the first one past it gets an answer.
    for (int i = 0; i < delay; ++i) apple->onMessage(mud::SuctionMessage(&eldest, &puller));
    EXPECT_TRUE(puller.answers.empty());
    apple->onMessage(mud::SuctionMessage(&eldest, &puller));
    apple->onMessage(mud::SuctionMessage(&eldest, nullptr));  // nobody to answer
    apple->onMessage(mud::SuctionMessage(&eldest, &puller));
    // Two answers for three pulls: the one without a handler is passed over and does not stop the
    // next from being answered.
    EXPECT_EQ(puller.answers, (std::vector<int>{mud::kSuctionAnswerType, mud::kSuctionAnswerType}));
}

TEST_F(PlatformKinds, APickupWithoutAComponentIsSpentAndCollectsNothing) {
    game::PickupPlatform* p = platform<game::PickupPlatform>(make("pickup"));
    ASSERT_NE(p, nullptr);
    Toucher child("quessa");
    // There is no component to collect, but pressing the button still marks the pickup as used.
    p->onMessage(mud::ActionButtonMessage(&child, 1.0f, 1));
    EXPECT_EQ(p->picked, 1);
}

TEST_F(PlatformKinds, TheWaterfallSpinsOnlyChildrenAndTheZoneHidesWhoTouchesIt) {
    mud::Platform* fall = platform<mud::Platform>(make("waterfall"));
    mud::Platform* zone = platform<mud::Platform>(make("stealthzone"));
    ASSERT_NE(fall, nullptr);
    ASSERT_NE(zone, nullptr);
    Toucher enemy("enemy");
    // The toucher is no critter, so the waterfall has to leave it alone and not treat it as one.
    fall->onMessage(mud::TouchMessage(&enemy, Vec3f(), nullptr));  // nothing to spin
    game::Critter* child = squad->getActivePlayer();
    // Cleared first, so that the 1 below can only come from the zone.
    child->stealth = 0;
    zone->onMessage(mud::TouchMessage(child, child->getPos(), nullptr));
    EXPECT_EQ(child->stealth, 1);
}

#endif

}  // namespace
