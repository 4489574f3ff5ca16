/*
 * Runs the one global targeter against a small test world and checks which thing it attacks, which
 * it offers for the action button, how long a lost target lingers and how claims on its settings
 * are undone. The fixture sets up features, node types, Lua and species, then stands a player at
 * (0, 0, 1). Tests place critters, slab platforms or a Mark around that player, step the targeter
 * by hand with tick(), and read its fields directly. Since the targeter is shared between tests,
 * the fixture's destructor clears its targets and code.
 */
#include "main/inventions/Targeter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/content/TandrelPlatformNode.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/hud/HUD_ActionItem.h"
#include "main/ui/hud/HUD_Character.h"
#include "mud/world/TestWorld.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"
#include "support/SlabPlatform.h"

namespace {

using bent::Vec3f;
using mud::PlatformNode;

// A thing that keeps the message types it is sent.
class Mark : public mud::Thing {
public:
    // The bounds are a cube 0.4 wide centred on the point, so a Mark at (0, 2, 1) spans y from 1.8
    // to 2.2. The features passed in are what make it a candidate, as it is no critter.
    Mark(const Vec3f& at, uint32_t f) {
        setFeatures(f);
        setBooBounds(bent::BoundingBox(at - Vec3f(0.2f, 0.2f, 0.2f), at + Vec3f(0.2f, 0.2f, 0.2f)));
    }
    // Repeats are kept and order is preserved, so a test can compare the whole sequence and notice
    // a message sent twice.
    void onMessage(const mud::Message& m) override { got.push_back(m.type); }
    std::vector<int> got;
};

class TargeterTest : public ::testing::Test {
protected:
    TargeterTest() {
        mud::featuresInit();
        game::customFeaturesInit();
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        game::critteranim::setupDefaultInfo();
        mud::initLua();
        // The script has to run before Species::init, and the player comes after both because
        // critter() looks its species up by name. The distances suit foes placed 2 units away:
        // "near" stops at 1, while "locker" reaches 4.
        EXPECT_EQ(mud::lua_dostring(g_LuaState, R"(
species = {
  kid = { baseCollisionRadius = 0.5 },
  foe = { baseCollisionRadius = 0.3 },
  near = { baseCollisionRadius = 0.3, targetDistance = 1 },
  shy = { baseCollisionRadius = 0.3, canBeTargeted = false },
  locker = { baseCollisionRadius = 0.3, lockOnDistance = 4 },
}
targeter = { TARGET_LAG_FRAMES = 3 }
)"),
                  0);
        game::Species::init();
        player = critter("kid", Vec3f(0, 0, 1));
        world.sim.playerCritter = player;
        t = game::Targeter::getGlobalTargeter();
        t->init(&world.scheduler, 5.0f);
    }
    // Order matters here: the targeter lets go of its targets before the critters and platforms
    // are destroyed, the graphs go before their resource bytes are unregistered, and species
    // outlive the critters made from them.
    ~TargeterTest() override {
        t->setScheduler(nullptr);
        t->attackTarget = nullptr;
        t->actionTarget = nullptr;
        t->actionCode = 0;
        t->lastValue = 0.0f;
        game::InGame_HUD::delete_Hud();
        for (game::Critter* c : critters) delete c;
        graphs.clear();
        for (auto& b : bytes) mud::NodeResourceCheck::noteUnloaded(b.data());
        game::Species::destroyAll();
        mud::closeLua();
    }
    // The fixture owns the result and deletes it at teardown. A test that deletes one early must
    // first take it out of `critters`, or it would be deleted twice.
    game::Critter* critter(const char* kind, const Vec3f& at) {
        game::CritterInit init;
        init.species = game::Species::byName(kind);
        init.position = at;
        critters.push_back(new game::Critter(init));
        return critters.back();
    }
    // A one-unit slab whose lower face sits at `at`, of the ground type.
    mud::Platform* platform(const Vec3f& at, const std::string& type,
                            std::vector<std::pair<std::string, float>> custom = {}) {
        SlabPlatformDesc slab;
        slab.at = at;
        slab.collision = slabSquare(0.0f, 0x8000);
        slab.name = "slab";
        slab.type = type;
        slab.touch = "player";
        slab.numeric = std::move(custom);
        // Growing the outer vector moves the inner ones without moving their heap buffers, so data
        // pointers registered for earlier platforms stay valid.
        bytes.push_back(slabPlatformGraph(slab));
        mud::NodeResourceCheck::noteLoaded(bytes.back().data(), bytes.back().size());
        graphs.emplace_back(new mud::NodeGraph(&world.scheduler, 4));
        EXPECT_TRUE(graphs.back()->init(twig::NodeGraphResource::at(bytes.back().data()), nullptr,
                                        twig::CellSet(), nullptr, &allocator));
        graphs.back()->updateTask();
        mud::Platform* made = graphs.back()->getNode(1)->isPlatformNode()->getPlatform();
        // As a connected "actionButton" output marks it.
        made->messageInterest |= mud::Thing::kWantsActionButton;
        return made;
    }
    // Taking the targeter off the scheduler and calling its update directly makes each call one
    // step, which lets tests count lag in ticks.
    void tick() {
        t->unschedule();
        t->updateTask();
    }

