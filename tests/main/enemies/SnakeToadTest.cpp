/*
 * Drives the snake and toad missions on a running level, with each critter placed by its offset
 * from the active child. SnakeToadTest defines its own species in Lua, spawns critters with a
 * named script and finds the mission of a critter by walking that mission type's linked list. A
 * test then either writes mission fields and calls a single step directly, or runs whole ticks and
 * checks a rule after each. Ticks move the critters, so tests that depend on a distance write the
 * position again first. SampleLevelGarden instead watches the snakes and toads that the level
 * itself puts in its garden.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../script/ScriptLevel.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/SnakeFollowMission.h"
#include "main/enemies/ToadSwarmMission.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;

// Snakes and toads beside the squad on the sample level.
class SnakeToadTest : public LevelTest {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, which then finds
    // `made` empty.
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        squad = game::SquadController::getController();
        ASSERT_NE(squad, nullptr);
        child = squad->getActivePlayer();
        ASSERT_NE(child, nullptr);
        // Hits count once the screen's fade-in, drawn with the frames, is over.
        frames(20);
        // The distances in the tests are chosen against this table: 12 units is beyond
        // trackingDistance 6, 4 is inside it but outside panicDistance 3, and 2 is inside both.
        lua("species.testsnake = { baseCollisionRadius = 0.2, walkSpeed = 1, runSpeed = 3,"
            " turnSpeed = 360, trackingDistance = 6, panicDistance = 3, panicSpeed = 5,"
            " panicTime = 1, maxBend = 90, bendPeriod = 1, pathFollowPriority = 0.5,"
            " specialAI = 'snake' }");
        // The idle test puts the toad at 3 and at 9 units, on either side of detectDistance 6, and
        // the touch test expects a loss equal to damage 3.
        lua("species.testtoad = { resourceName = 'pimmet', baseCollisionRadius = 0.18,"
            " collisionAspectRatio = 3.1667, anchorZ = -0.57, walkSpeed = 1, turnSpeed = 360,"
            " damage = 3, detectDistance = 6, detectAngle = 360 }");
        // Zeros where a later calculation divides by the value, to show that the missions still
        // come out with finite numbers.
        lua("species.badtoad = { baseCollisionRadius = 0.2, jumpAirTime = 0, jumpMaxTurn = 0,"
            " jumpAggression = 0, tongueExtendTime = 0 }");
        lua("species.badsnake = { baseCollisionRadius = 0.2, walkSpeed = 1, bendPeriod = 0 }");
        // Must follow the tables above, since spawn() looks the species up by name.
        game::Species::init();
        mud::GameStateVar::set("ignoreController", 0.0f);
    }
    // The critters go first, while the level is still up. The state variable is not part of the
    // fixture, so it is put back here for the tests that follow.
    void TearDown() override {
        for (game::Critter* c : made) delete c;
        mud::GameStateVar::set("ignoreController", 0.0f);
        LevelTest::TearDown();
    }
    // The fixture owns the critter through `made`. A test that deletes one itself must also take
    // it out of the vector, or TearDown deletes it a second time. An unknown species fails the
    // test but does not stop it.
    game::Critter* spawn(const char* species, const bent::Vec3f& at, const char* script) {
        game::CritterInit init;
        init.species = game::Species::byName(species);
        EXPECT_NE(init.species, nullptr) << species;
        init.position = at;
        init.script = script;
        game::Critter* c = new game::Critter(init);
        made.push_back(c);
        return c;
    }
    // Returns the first mission of type T whose critter is `c`, or null if there is none. The list
    // is shared with the level's own critters, so the head alone is not proof of whose mission it
    // is.
    template <typename T>
    static T* missionOf(const game::Critter* c) {
        for (T* m = T::head(); m != nullptr; m = m->next())
            if (m->getCritter() == c) return m;
        return nullptr;
    }
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) tick();
    }
    // Reads the child's position at the time of the call, so a loop that calls it again keeps the
    // same offset even if the child has moved.
    bent::Vec3f besideChild(float dx, float dy) const {
        return {child->position.x + dx, child->position.y + dy, child->position.z};
    }
    static bool finite(const bent::Vec3f& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    game::SquadController* squad = nullptr;
    game::Critter* child = nullptr;
    std::vector<game::Critter*> made;
};

// The sway: the push turns the heading by the change of the bend since
// the previous step.
TEST_F(SnakeToadTest, TheSwayTurnsByTheChangeOfBend) {
    game::Critter* c = spawn("testsnake", besideChild(12.0f, 0.0f), "snake_follow");
    auto* s = missionOf<game::SnakeFollowMission>(c);
    ASSERT_NE(s, nullptr);
    // `maxBend` is in degrees; `lastBend` and the expected `turn` are in radians.
    struct Case {
        float clock, period, maxBend, lastBend, turn;
    };
    // The expected turn is sin(pi * clock / period) * maxBend - lastBend. At clock 1.5 the sine is
    // -1, so the bend goes from +90 to -90 degrees, a turn of -180. A period of zero or less
    // counts as a bend of 0, which leaves just -lastBend.
    const Case cases[] = {
        {0.0f, 1.0f, 90.0f, 0.3f, -0.3f},         // the first step undoes the random bend
        {0.5f, 1.0f, 90.0f, 0.0f, 90.0f * kDeg},  // full bend at half the period
        {0.25f, 1.0f, 90.0f, 0.0f, std::sin(kPi / 4) * 90.0f * kDeg},
        {1.5f, 1.0f, 90.0f, 90.0f * kDeg, -180.0f * kDeg},  // swung to the other side
        {0.3f, 0.0f, 90.0f, 0.2f, -0.2f},                   // no period: no sway
        {0.3f, -2.0f, 90.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        // Every input is written again for each case, because the step stores its new bend in
        // lastBend and the next case would otherwise start from it.
        s->clock = k.clock;
        s->bendPeriod = k.period;
        s->maxBend = k.maxBend;
        s->lastBend = k.lastBend;
        s->setHeading(0.1f);
        const game::HeadingPush p = s->wendAndBend();
        // Both sides are wrapped so that headings a whole turn apart compare as equal.
        EXPECT_NEAR(game::wrapHeading(p.heading - 0.1f), game::wrapHeading(k.turn), 1e-4f)
            << "clock " << k.clock << " period " << k.period;
        EXPECT_FLOAT_EQ(p.weight, 0.5f);
        // The next step subtracts this value, so a NaN from a zero period would stay in the
        // heading for good.
        EXPECT_TRUE(std::isfinite(s->lastBend));
    }
}

TEST_F(SnakeToadTest, ASnakeSwaysAsItRoamsAndKeepsToItsSpeeds) {
    game::Critter* c = spawn("testsnake", besideChild(12.0f, 0.0f), "snake_follow");
    run(1);
    auto* s = missionOf<game::SnakeFollowMission>(c);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->state, int(game::SnakeFollowMission::SNAKE_ROAM));
    EXPECT_FLOAT_EQ(s->getMaxSpeed(), 2.0f);
    // Left and right turns alternate with the sway.
    int left = 0, right = 0;
    float before = s->heading;
    for (int i = 0; i < 120; ++i) {
        // Position and state are put back before each tick, so the snake can neither wander into
        // reach of the child nor spend the run stopping and resting.
        c->position = besideChild(12.0f, 0.0f);
        s->state = game::SnakeFollowMission::SNAKE_ROAM;
        run(1);
        // Wrapped, or a small turn across the seam of the heading range would look like nearly a
        // full turn the other way.
        const float turn = game::wrapHeading(s->heading - before);
        before = s->heading;
        // Turns under a thousandth of a radian count for neither side.
        if (turn > 1e-3f) ++left;
        if (turn < -1e-3f) ++right;
        ASSERT_TRUE(finite(c->position));
    }
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    // The clock has run for 121 ticks by now, so 3.5 asks for about 0.029 seconds a tick. It also
    // shows that writing the state does not restart the clock.
    EXPECT_GT(s->clock, 3.5f);
}

TEST_F(SnakeToadTest, AChildNearbyMakesTheSnakePanicAndNeverRest) {
    game::Critter* c = spawn("testsnake", besideChild(2.0f, 0.0f), "snake_follow");
    run(1);
    auto* s = missionOf<game::SnakeFollowMission>(c);
    ASSERT_NE(s, nullptr);
    // The child is 2 units away, inside panicDistance 3, so the target is panicSpeed 5 and not
    // walkSpeed 1.
    EXPECT_FLOAT_EQ(s->getTargetSpeed(), 5.0f);
    for (int i = 0; i < 300; ++i) {
        // A panicking snake runs off, so it is brought back before each tick to keep the panic
        // renewed.
        c->position = besideChild(2.0f, 0.0f);
        run(1);
        ASSERT_EQ(s->state, int(game::SnakeFollowMission::SNAKE_ROAM)) << "tick " << i;
    }
    // Far off, the panic ends panicTime after its last renewal, in state 2 too.
    c->position = besideChild(12.0f, 0.0f);
    // Measures the distance again after the position was written by hand; without it the speed
    // would still be judged by the child being near.
    s->trackPlayer();
    s->state = game::SnakeFollowMission::SNAKE_STOP;
    // panicTime is 1: at 0.99 seconds after the last renewal the panic speed still holds, at 1.0
    // it no longer does. After that the state decides, with 0 when stopping and walkSpeed 1 when
    // roaming.
    s->clock = s->lastPanic + 0.99f;
    EXPECT_FLOAT_EQ(s->getTargetSpeed(), 5.0f);
    s->clock = s->lastPanic + 1.0f;
    EXPECT_FLOAT_EQ(s->getTargetSpeed(), 0.0f);
    s->state = game::SnakeFollowMission::SNAKE_ROAM;
    EXPECT_FLOAT_EQ(s->getTargetSpeed(), 1.0f);
}

TEST_F(SnakeToadTest, AStoppingSnakeRestsOnlyOnceSlowAndThePlayerFar) {
    game::Critter* c = spawn("testsnake", besideChild(12.0f, 0.0f), "snake_follow");
    run(1);
    auto* s = missionOf<game::SnakeFollowMission>(c);
    ASSERT_NE(s, nullptr);
    c->position = besideChild(12.0f, 0.0f);
    s->trackPlayer();
    // A child beyond the tracking distance is stored as kMaxFloat, not as the real 12 units.
    ASSERT_EQ(s->playerDistance, game::AIBoidControl::kMaxFloat);
    s->state = game::SnakeFollowMission::SNAKE_STOP;
    s->speed = 0.8f;  // pushed along above half its walk speed
    s->handleState();
    EXPECT_EQ(s->state, int(game::SnakeFollowMission::SNAKE_STOP));
    // Below half of walkSpeed 1, and with the child out of reach, so both conditions for resting
    // now hold.
    s->speed = 0.4f;
    s->handleState();
    EXPECT_EQ(s->state, int(game::SnakeFollowMission::SNAKE_REST));
    // The child coming within the tracking distance ends the rest at once.
    c->position = besideChild(4.0f, 0.0f);
    // The order matters: handleState() decides by the distance that trackPlayer() has just stored.
    // At 4 units the child is tracked but not near enough for a panic.
    s->trackPlayer();
    s->handleState();
    EXPECT_EQ(s->state, int(game::SnakeFollowMission::SNAKE_ROAM));
    // A resting snake plays its idle clip and, once it is over, roams on.
    c->position = besideChild(12.0f, 0.0f);
    s->state = game::SnakeFollowMission::SNAKE_REST;
    run(1);
    EXPECT_EQ(s->state, int(game::SnakeFollowMission::SNAKE_ROAM));
}

TEST_F(SnakeToadTest, SnakesKeepApartAndALoneSnakeGetsNoPush) {
    game::Critter* a = spawn("testsnake", besideChild(12.0f, 0.0f), "snake_follow");
    auto* sa = missionOf<game::SnakeFollowMission>(a);
    ASSERT_NE(sa, nullptr);
    // The level's own snakes are in their garden, far off.
    const int others = game::SnakeFollowMission::count() - 1;
    // A weight of zero is how a step says that it has no push to give. The level's own snakes are
    // on the same list, so being listed is not enough to cause one.
    EXPECT_EQ(sa->avoidOtherSnakes().weight, 0.0f);
    game::Critter* b = spawn("testsnake", besideChild(13.0f, 0.0f), "snake_follow");
    const game::HeadingPush away = sa->avoidOtherSnakes();
    EXPECT_GT(away.weight, 0.0f);
    // The other snake is at +x: away is -x.
    EXPECT_NEAR(away.heading, mud::coords::heading(bent::Vec2f(-1.0f, 0.0f)), 1e-4f);
    // Each made mission is on the list once: two members, no cycle.
    EXPECT_EQ(game::SnakeFollowMission::count(), others + 2);
    // The walk stops at 20, so a cycle in the list fails the comparison below instead of hanging
    // the test.
    int walked = 0;
    for (auto* m = game::SnakeFollowMission::head(); m != nullptr && walked < 20; m = m->next())
        ++walked;
    EXPECT_EQ(walked, others + 2);
    // A new mission goes in at the head, so the snake made last comes first.
    EXPECT_EQ(game::SnakeFollowMission::head(), missionOf<game::SnakeFollowMission>(b));
    // Deleting the critter takes its mission off the list, and the older snake is the head again.
    // `b` was spawned last, so pop_back() removes exactly its entry and TearDown does not delete
    // it twice.
    delete b;
    made.pop_back();
    EXPECT_EQ(game::SnakeFollowMission::count(), others + 1);
    EXPECT_EQ(game::SnakeFollowMission::head(), sa);
}

TEST_F(SnakeToadTest, MessagesToASnakeChangeNothing) {
    game::Critter* c = spawn("testsnake", besideChild(12.0f, 0.0f), "snake_follow");
    c->hitPoints = 5;
    run(1);
    auto* s = missionOf<game::SnakeFollowMission>(c);
    ASSERT_NE(s, nullptr);
    // Hands the damage message straight to the dispatcher, so no collision is needed. The cast
    // relies on a scripted critter's control being an AIDispatch.
    static_cast<game::AIDispatch*>(c->control)
        ->onMessage(game::TandrelDamageMessage(child, c->position, 3, -1, 4));
    // Two ticks give a delayed effect of the message time to show. The same mission pointer
    // afterwards means that the mission was neither ended nor replaced.
    run(2);
    EXPECT_EQ(c->hitPoints, 5);
    EXPECT_EQ(c->defeated, 0);
    EXPECT_EQ(missionOf<game::SnakeFollowMission>(c), s);
}

TEST_F(SnakeToadTest, ABadSpeciesTableGivesSoundValues) {
    game::Critter* c = spawn("badsnake", besideChild(12.0f, 0.0f), "snake_follow");
    game::Critter* t = spawn("badtoad", besideChild(12.0f, 3.0f), "toad_patrol");
    run(1);
    auto* s = missionOf<game::SnakeFollowMission>(c);
    auto* toad = missionOf<game::ToadSwarmMission>(t);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(toad, nullptr);
    // A hop's speed is distance over air time, so an air time of 0 is replaced by 0.5. A maxTurn
    // of 0 is a usable limit and is kept as it is.
    EXPECT_FLOAT_EQ(toad->airTime, 0.5f);
    EXPECT_FLOAT_EQ(toad->tongueExtendTime, 0.25f);
    EXPECT_EQ(toad->maxTurn, 0.0f);
    // No turn allowed: an aimed hop keeps its heading and is cut to nothing.
    c->position = besideChild(12.0f, 0.0f);
    // The child is now at +x while the toad faces +y, so an aimed hop would need a turn of 90
    // degrees where none is allowed.
    t->position = besideChild(-2.0f, 0.0f);
    t->orientation = mud::coords::orient(0.0f, 0.0f, 0.0f);
    toad->setupJump();
    EXPECT_EQ(toad->homing, 1);
    EXPECT_NEAR(toad->heading, 0.0f, 1e-5f);
    // The hop is shortened by the ratio of needed to allowed turn, here 90 over 0, which must not
    // end up as NaN or infinity in the speed.
    EXPECT_TRUE(std::isfinite(toad->hopSpeed));
    // Aggression 0 leaves the idle undivided.
    toad->state = game::ToadSwarmMission::TOAD_IDLE;
    toad->stateTime = 0.0f;
    toad->updateIdle();
    EXPECT_GE(toad->idleDuration, 1.0f);
    // A state the toad does not know starts its idle again.
    toad->state = 7;
    EXPECT_EQ(toad->update(), bent::DISPATCH_YIELD);
    EXPECT_TRUE(toad->state == 0 || toad->state == 1);
    for (int i = 0; i < 300; ++i) {
        run(1);
        ASSERT_TRUE(finite(c->position) && finite(t->position)) << "tick " << i;
    }
}

TEST_F(SnakeToadTest, TheTongueShootsOutAndBackInTwiceItsExtendTime) {
    game::Critter* t = spawn("testtoad", besideChild(8.0f, 0.0f), "toad_patrol");
    run(1);
    auto* toad = missionOf<game::ToadSwarmMission>(t);
    ASSERT_NE(toad, nullptr);
    // Pairs of time and expected reach, with an extend time of 0.25 and a full reach of 3. At
    // 0.375 the tongue is half-way back, so 1.5. The formula is not clamped: past 0.5 seconds it
    // goes negative, as -3 at 0.75 shows.
    const float cases[][2] = {{0.0f, 0.0f},   {0.125f, 1.5f}, {0.25f, 3.0f},
                              {0.375f, 1.5f}, {0.5f, 0.0f},   {0.75f, -3.0f}};
    for (const auto& k : cases) EXPECT_NEAR(toad->tongueReach(k[0]), k[1], 1e-5f) << k[0];
}

// Hops aimed at the child, from a toad facing +y (heading 0).
TEST_F(SnakeToadTest, AnAimedHopTurnsWithinItsLimitAndIsCappedToItsTopSpeed) {
    game::Critter* t = spawn("testtoad", besideChild(0.0f, -2.0f), "toad_patrol");
    run(1);
    auto* toad = missionOf<game::ToadSwarmMission>(t);
    ASSERT_NE(toad, nullptr);
    struct Case {
        float dx, dy;  // the toad's place beside the child
        bool homing;
        float heading;  // -1 for random
        float speed;
    };
    const float h40 = 40.0f * kDeg;
    const Case cases[] = {
        {0.0f, -2.0f, true, 0.0f, 4.0f},              // straight ahead: 2 units in 0.5 s
        {0.0f, 2.0f, true, h40, 2.0f / 4.5f / 0.5f},  // behind: 40 degrees, distance / (180 / 40)
        {0.0f, -9.0f, false, -1.0f, 5.0f},            // beyond the homing distance: a cruise
    };
    for (const Case& k : cases) {
        t->position = besideChild(k.dx, k.dy);
        t->orientation = mud::coords::orient(0.0f, 0.0f, 0.0f);
        // The position was written directly, so the navigation cell has to be looked up again
        // before a hop is planned from it.
        t->findCurrentNavCell();
        toad->setupJump();
        EXPECT_EQ(toad->homing != 0, k.homing) << k.dy;
        // With the child exactly behind, a turn to either side is right, so only its size is
        // compared. For a random hop only the limit of 40 degrees can be checked.
        if (k.heading >= 0.0f)
            EXPECT_NEAR(std::fabs(toad->heading), k.heading, 1e-4f) << k.dy;
        else
            EXPECT_LE(std::fabs(toad->heading), h40 + 1e-4f);
        EXPECT_NEAR(toad->hopSpeed, k.speed, 0.05f) << k.dy;
        EXPECT_NEAR(toad->speed, toad->hopSpeed, 1e-5f);
    }
    // Beyond 10 units a second the hop is capped.
    toad->homingDistance = 50.0f;
    // 7 units in 0.5 seconds would be 14 units a second. The homing distance was raised first, or
    // the hop would be a random one.
    t->position = besideChild(0.0f, -7.0f);
    t->orientation = mud::coords::orient(0.0f, 0.0f, 0.0f);
    t->findCurrentNavCell();
    toad->setupJump();
    EXPECT_FLOAT_EQ(toad->hopSpeed, 10.0f);
    // With "ignoreController" set, or the child invulnerable, every hop is random.
    toad->homingDistance = 5.0f;
    t->position = besideChild(0.0f, -2.0f);
    mud::GameStateVar::set("ignoreController", 1.0f);
    toad->setupJump();
    EXPECT_EQ(toad->homing, 0);
    mud::GameStateVar::set("ignoreController", 0.0f);
    // The state variable is cleared before this, so each of the two causes is shown to stop the
    // homing by itself.
    child->tempInvulnerable = 1;
    toad->setupJump();
    EXPECT_EQ(toad->homing, 0);
    child->tempInvulnerable = 0;
    // At the hop target the homing push is nothing.
    toad->setupJump();
    // Toad and target coincide, so the direction between them has no length; the push must be
    // exactly zero and not a division by zero.
    toad->hopTarget = bent::Vec2f(t->position.x, t->position.y);
    EXPECT_EQ(toad->attackPlayer().lengthSquared(), 0.0f);
}

TEST_F(SnakeToadTest, AChildNearbyShortensTheIdle) {
    game::Critter* t = spawn("testtoad", besideChild(3.0f, 0.0f), "toad_patrol");
    run(1);
    auto* toad = missionOf<game::ToadSwarmMission>(t);
    ASSERT_NE(toad, nullptr);
    // The duration is drawn at random, so both ranges are tried twenty times. A child in reach
    // halves the idle, from 1 to 2 seconds down to 0.5 to 1.
    for (int i = 0; i < 20; ++i) {
        toad->state = game::ToadSwarmMission::TOAD_IDLE;
        // A stateTime of 0 marks the first step of the idle, the one that draws a new duration.
        toad->stateTime = 0.0f;
        t->position = besideChild(3.0f, 0.0f);
        toad->updateIdle();
        EXPECT_GE(toad->idleDuration, 0.5f);
        EXPECT_LE(toad->idleDuration, 1.0f);
        toad->stateTime = 0.0f;
        t->position = besideChild(9.0f, 0.0f);
        toad->updateIdle();
        EXPECT_GE(toad->idleDuration, 1.0f);
        EXPECT_LE(toad->idleDuration, 2.0f);
    }
}

TEST_F(SnakeToadTest, AToadTouchingTheChildHurtsItUnlessItIsInvulnerable) {
    game::Critter* t = spawn("testtoad", besideChild(0.1f, 0.0f), "toad_patrol");
    run(1);
    auto* toad = missionOf<game::ToadSwarmMission>(t);
    ASSERT_NE(toad, nullptr);
    child->tempInvulnerable = 1;
    // Read after the first tick, since the toad already touches the child then and may have cost
    // it health.
    const int before = game::globals.getGroupHealth();
    toad->testForCollision();
    EXPECT_EQ(game::globals.getGroupHealth(), before);
    child->tempInvulnerable = 0;
    t->position = besideChild(0.1f, 0.0f);
    toad->testForCollision();
    // A tick passes before the count, and the loss must still be a single hit of 3.
    run(1);
    EXPECT_EQ(game::globals.getGroupHealth(), before - 3);
    // Another critter in reach is not hurt.
    game::Critter* other = spawn("testtoad", besideChild(20.0f, 0.0f), "idle");
    other->hitPoints = 4;
    // Moves the toad 20 units from the child onto the other critter, so that a loss of hit points
    // there could only come from this touch.
    t->position = other->position;
    toad->testForCollision();
    EXPECT_EQ(other->hitPoints, 4);
}

TEST_F(SnakeToadTest, ToadsSwarmAtTheChildKeepApartAndStayInTheirTerritory) {
    // Counted before spawning, because the level may have toads of its own on the list.
    const int others = game::ToadSwarmMission::count();
    std::vector<game::Critter*> toads;
    for (int i = 0; i < 4; ++i)
        toads.push_back(spawn("testtoad", besideChild(3.0f, 0.5f * i), "toad_patrol"));
    run(1);
    std::vector<game::ToadSwarmMission*> m;
    for (game::Critter* t : toads) {
        m.push_back(missionOf<game::ToadSwarmMission>(t));
        ASSERT_NE(m.back(), nullptr);
    }
    EXPECT_EQ(game::ToadSwarmMission::count(), others + 4);
    // Toads side by side push apart.
    EXPECT_GT(m[0]->avoidOtherToads().lengthSquared(), 0.0f);
    // The first toad has the lowest y of the row, so the sum of the pushes from the others points
    // to -y.
    EXPECT_LT(m[0]->avoidOtherToads().y, 0.0f);  // its neighbours are at +y
    const bent::Vec3f centre = besideChild(3.0f, 0.0f);
    // The child starts 3 units from this centre, inside the radius of 4, so the toads can attack
    // it without leaving their territory.
    for (auto* toad : m) {
        toad->territoryCentre = centre;
        toad->territoryRadius = 4.0f;
    }
    int aimed = 0;
    for (int i = 0; i < 600; ++i) {
        // Refilled before each tick, so that the toads' hits cannot use up the group's health
        // during the run.
        game::globals.setGroupHealth(game::globals.maxHealth);
        run(1);
        for (size_t k = 0; k < toads.size(); ++k) {
            ASSERT_TRUE(finite(toads[k]->position)) << "tick " << i;
            const bent::Vec3f d = toads[k]->position - centre;
            // The 0.3 allows for a toad being slightly over the edge before it is turned back.
            ASSERT_LE(std::sqrt(d.x * d.x + d.y * d.y), 4.0f + 0.3f) << "tick " << i;
            aimed += m[k]->homing;
        }
    }
    EXPECT_GT(aimed, 0);
}

TEST_F(SnakeToadTest, PositionsStayFiniteOverALongRun) {
    // Snakes and toads are spawned in turn, so even indexes of `made` are snakes and odd ones
    // toads. The checks after the run rely on this.
    for (int i = 0; i < 3; ++i) {
        spawn("testsnake", besideChild(4.0f + i, 1.0f), "snake_follow");
        spawn("testtoad", besideChild(4.0f + i, -1.0f), "toad_patrol");
    }
    for (int t = 0; t < 10000; ++t) {
        game::globals.setGroupHealth(game::globals.maxHealth);
        run(1);
        for (game::Critter* c : made) ASSERT_TRUE(finite(c->position)) << "tick " << t;
    }
    // They ran all along: every snake walked for most of the run.
    for (size_t i = 0; i < made.size(); i += 2) {
        const auto* s = missionOf<game::SnakeFollowMission>(made[i]);
        ASSERT_NE(s, nullptr);
        // Over 10000 ticks this asks for an average of 0.03 seconds a tick, so a snake whose
        // mission stalled early would fail.
        EXPECT_GT(s->clock, 300.0f);
        EXPECT_NE(missionOf<game::ToadSwarmMission>(made[i + 1]), nullptr);
    }
}

// The garden off the wing: two snakes on the circle of their path (centre
// (12, 5), radius 4 in the engine's axes) and three toads.
class SampleLevelGarden : public ScriptLevel {
protected:
    // The camera is moved after the tick. The cast relies on the active level being a GameLevel.
    static void tickWithCamera() {
        tick();
        static_cast<game::GameLevel*>(game::BaseLevel::activeLevel)
            ->cameraUpdate(mud::g_secondsPerUpdateTick);
    }
    static int count(const char* species) {
        int n = 0;
        for (const game::Critter* c : game::Critter::getCritterList())
            if (c->species != nullptr && c->species->name == species) ++n;
        return n;
    }
};

TEST_F(SampleLevelGarden, SnakesAndToadsLiveInTheGardenAndKeepToIt) {
    script("warp_critter(find_player(), \"garden\")");
    // The garden's critters need not be there right after the warp, so this waits up to 200 ticks
    // and stops as soon as all five are.
    for (int i = 0; i < 200 && (count("gardensnake") < 2 || count("gardentoad") < 3); ++i)
        tickWithCamera();
    ASSERT_EQ(count("gardensnake"), 2);
    ASSERT_EQ(count("gardentoad"), 3);
    // With the child out of reach each snake now and then rests, and roams
    // on once its idle clip is over.
    game::Critter* child = game::getActiveChild();
    ASSERT_NE(child, nullptr);
    // About 8.2 units from the circle's centre (5 across, 6.5 down), so at least 4.2 from a snake
    // inside its radius of 4.
    const bent::Vec3f corner(7.0f, -1.5f, child->position.z);
    int rests = 0, wakes = 0;
    for (int t = 0; t < 2000; ++t) {
        game::globals.setGroupHealth(game::globals.maxHealth);
        child->position = corner;
        // States are remembered by place in the list, which works as long as no snake joins or
        // leaves during the tick. The bound of 2 keeps the index inside the array.
        int before[2] = {-1, -1}, k = 0;
        for (auto* s = game::SnakeFollowMission::head(); s != nullptr && k < 2; s = s->next())
            before[k++] = s->state;
        tickWithCamera();
        k = 0;
        for (auto* s = game::SnakeFollowMission::head(); s != nullptr && k < 2;
             s = s->next(), ++k) {
            // Counts changes into and out of state 3, not the ticks spent in it, so one long rest
            // adds just one.
            rests += before[k] != 3 && s->state == 3;
            wakes += before[k] == 3 && s->state != 3;
        }
        for (const game::Critter* c : game::Critter::getCritterList()) {
            if (c->species == nullptr || c->species->name != "gardensnake") continue;
            ASSERT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y));
            const float dx = c->position.x - 12.0f, dy = c->position.y - 5.0f;
            ASSERT_LE(std::sqrt(dx * dx + dy * dy), 4.0f + 0.3f) << "tick " << t;
        }
    }
    int snakes = 0;
    for (auto* s = game::SnakeFollowMission::head(); s != nullptr; s = s->next()) {
        EXPECT_NEAR(s->territoryRadius, 4.0f, 1e-4f);
        EXPECT_GT(s->clock, 30.0f);
        ++snakes;
    }
    EXPECT_EQ(snakes, 2);
    // Summed over both snakes. Asking for wakes as well as rests rules out a snake that lies down
    // and never gets up.
    EXPECT_GT(rests, 2);
    EXPECT_GT(wakes, 2);
    EXPECT_EQ(game::ToadSwarmMission::count(), 3);
}

}  // namespace
