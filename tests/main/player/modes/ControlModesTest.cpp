/*
 * Checks how a dispatch moves a critter: reading the stick, walking, falling, and a companion
 * following the player over a navigation mesh. The fixtures build on each other, from a flat floor
 * to an L or a U of walkable ground and then to markers loaded from a node graph. Party ties a
 * player, a companion and its FollowPlayerMission together; a test updates the dispatch in a loop
 * and judges by positions, animation ids and followState. Some tests change values shared by the
 * whole process, such as the tick length or disableFollowing, and set these back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../../critters/CritterWorld.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/script/LuaState.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/content/TandrelLocatorNode.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnimIds.h"
#include "main/nav/NavTestSupport.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/Path.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"
#include "main/player/modes/GroundControlBase.h"
#include "reswrite/NodeWriter.h"

namespace {

using bent::Vec3f;

// The expected numbers below come from here: half the height is 0.25 times 2, so a standing
// child's centre is at z 0.5, and the stick asks for parts of walkSpeed 2 and runSpeed 6.
constexpr const char* kSpecies =
    "species = { kid = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
    " walkSpeed = 2, runSpeed = 6 } }";

// The base is never made by itself: a mode that only walks.
struct WalkMode : game::GroundControlBase {
    using GroundControlBase::GroundControlBase;
    // Does nothing, as the tests call readStickState and handleWalk themselves to step the walking
    // by hand.
    bent::DispatchResult update() override { return bent::DISPATCH_YIELD; }
};

// A flat floor of 10 x 10 units at z = 0 with one child on a dispatch.
class ControlModes : public CritterWorld {
protected:
    ControlModes() {
        level({quad(Vec3f(-50, -50, 0), Vec3f(50, -50, 0), Vec3f(50, 50, 0), Vec3f(-50, 50, 0))});
        kid = species(kSpecies, "kid");
    }
    // Puts the critter on the dispatch as well as returning it. Call it before making a mode on d
    // or updating d, as the modes reach their critter through the dispatch.
    game::Critter* child(const Vec3f& at, game::PlayerDispatch& d) {
        game::Critter* c = make(kid, at);
        d.critter = c;
        return c;
    }
    game::Species* kid = nullptr;
};

// The share of the gap closed is dt times rate, held between 0 and 1. With 0.25 and 1 a gap of 2
// closes by 0.5; with 1 and 3 the share would be 3 but is cut to 1, so the result is the target
// itself; a zero or negative dt moves nothing.
TEST(ControlModeSoftMove, ClosesItsShareOfTheGapWithoutOvershooting) {
    struct Case {
        Vec3f from, to;
        float dt, rate;
        Vec3f want;
    } cases[] = {
        {Vec3f(1, 1, 1), Vec3f(1, 1, 1), 0.5f, 1.0f, Vec3f(1, 1, 1)},
        {Vec3f(0, 0, 0), Vec3f(2, 0, 0), 0.25f, 1.0f, Vec3f(0.5f, 0, 0)},
        {Vec3f(0, 0, 0), Vec3f(2, 0, 0), 1.0f, 3.0f, Vec3f(2, 0, 0)},
        {Vec3f(0, 0, 0), Vec3f(2, 0, 0), 0.0f, 6.0f, Vec3f(0, 0, 0)},
        {Vec3f(0, 0, 0), Vec3f(2, 0, 0), -1.0f, 6.0f, Vec3f(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const Vec3f got = game::ControlMode::softMove(c.from, c.to, c.dt, c.rate);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f);
        EXPECT_NEAR(got.y, c.want.y, 1e-5f);
    }
}

TEST_F(ControlModes, TheStickAsksForWalkAndRunSpeedsAndADiagonalNoMore) {
    game::PlayerDispatch d;
    child(Vec3f(5, 5, 0.5f), d);
    WalkMode mode(&d);
    // A push of 0.1 asks for no speed, 0.2 for three quarters of the walk (1.5), 0.5 for three
    // quarters of the run (4.5) and 1 for the full run. The diagonal is about 1.41 long and still
    // gets 6.
    struct Case {
        float x, y, speed;
    } cases[] = {
        {0.1f, 0, 0}, {0.2f, 0, 0.75f * 2}, {0.5f, 0, 0.75f * 6}, {1, 0, 6}, {1, 1, 6},
    };
    for (const Case& c : cases) {
        d.controller.mainStick = bent::Vec2f(c.x, c.y);
        mode.readStickState();
        EXPECT_NEAR(mode.desiredSpeed, c.speed, 1e-4f) << c.x << "," << c.y;
    }
    // A small push still turns the child.
    d.desiredHeading = 1.0f;
    d.controller.mainStick = bent::Vec2f(0.1f, 0);
    mode.readStickState();
    EXPECT_NE(d.desiredHeading, 1.0f);
}

// The left foot's mark is at 0.1 of the cycle and the right foot's at 0.6. A mark counts when a
// step arrives on it (0.05 to 0.1) and not when a step leaves it (0.1 to 0.2), so it can't count
// twice. From 0.5 to 0.4 the phase wraps through nearly the whole cycle and passes both.
TEST(GroundControlFootsteps, APhaseCountsOnceAcrossAWrap) {
    struct Case {
        float prev, now;
        bool left, right;
    } cases[] = {
        {0.95f, 0.05f, false, false}, {0.55f, 0.65f, false, true}, {0.05f, 0.1f, true, false},
        {0.1f, 0.2f, false, false},   {0.9f, 0.15f, true, false},  {0.5f, 0.4f, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::GroundControlBase::phaseCrossed(c.prev, c.now, 0.1f), c.left)
            << c.prev << " -> " << c.now;
        EXPECT_EQ(game::GroundControlBase::phaseCrossed(c.prev, c.now, 0.6f), c.right)
            << c.prev << " -> " << c.now;
    }
}

TEST_F(ControlModes, WalkingEasesTowardTheStickAndStopsOnRelease) {
    game::PlayerDispatch d;
    game::Critter* c = child(Vec3f(5, 5, 0.5f), d);
    WalkMode mode(&d);
    d.controller.mainStick = bent::Vec2f(0, 1);
    for (int i = 0; i < 60; ++i) {
        // The stick is read first because it sets the desired speed that handleWalk then eases the
        // velocity toward.
        mode.readStickState();
        mode.handleWalk();
    }
    const float h = std::sqrt(d.velocity.x * d.velocity.x + d.velocity.y * d.velocity.y);
    EXPECT_NEAR(h, 6.0f, 0.05f);
    EXPECT_NEAR(c->getPos().z, 0.5f, 0.05f);  // on the floor, at its half height
    d.controller.mainStick = bent::Vec2f(0, 0);
    int ticks = 0;
    // The loop ends only when the velocity is exactly zero. More than 3 ticks shows that the child
    // slows down gradually, and fewer than 60 shows that the easing does reach zero instead of
    // shrinking without end.
    for (; ticks < 60 && d.velocity.lengthSquared() > 0.0f; ++ticks) {
        mode.readStickState();
        mode.handleWalk();
    }
    EXPECT_GT(ticks, 3);
    EXPECT_LT(ticks, 60);
}

TEST_F(ControlModes, AConveyorCarriesOnlyTheTickItIsFoundIn) {
    game::PlayerDispatch d;
    game::Critter* c = child(Vec3f(5, 5, 0.5f), d);
    WalkMode mode(&d);
    // The push moves the child without entering its velocity. Thirty ticks at 3 units a second
    // carry it from x 5 to about 8 while velocity.x stays near 0; added to the velocity, the push
    // would grow with each tick.
    d.groundType.push = Vec3f(3, 0, 0);
    for (int i = 0; i < 30; ++i) mode.handleWalk();
    EXPECT_LT(std::fabs(d.velocity.x), 0.1f);  // not piled up
    EXPECT_GT(c->getPos().x, 7.5f);            // about 3 units a second for a second
    EXPECT_LT(c->getPos().x, 8.5f);
}

TEST_F(ControlModes, AFallLandsOnTheFloorAndBadGlobalsGiveDefaults) {
    // A negative height, a NaN and a negative blend are set before the fall mode is made, since
    // making it reads them. The limits fall back to 100 and the blend to 0.
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "FALL_DEATH_HEIGHT = -1 FALL_DEATH_VELOCITY = 0/0"
                                " touchdownAnimBlend = -3"),
              0);
    game::PlayerDispatch d;
    game::Critter* c = child(Vec3f(5, 5, 4), d);
    game::FallMode* fall = game::fallMode(&d, true);
    EXPECT_FLOAT_EQ(fall->fallDeathHeight, 100.0f);
    EXPECT_FLOAT_EQ(fall->fallDeathVelocity, 100.0f);
    EXPECT_FLOAT_EQ(fall->touchdownBlend, 0.0f);
    EXPECT_FLOAT_EQ(fall->startHeight, 4.0f);
    int ticks = 0;
    while (d.dispatcher.currentThread == nullptr && ticks < 100) {
        d.update();
        ++ticks;
        // The child rests with its centre at 0.5, so 0.51 counts as down. The five updates after
        // the loop leave time for the landing to settle.
        if (c->getPos().z <= 0.51f) break;
    }
    for (int i = 0; i < 5; ++i) d.update();
    EXPECT_NEAR(c->getPos().z, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(d.velocity.z, 0.0f);
    EXPECT_EQ(c->getAnimId(), game::anims::JUMPLAND);
    // The Lua state is shared with the other tests, so the bad values are taken out again.
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "FALL_DEATH_HEIGHT = nil FALL_DEATH_VELOCITY = nil"
                                " touchdownAnimBlend = nil"),
              0);
}

TEST_F(ControlModes, ALandingAtTheDeathLimitsDoesNotKill) {
    game::PlayerDispatch d;
    game::Critter* c = child(Vec3f(5, 5, 0.5f), d);
    // From 100.5 to the child's 0.5 is a drop of exactly 100, at a speed of exactly 100: both are
    // at the default limits and neither is past them. The second case is far past both, but the
    // fall isn't lethal.
    struct Case {
        bool lethal;
        float startHeight, vz;
    } cases[] = {{true, 100.5f, -100.0f}, {false, 5000.0f, -5000.0f}};
    for (const Case& k : cases) {
        game::FallMode fall(&d);
        fall.lethal = k.lethal;
        fall.startHeight = k.startHeight;
        d.velocity = Vec3f(0, 0, k.vz);
        EXPECT_FALSE(fall.probeKilledByFall());
    }
    (void)c;
}

// An L of ground: a corridor along x (y 0 .. 1) and one up y (x 7 .. 8).
class Companions : public ControlModes {
protected:
    Companions() : mesh(ground()) {}
    // Only the mesh has the L shape. The base's flat floor still lies under the inside of the
    // bend, so what keeps a companion off the short cut is navigation and not a gap in the ground.
    static navtest::Ground ground() {
        navtest::Ground g;
        g.row(0, 8, 0);
        for (int y = 1; y < 8; ++y) g.square(7, y);
        return g;
    }
    // Asks for navigation, which the critters from child() don't, so that this one can be placed
    // on the mesh and follow paths. The caller gets a bare pointer.
    game::Critter* walker(const Vec3f& at) {
        game::CritterInit init;
        init.species = kid;
        init.position = at;
        init.wantNavigation = 1;
        init.navMask = 1;
        return new game::Critter(init);
    }
    // A player and a companion on a dispatch that follows it.
    struct Party {
        // The order matters: the dispatch gets its critter before the mission is made on it, and
        // the mission gets its target before it is spawned. Party has no destructor of its own, so
        // a test that builds one for each case deletes both critters itself.
        Party(Companions& world, const Vec3f& playerAt, const Vec3f& companionAt)
            : player(world.walker(playerAt)), companion(world.walker(companionAt)) {
            d.critter = companion;
            follow = new game::FollowPlayerMission(&d);
            follow->setTarget(player, Vec3f());
            d.spawn(follow);
        }
        game::Critter* player;
        game::PlayerDispatch d;
        game::Critter* companion;
        game::FollowPlayerMission* follow;
    };
    navtest::MeshFixture mesh;
};

TEST_F(Companions, ACompanionGoesRoundTheCornerAndStopsAtItsDistance) {
    Party p(*this, Vec3f(7.5f, 7.5f, 0.5f), Vec3f(0.5f, 0.5f, 0.5f));
    bool usedPath = false;
    for (int i = 0; i < 300; ++i) {
        p.d.update();
        // pathMode can be off again by the end, so its use is noted while the companion is under
        // way.
        usedPath = usedPath || p.follow->pathMode;
        ASSERT_TRUE(std::isfinite(p.companion->getPos().x) &&
                    std::isfinite(p.companion->getPos().y));
    }
    EXPECT_TRUE(usedPath);
    const float dist = bent::distance(p.companion->getPos(), p.player->getPos());
    // It stops once within 2 of the point DIST_MAX out.
    EXPECT_GT(dist, game::FOLLOW_CONST::DIST_MAX - 0.5f);
    EXPECT_LE(dist, game::FOLLOW_CONST::DIST_MAX + 2.0f);
    EXPECT_GT(p.companion->getPos().x, 6.5f);  // it went round the corner, not through the wall
    // And stands still there.
    const Vec3f at = p.companion->getPos();
    for (int i = 0; i < 30; ++i) p.d.update();
    EXPECT_LT(bent::distance(p.companion->getPos(), at), 0.05f);
}

// A U of ground: along y 0 .. 1, up x 9 .. 10, back along y 9 .. 10, and a
// side arm off the bend's middle, right along y 4 .. 5 and up x 13 .. 14.
class CompanionsOnAU : public Companions {
protected:
    CompanionsOnAU() : uMesh(uGround()) {}
    static navtest::Ground uGround() {
        navtest::Ground g;
        g.row(0, 10, 0);
        for (int y = 1; y < 9; ++y) g.square(9, y);
        g.row(0, 10, 9);
        g.row(10, 14, 4);
        for (int y = 5; y < 8; ++y) g.square(13, y);
        return g;
    }
    navtest::MeshFixture uMesh;
};

TEST_F(CompanionsOnAU, APathToWhereThePlayerWasIsReplacedWhenThePlayerWalksOn) {
    // The player walks from the U's bend to the far end of its last arm
    // while the companion follows its first path; the companion must end
    // up near where the player is, not where the player was.
    Party p(*this, Vec3f(9.5f, 4.5f, 0.5f), Vec3f(0.5f, 0.5f, 0.5f));
    // Enough time for the companion to set off on a path toward the place the player is about to
    // leave.
    for (int i = 0; i < 20; ++i) p.d.update();
    ASSERT_TRUE(p.follow->pathMode);
    const Vec3f route[] = {Vec3f(9.5f, 9.5f, 0.5f), Vec3f(0.5f, 9.5f, 0.5f)};
    for (const Vec3f& to : route) {
        for (int i = 0; i < 60; ++i) {
            const Vec3f at = p.player->getPos();
            const Vec3f step = to - at;
            const float l = step.length();
            // The player goes at most 0.15 a tick, about 4.5 units a second and so slower than the
            // companion's run of 6. The second leg is 9 units, just the 60 steps it is given.
            // Within 0.15 the player is put on the point itself, which also avoids dividing by a
            // length of zero.
            p.player->move(1.0f / 30.0f, l > 0.15f ? at + step * (0.15f / l) : to, bent::Quat4f());
            p.d.update();
        }
    }
    for (int i = 0; i < 300; ++i) p.d.update();
    // The player must still be on the mesh, or the companion would have no way to reach it and the
    // distance would prove nothing.
    ASSERT_NE(p.player->navCell, nullptr);
    EXPECT_GT(p.player->getPos().y, 9.0f);
    const float dist = bent::distance(p.companion->getPos(), p.player->getPos());
    EXPECT_LE(dist, game::FOLLOW_CONST::DIST_MAX + 2.0f);
    EXPECT_GT(p.companion->getPos().y, 8.0f);  // on the last arm, reached round both corners
}

TEST_F(CompanionsOnAU, APathWhoseEndThePlayerLeftIsBuiltAnew) {
    // The companion sets off toward the U's far end; the player then goes
    // round the side arm's corner, out of sight of every point of that
    // path. The companion turns into the side arm instead of walking the
    // old path to its end first.
    Party p(*this, Vec3f(0.5f, 9.5f, 0.5f), Vec3f(0.5f, 0.5f, 0.5f));
    for (int i = 0; i < 20; ++i) p.d.update();
    ASSERT_TRUE(p.follow->pathMode);
    ASSERT_LT(p.companion->getPos().x, 8.0f);
    p.player->warp(Vec3f(13.5f, 7.5f, 0.5f), bent::Quat4f(), nullptr);
    // The warp skips over the cells in between, so the player's cell is looked up afresh for the
    // companion's next path.
    p.player->findCurrentNavCell();
    // The highest y on the way tells the two routes apart, which the end position alone can't: a
    // companion that finished the old path first could still come back to the side arm.
    float highest = p.companion->getPos().y;
    for (int i = 0; i < 240; ++i) {
        p.d.update();
        highest = std::max(highest, p.companion->getPos().y);
    }
    EXPECT_LT(highest, 7.0f);  // the old path went on up to y 9.5
    EXPECT_GT(p.companion->getPos().x, 12.0f);
    EXPECT_LE(bent::distance(p.companion->getPos(), p.player->getPos()),
              game::FOLLOW_CONST::DIST_MAX + 2.0f);
}

TEST_F(Companions, ACompanionOnThePlayersSpotOrWithoutAPlayerStaysFinite) {
    // Both stand on the same spot, so the direction from one to the other has no length and
    // normalising it carelessly would give NaN.
    Party p(*this, Vec3f(2.5f, 0.5f, 0.5f), Vec3f(2.5f, 0.5f, 0.5f));
    for (int i = 0; i < 10; ++i) p.d.update();
    EXPECT_TRUE(std::isfinite(p.companion->getPos().x) && std::isfinite(p.d.velocity.x));
    game::MovementInfo info;
    info.maxSpeed = 6;
    info.maxAccel = 100;
    // A negative distance is tried first, then zero with pathMode on, as the arrival acceleration
    // must stay finite in both ways of moving.
    info.distance = -0.25f;
    const Vec3f a = p.follow->calcArrivalAccel(info);
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
    p.follow->pathMode = 1;
    info.distance = 0.0f;
    EXPECT_TRUE(std::isfinite(p.follow->calcArrivalAccel(info).x));
    // The mission has to notice that its target is gone: getTarget gives null afterwards and the
    // companion idles.
    delete p.player;
    for (int i = 0; i < 3; ++i) p.d.update();  // idles with no player left
    EXPECT_EQ(p.follow->getTarget(), nullptr);
    EXPECT_EQ(p.companion->getAnimId(), game::anims::IDLE_1);
}

TEST_F(Companions, WithFollowingDisabledACompanionOnlyIdlesAndIgnoresHolds) {
    game::registerFollowControl();
    // A companion species whose special AI is "player" drops its messages.
    EXPECT_EQ(game::AIDispatch::findMessageFactory("player_message"),
              &game::followerMessageCallback);
    Party p(*this, Vec3f(7.5f, 7.5f, 0.5f), Vec3f(0.5f, 0.5f, 0.5f));
    mud::GameStateVar off("disableFollowing", 1.0f);
    EXPECT_TRUE(game::FollowPlayerMission::disabled());
    // With following off the hold message is dropped, so the state stays FOLLOW and nothing is
    // left over for when following comes back.
    p.follow->onMessage(mud::Message(game::FollowPlayerMission::kHoldMessage, nullptr));
    EXPECT_EQ(p.follow->followState, game::FollowPlayerMission::FOLLOW);
    for (int i = 0; i < 30; ++i) p.d.update();
    EXPECT_EQ(p.companion->getPos(), Vec3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(p.companion->getAnimId(), game::anims::IDLE_1);
    mud::GameStateVar::set("disableFollowing", 0.0f);
    EXPECT_FALSE(game::FollowPlayerMission::disabled());
    // With the debug drawing on, following goes on as before.
    const char* drawing[] = {"navigation/followcontrol debug",
                             "navigation/render nearest path points"};
    // The debug options are shared too, so they are switched off again right after the run.
    for (const char* name : drawing) bent::DebugOption::findShared(name)->value = 1;
    for (int i = 0; i < 30; ++i) p.d.update();
    for (const char* name : drawing) bent::DebugOption::findShared(name)->value = 0;
    EXPECT_NE(p.companion->getPos(), Vec3f(0.5f, 0.5f, 0.5f));
}

TEST_F(Companions, HoldReleaseAndBoundedJumpRecords) {
    game::PlayerDispatch d;
    d.critter = walker(Vec3f(0.5f, 0.5f, 0.5f));
    game::FollowPlayerMission follow(&d);
    follow.onMessage(game::PlayerLandMessage(nullptr, Vec3f()));
    EXPECT_TRUE(follow.recordedLandings.empty());  // no jump before it
    // Twenty jumps are more than the records keep. Both lists stop at kMaxRecorded, and the last
    // entry starting at x 19 shows that the newest jump is kept.
    for (int i = 0; i < 20; ++i) {
        follow.onMessage(game::PlayerJumpMessage(nullptr, Vec3f(float(i), 0, 0), Vec3f()));
        follow.onMessage(game::PlayerLandMessage(nullptr, Vec3f()));
    }
    EXPECT_EQ(follow.recordedJumps.size(), size_t(game::FollowPlayerMission::kMaxRecorded));
    EXPECT_EQ(follow.recordedLandings.size(), size_t(game::FollowPlayerMission::kMaxRecorded));
    EXPECT_FLOAT_EQ(follow.recordedJumps.back().start.x, 19.0f);
    follow.onMessage(mud::Message(23, nullptr));
    EXPECT_EQ(follow.followState, game::FollowPlayerMission::HOLD);
    follow.onMessage(mud::Message(24, nullptr));
    EXPECT_EQ(follow.followState, game::FollowPlayerMission::FOLLOW);
    // A negative distance and a NaN are refused, and the defaults of 5 and 2 stand.
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "followControl = { DIST_MAX = -1, DIST_MIN = 0/0 }"),
              0);
    game::initFollowControlAttributes();
    EXPECT_FLOAT_EQ(game::FOLLOW_CONST::DIST_MAX, 5.0f);
    EXPECT_FLOAT_EQ(game::FOLLOW_CONST::DIST_MIN, 2.0f);
}

// A box that reports the points inside it as a "noPass" surface.
struct NoPassField : mud::Thing {
    // Making the field is enough for pointInNoPassField to find it; nothing else registers it in
    // the test below.
    explicit NoPassField(const bent::BoundingBox& b) { setBooBounds(b); }
    bool containsPoint(mud::Thing*, const Vec3f& p, unsigned mask,
                       twig::TwigCollisionResult* out) const override {
        // Answers only queries whose mask has this bit, and fills in the result only on a hit. The
        // surface name is what marks the place as closed.
        if ((mask & 32) == 0 || !getBooBounds().contains(p)) return false;
        out->groundType.name = "noPass";
        return true;
    }
};

TEST_F(Companions, AGoalInANoPassFieldHoldsTheCompanionOffUntilThePlayerIsNear) {
    // With DIST_MAX at 5 the goal is near x 2.7, inside the field's 1.5 to 3.5, while the
    // companion itself starts outside at 0.5.
    Party p(*this, Vec3f(7.7f, 0.5f, 0.5f), Vec3f(0.5f, 0.5f, 0.5f));
    bent::BoundingBox b;
    b.min = Vec3f(1.5f, -1, -1);
    b.max = Vec3f(3.5f, 2, 2);
    NoPassField field(b);
    EXPECT_TRUE(game::pointInNoPassField(Vec3f(2.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(game::pointInNoPassField(Vec3f(4.5f, 0.5f, 0.5f)));
    for (int i = 0; i < 30; ++i) p.d.update();
    // Its goal, DIST_MAX from the player, lies in the field: it waits.
    EXPECT_EQ(p.follow->followState, game::FollowPlayerMission::HELD_OFF);
    EXPECT_LT(p.companion->getPos().x, 1.0f);
    // Now the player is on the companion's side of the field, 0.7 away, so there is no longer a
    // reason to wait.
    p.player->warp(Vec3f(1.2f, 0.5f, 0.5f), bent::Quat4f(), nullptr);
    p.player->findCurrentNavCell();
    p.d.update();
    EXPECT_EQ(p.follow->followState, game::FollowPlayerMission::FOLLOW);
}

TEST_F(Companions, AStandingCompanionFidgetsAfterTenSecondsOfIdling) {
    Party p(*this, Vec3f(2.5f, 0.5f, 0.5f), Vec3f(0.5f, 0.5f, 0.5f));
    // The idle time is static and so carries over from earlier missions; it starts from zero here
    // to make the wait predictable.
    game::FollowPlayerMission::s_idleTime = 0.0f;
    // Bodiless critters finish every animation at once. A companion that
    // stopped walking passes "idle_reset", which starts the wait at a
    // random 0 .. 3 seconds.
    int baseIdleTicks = 0, fidget = -1;
    bool backToIdle = false;
    for (int i = 0; i < 400 && !backToIdle; ++i) {
        p.d.update();
        const int id = p.companion->getAnimId();
        if (fidget < 0 && id >= 2 && id <= 11) ++baseIdleTicks;
        if (fidget < 0 && id >= 12 && id <= 27) fidget = id;
        backToIdle = fidget >= 0 && id == game::anims::IDLE;
    }
    const float tps = p.d.ticksPerSecond();
    EXPECT_GE(fidget, 12);
    // The wait may start up to 3 seconds in, so it lasts 7 to 10 seconds. At 30 ticks a second
    // that is about 210 to 300 ticks, plus a little slack, and well inside the loop's 400.
    EXPECT_GE(baseIdleTicks, int((game::FollowPlayerMission::kIdleFidgetTime - 3.0f) * tps) - 1);
    EXPECT_LE(baseIdleTicks, int(game::FollowPlayerMission::kIdleFidgetTime * tps) + 2);
    EXPECT_TRUE(backToIdle);
    // The next wait starts at a random 0 .. 6 seconds.
    EXPECT_GE(game::FollowPlayerMission::s_idleTime, 0.0f);
    EXPECT_LT(game::FollowPlayerMission::s_idleTime, 6.0f + 0.1f);
}

TEST_F(Companions, WhileThePlayerIsOnStiltsCompanionsFreezeEvenInTheAir) {
    Party p(*this, Vec3f(7.5f, 0.5f, 0.5f), Vec3f(0.5f, 0.5f, 3.0f));
    p.player->activateStilts();
    for (int i = 0; i < 10; ++i) p.d.update();
    // The companion hangs at z 3 and the position is compared exactly, so the freeze has to stop
    // gravity as well as walking. Once the stilts are down it both falls and walks.
    EXPECT_EQ(p.companion->getPos(), Vec3f(0.5f, 0.5f, 3.0f));
    p.player->deactivateStilts();
    for (int i = 0; i < 10; ++i) p.d.update();
    EXPECT_LT(p.companion->getPos().z, 3.0f);
    EXPECT_GT(p.companion->getPos().x, 0.5f);
}

TEST_F(Companions, AReplayedJumpWaitsForTheLandingThenHopsOrTakesTheNearbyPath) {
    struct Case {
        const char* what;
        Vec3f player, landing;
        bool path;
        Vec3f passes[2];  // the companion comes within 1 of each in turn
    } cases[] = {
        {"a hop walks to the landing",
         Vec3f(3.5f, 0.5f, 0.5f),
         Vec3f(6.0f, 0.5f, 0.0f),
         false,
         {Vec3f(6.0f, 0.5f, 0.5f), Vec3f(6.0f, 0.5f, 0.5f)}},
        // From the point nearest the player toward the end nearer the
        // landing: up to the bend's point, then back along the corridor.
        {"a long jump near a path walks the path",
         Vec3f(7.5f, 3.5f, 0.5f),
         Vec3f(0.5f, 0.5f, 3.0f),
         true,
         {Vec3f(7.5f, 2.5f, 0.5f), Vec3f(1.5f, 0.5f, 0.5f)}},
    };
    // The behaviour missions step by the engine's tick.
    const float tick = mud::g_secondsPerUpdateTick;
    // About 0.0334 seconds, or 29.97 ticks a second.
    mud::g_secondsPerUpdateTick = 2.0f * 1001.0f / 60000.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NavigationSystem* network = createNavSystem();
        if (k.path) {
            auto* path = new NavigationPath;
            // The points run along the corridor and then up the bend, so the path has one end near
            // each arm of the L.
            for (float x : {1.5f, 3.5f, 5.5f, 7.5f}) path->points.push_back(Vec3f(x, 0.5f, 0.5f));
            path->points.push_back(Vec3f(7.5f, 2.5f, 0.5f));
            network->addPath(path);
            network->buildMap();
        }
        Party p(*this, k.player, Vec3f(0.5f, 0.5f, 0.5f));
        p.d.update();
        // The jump comes after one update, so the mission is already running when it is recorded.
        // Without its landing the replay can't start.
        p.follow->onMessage(game::PlayerJumpMessage(p.player, Vec3f(5.0f, 0.5f, 0.0f), Vec3f()));
        for (int i = 0; i < 10; ++i) p.d.update();
        // No landing yet: it waits where it is.
        EXPECT_EQ(p.follow->followState, game::FollowPlayerMission::REPLAY_WAIT);
        EXPECT_LT(p.companion->getPos().x, 0.6f);
        p.follow->onMessage(game::PlayerLandMessage(p.player, k.landing));
        int passed = 0;
        for (int i = 0; i < 600; ++i) {
            p.d.update();
            // The places count only in order, since the second is looked at once the first is
            // reached. The hop names the same place twice, which two ticks near it satisfy.
            if (passed < 2 && bent::distance(p.companion->getPos(), k.passes[passed]) < 1.0f)
                ++passed;
        }
        EXPECT_EQ(passed, 2);
        EXPECT_TRUE(p.follow->recordedJumps.empty() && p.follow->recordedLandings.empty());
        EXPECT_EQ(p.follow->followState, game::FollowPlayerMission::FOLLOW);
        // The next case starts without this network or these critters; a path left behind would
        // change how the following jump is replayed.
        network->reset();
        delete p.companion;
        delete p.player;
    }
    // This line is reached after a failed check too, since the loop uses EXPECT and not ASSERT,
    // which would return early.
    mud::g_secondsPerUpdateTick = tick;
}

// Companions among the level's markers, made by a node graph.
class CompanionMarkers : public Companions {
protected:
    // The node types are registered before a test builds its graph, because the locators in it are
    // created by type name.
    CompanionMarkers() {
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
    }
    ~CompanionMarkers() override {
        // The graph goes first, as it was set up from the memory in bytes, and only then is that
        // memory noted as unloaded.
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
    }
    static reswrite::NodeDesc marker(const char* kind, Vec3f at, float distance, bool enabled) {
        reswrite::NodeDesc n;
        n.type = "locator";
        n.name = std::string(kind) + "_marker";
        n.values = {1, at.x, at.y, at.z};
        n.typeData = reswrite::locatorData(-1, {});
        // The custom names belong to the values added after the first four, in the same order. For
        // "Avoid" they are tandrelAIAvoidDistance, then tandrelAIAvoidEnabled, so the distance has
        // to be pushed before the flag.
        n.customNumeric = {std::string("tandrelAI") + kind + "Distance",
                           std::string("tandrelAI") + kind + "Enabled"};
        n.values.push_back(distance);
        n.values.push_back(enabled ? 1.0f : 0.0f);
        return n;
    }
    void build(const std::vector<reswrite::NodeDesc>& nodes) {
        reswrite::NodeGraphDesc desc;
        desc.nodes = nodes;
        bytes = reswrite::makeNodeGraph(desc).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&scheduler, 4));
        ASSERT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
        // One update right after init, so that the markers are in effect before a test makes its
        // Party.
        graph->updateNodegraph();
    }
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST_F(CompanionMarkers, AnAvoidMarkerPushesACompanionOutEvenWhileItHolds) {
    struct Case {
        bool enabled;
        bool pushedOut;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.enabled);
        // The companion starts at 3.5, half a unit from the marker's centre and well inside its
        // distance of 2. The player at 7.5 is 4 away, and the hold keeps the companion from
        // following, so only the marker can move it.
        build({marker("Avoid", Vec3f(3.0f, 0.5f, 0.5f), 2.0f, k.enabled)});
        ASSERT_EQ(game::aiPlaces(game::AIPlace::Avoid).size(), 1);
        Party p(*this, Vec3f(7.5f, 0.5f, 0.5f), Vec3f(3.5f, 0.5f, 0.5f));
        p.follow->onMessage(mud::Message(game::FollowPlayerMission::kHoldMessage, nullptr));
        EXPECT_EQ(p.follow->inBadPlace(), k.enabled);
        for (int i = 0; i < 60; ++i) p.d.update();
        const float out = bent::distance(p.companion->getPos(), Vec3f(3.0f, 0.5f, 0.5f));
        if (k.pushedOut) {
            // Out of the zone, it holds there.
            EXPECT_GE(out, 2.0f);
            // It leaves on the side of the centre where it stood, toward larger x.
            EXPECT_GT(p.companion->getPos().x, 3.5f);
            EXPECT_FALSE(p.follow->inBadPlace());
            EXPECT_EQ(p.follow->followState, game::FollowPlayerMission::HOLDING);
        } else {
            EXPECT_LT(out, 0.6f);
        }
        // The dispatch's critter is the companion. Both critters are deleted so that the next case
        // starts with an empty corridor.
        delete p.d.critter.get();
        delete p.player;
    }
}

TEST_F(CompanionMarkers, ALookAtMeMarkerDrawsTheCompanionAndItsGaze) {
    build({marker("LookAtMe", Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true)});
    Party p(*this, Vec3f(6.5f, 0.5f, 0.5f), Vec3f(3.5f, 0.5f, 0.5f));
    for (int i = 0; i < 90; ++i) p.d.update();
    // Near enough the player, it walks off toward the marker, stands within
    // 2 of it and looks at it.
    EXPECT_LT(p.companion->getPos().x, 2.6f);
    EXPECT_GT(p.companion->getPos().x, 1.0f);
    EXPECT_EQ(p.follow->lookPoint, Vec3f(0.5f, 0.5f, 0.5f));
}

TEST_F(CompanionMarkers, WhenPushedACompanionRunsToTheSafeSpot) {
    build({marker("Avoid", Vec3f(2.0f, 0.5f, 0.5f), 1.5f, true),
           marker("SafeSpot", Vec3f(6.5f, 0.5f, 0.5f), 0.5f, true)});
    // The zone reaches from 0.5 to 3.5 and the player stands at its low edge, away from the safe
    // spot at 6.5. Following alone would draw the companion toward smaller x, so ending past 3.5
    // has to come from the markers.
    Party p(*this, Vec3f(0.5f, 0.5f, 0.5f), Vec3f(2.2f, 0.5f, 0.5f));
    for (int i = 0; i < 120; ++i) p.d.update();
    EXPECT_GT(p.companion->getPos().x, 3.5f);  // out of the avoid zone, toward the safe spot
}

}  // namespace