    worldtest::TestWorld world;
    bent::MallocAllocator allocator;
    // Declared before `graphs` so that it is destroyed after them, since each graph is initialised
    // from these buffers.
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<std::unique_ptr<mud::NodeGraph>> graphs;
    std::vector<game::Critter*> critters;
    game::Critter* player = nullptr;
    game::Targeter* t = nullptr;
};

TEST_F(TargeterTest, AttackTargetsByDistanceAngleAndKind) {
    struct Case {
        const char* what;
        const char* kind;
        Vec3f at;
        bool chosen;
    } cases[] = {
        {"ahead", "foe", Vec3f(0, 2, 1), true},
        {"behind", "foe", Vec3f(0, -2, 1), false},
        {"beside, outside the cone", "foe", Vec3f(2, 0.5f, 1), false},
        {"beyond its target distance", "near", Vec3f(0, 2, 1), false},
        {"not targetable", "shy", Vec3f(0, 2, 1), false},
        {"locked on from behind", "locker", Vec3f(0, -2, 1), true},
        {"too steep above", "foe", Vec3f(0, 1, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Critter* foe = critter(c.kind, c.at);
        tick();
        EXPECT_EQ(t->getAttackTargetAsCritter() == foe, c.chosen);
        EXPECT_EQ(t->actionCode, 0);
        // The critter was added last, so popping removes exactly this one before the delete. The
        // tick that follows must then find no target, which also leaves the next case a clean
        // start.
        critters.pop_back();
        delete foe;
        tick();
        EXPECT_EQ(t->attackTarget.get(), nullptr);
    }
    // Two at the same distance: the later in the query's order wins.
    game::Critter* a = critter("foe", Vec3f(-0.5f, 2, 1));
    game::Critter* b = critter("foe", Vec3f(0.5f, 2, 1));
    tick();
    // Both stand about 2.06 from the player, mirrored across its facing, so either one is
    // accepted.
    EXPECT_TRUE(t->attackTarget.get() == a || t->attackTarget.get() == b);
    // Without a player the tick changes nothing.
    mud::Thing* kept = t->attackTarget.get();
    world.sim.playerCritter = nullptr;
    tick();
    EXPECT_EQ(t->attackTarget.get(), kept);
}

// Choosing a target sends it type 31 once, and dropping it sends 32. Ticks that keep the same
// target send nothing.
TEST_F(TargeterTest, TargetsAreToldWhenTheyAreChosenAndDropped) {
    Mark mark(Vec3f(0, 2, 1), game::FEATURE_LOOK_AT_ME);
    tick();
    EXPECT_EQ(t->attackTarget.get(), &mark);
    EXPECT_EQ(mark.got, (std::vector<int>{31}));
    tick();
    EXPECT_EQ(mark.got.size(), 1u) << "kept: nothing more";
    // From y 20 the mark at y 2 is 18 away, beyond the detection range of 5.
    player->warp(Vec3f(0, 20, 1), bent::Quat4f(), nullptr);
    tick();
    EXPECT_EQ(t->attackTarget.get(), nullptr);
    EXPECT_EQ(mark.got, (std::vector<int>{31, 32}));
}

// The word before the first space decides: "door big" is a door, while " ladder" has an empty
// first word and counts as a plain platform. Custom values come ahead of the kind, and a
// tandrelPushable of 0 differs from none at all: with it, an enabled pickup classifies as nothing.
TEST_F(TargeterTest, PlatformsClassifyByMarkingsAndKind) {
    struct Case {
        const char* type;
        std::vector<std::pair<std::string, float>> custom;
        int code;
    } cases[] = {
        {"door big", {}, game::ACTION_DOOR},
        {"", {}, game::ACTION_PLATFORM},
        {" ladder", {}, game::ACTION_PLATFORM},
        {"ladder", {}, game::ACTION_LADDER},
        {"nosuchkind", {}, game::ACTION_NONE},
        {"a_kind_name_far_too_long_to_keep_whole", {}, game::ACTION_NONE},
        {"door", {{"tandrelPushable", 0}, {"tandrelPickupEnable", 1}}, game::ACTION_NONE},
        {"door", {{"tandrelPushable", 1}}, game::ACTION_PUSHABLE},
        {"door", {{"tandrelPickupEnable", 1}}, game::ACTION_PICKUP},
        {"door", {{"tandrelActionableByStilts", 1}}, game::ACTION_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        mud::Platform* p = platform(Vec3f(0, 2, 0.5f), c.type, c.custom);
        EXPECT_EQ(game::classifyThing(p).code, c.code);
    }
    EXPECT_EQ(game::classifyThing(nullptr).code, game::ACTION_NONE);
    // On stilts: only what stilts may act on, and no pushing.
    player->setFeatures(player->getFeatures() | game::FEATURE_QUESSA_STILTS);
    // The same marked door classified as nothing on foot, so the stilts mark works both ways: it
    // hides the door from a walking player and opens it to one on stilts.
    EXPECT_EQ(
        game::classifyThing(platform(Vec3f(0, 2, 0.5f), "door", {{"tandrelActionableByStilts", 1}}))
            .code,
        game::ACTION_DOOR);
    EXPECT_EQ(game::classifyThing(platform(Vec3f(0, 2, 0.5f), "door")).code, game::ACTION_NONE);
    EXPECT_EQ(
        game::classifyThing(platform(Vec3f(0, 2, 0.5f), "door", {{"tandrelPushable", 1}})).code,
        game::ACTION_NONE);
}

// The target pointer and the code part ways during the lag: the code drops to 0 on the first tick
// out of reach, while the pointer survives TARGET_LAG_FRAMES ticks, here 3, and clears on the
// fourth.
TEST_F(TargeterTest, ALostActionTargetIsKeptForTheLagWhileTheCodeReadsNone) {
    game::InGame_HUD::make_Hud();
    game::InGame_HUD::init_Hud();
    mud::Platform* door = platform(Vec3f(0, 1.5f, 0.5f), "door");
    tick();
    ASSERT_EQ(t->actionTarget.get(), door);
    EXPECT_EQ(t->actionCode, game::ACTION_DOOR);
    EXPECT_EQ(game::InGame_HUD::getGlobalInGameHUD()->actionButtonCode, game::ACTION_DOOR);
    // Out of reach: kept for three more ticks.
    player->warp(Vec3f(0, -10, 1), bent::Quat4f(), nullptr);
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_EQ(t->actionTarget.get(), door) << i;
        EXPECT_EQ(t->actionCode, 0);
    }
    tick();
    EXPECT_EQ(t->actionTarget.get(), nullptr);

    // The button reaches the target as the current player, with its edge.
    player->warp(Vec3f(0, 0, 1), bent::Quat4f(), nullptr);
    tick();
    ASSERT_EQ(t->getActionTarget(), door);
    game::HUD_ActionItem* button =
        game::InGame_HUD::getGlobalInGameHUD()->getCharacter()->getActionButton();
    ASSERT_NE(button, nullptr);
    // Input 8 is zeroed first, so the 1.0 read afterwards can only come from activateActionItem.
    button->setInput(8, 0.0f);
    t->activateActionItem(1.0f);
    EXPECT_EQ(button->getInput(8), 1.0f) << "the button's click trigger";
    // An attack target hides the action target but not its code.
    Mark mark(Vec3f(0, 1, 1), game::FEATURE_LOOK_AT_ME);
    tick();
    // getActionTarget gives null while there is an attack target, even though the HUD still shows
    // the door's code.
    EXPECT_EQ(t->getActionTarget(), nullptr);
    EXPECT_EQ(t->attackTarget.get(), &mark);
    EXPECT_EQ(game::InGame_HUD::getGlobalInGameHUD()->actionButtonCode, game::ACTION_DOOR);
    EXPECT_EQ(t->getClosestTarget(), &mark);
}

TEST_F(TargeterTest, TheRayMakesOnlyAttackableThingsTheAttackTarget) {
    mud::Platform* wall = platform(Vec3f(0, 3, 0.5f), "door");
    // Down onto the door's floor: the code, but no attack target.
    EXPECT_EQ(t->classifyRayTarget(Vec3f(0, 3, 3), Vec3f(0, 3, 0), player), game::ACTION_DOOR);
    EXPECT_EQ(t->attackTarget.get(), nullptr) << wall;
    game::Critter* foe = critter("foe", Vec3f(0, 1.5f, 1));
    // The ray runs along +y and meets the foe at y 1.5 before the door at y 3, so the foe decides
    // the code and becomes the attack target.
    EXPECT_EQ(t->classifyRayTarget(Vec3f(0, 0, 1), Vec3f(0, 5, 1), player), game::ACTION_ATTACK);
    EXPECT_EQ(t->attackTarget.get(), foe);
    // The next tick keeps it even out of reach; the one after re-targets.
    player->warp(Vec3f(0, -10, 1), bent::Quat4f(), nullptr);
    tick();
    // The foe is now 11.5 away, so an ordinary search would drop it. A target set by the ray is
    // held through one tick, and the second tick searches again.
    EXPECT_EQ(t->attackTarget.get(), foe);
    tick();
    EXPECT_EQ(t->attackTarget.get(), nullptr);
    EXPECT_EQ(t->classifyRayTarget(Vec3f(0, -10, 1), Vec3f(0, -20, 1), player), game::ACTION_NONE);
}

TEST_F(TargeterTest, OnlyTheClaimInForceGivesTheSettingsBack) {
    EXPECT_EQ(t->detectRange, 5.0f);
    const int inhaler = t->claimSettings(15.0f, 0.26f, 3.0f);
    // The bopper is made before the inhaler goes.
    const int bopper = t->claimSettings(3.0f, 1.05f, 0.0f);
    // The inhaler's claim has been superseded by the bopper's, so releasing it changes nothing.
    // Releasing the bopper's returns to the values from init, not to the inhaler's 15.
    t->releaseSettings(inhaler);
    EXPECT_EQ(t->detectRange, 3.0f);
    EXPECT_EQ(t->detectAngle, 1.05f);
    t->releaseSettings(bopper);
    EXPECT_EQ(t->detectRange, 5.0f);
    EXPECT_EQ(t->detectAngle, game::Targeter::kDefaultAngle);
    EXPECT_EQ(t->detectHeight, 0.0f);
    // The lag from the script is bounded.
    for (const char* lag : {"1e30", "-5", "0/0"}) {
        std::string s = std::string("targeter = { TARGET_LAG_FRAMES = ") + lag + " }";
        ASSERT_EQ(mud::lua_dostring(g_LuaState, s.c_str()), 0);
        // init reads the lag from the script again. The three values are too large for an int,
        // negative and not a number, and each must still end up between 0 and kMaxLag.
        t->init(&world.scheduler, 5.0f);
        EXPECT_GE(t->lagCount, 0);
        EXPECT_LE(t->lagCount, game::Targeter::kMaxLag);
    }
}

}  // namespace
