/*
 * Exercises the waiting, turning, walking, path following, animation and damage missions, mostly
 * by counting ticks. A test pushes missions inside a ScopedSpawn, which puts them on a thread of
 * their own, then steps the critter and looks at its position, its heading and the threads left.
 * Expected tick counts follow from 30 ticks a second and the species' speeds. Odd input such as
 * NaN, negative rates, null names and paths destroyed in use must still let a mission end or wait
 * quietly.
 */
#include <cmath>
#include <memory>

#include "MissionWorld.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/DamageMessageMission.h"
#include "main/critters/missions/ExceptionMission.h"
#include "main/critters/missions/IdleMission.h"
#include "main/critters/missions/ShootingFollowMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/critters/missions/WalkToPointMission.h"

namespace {

constexpr float kPi = 3.14159265f;

class MissionsTest : public MissionWorld {
protected:
    // Pushes through a factory on a fresh thread; returns the ticks until
    // the dispatch holds no thread (limit + 1 when it never got there).
    template <class F>
    int ticksToEnd(game::Critter* k, F push, int limit = 400) {
        game::AIDispatch* d = dispatchOf(k);
        {
            bent::Dispatcher::ScopedSpawn scope(d);
            push(d);
        }
        // The count is checked before each tick, so a push that leaves no thread gives 0. With
        // limit 3 the loop runs four ticks before giving up and returns 4. It waits for every
        // thread of the dispatch, including those left by earlier calls.
        for (int i = 0; i <= limit; ++i) {
            if (threadCount(d) == 0) return i;
            run(k);
        }
        return limit + 1;
    }
};

// A wait ends on the tick that finds no frames left, and otherwise takes one off. Three frames
// therefore need four ticks (3, 2, 1, 0), and 2.5 also needs four (2.5, 1.5, 0.5, -0.5). At 30
// ticks a second 0.1 s is three frames. NaN and negative lengths must end on the first tick
// instead of waiting forever.
TEST_F(MissionsTest, EveryWaitEnds) {
    struct Case {
        const char* what;
        std::function<void(game::AIDispatch*)> push;
        int ticks;
    } cases[] = {
        {"0 frames", [](game::AIDispatch* d) { game::waitMission(d, 0.0f); }, 1},
        {"3 frames", [](game::AIDispatch* d) { game::waitMission(d, 3.0f); }, 4},
        {"2.5 frames", [](game::AIDispatch* d) { game::waitMission(d, 2.5f); }, 4},
        {"-1 frames", [](game::AIDispatch* d) { d->push(new game::WaitMission(-1.0f)); }, 1},
        {"0.5 frame", [](game::AIDispatch* d) { d->push(new game::WaitMission(0.5f)); }, 2},
        {"NaN frames", [](game::AIDispatch* d) { game::waitMission(d, NAN); }, 1},
        {"0.1 s", [](game::AIDispatch* d) { game::waitTimeMission(d, 0.1f); }, 4},
        {"NaN s", [](game::AIDispatch* d) { game::waitTimeMission(d, NAN); }, 1},
        {"0.1 s undamaged", [](game::AIDispatch* d) { game::waitForDamageMission(d, 0.1f); }, 4},
        {"NaN s undamaged", [](game::AIDispatch* d) { game::waitForDamageMission(d, NAN); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Critter* k = spawn({0, 0, 0.5f});
        EXPECT_EQ(ticksToEnd(k, c.push), c.ticks);
    }
    // Damage ends the wait for it early.
    game::Critter* k = spawn({0, 0, 0.5f});
    k->hitPoints = 5;
    // A result of 4 is limit + 1, which means the wait was still running; 10 s would be 300 ticks.
    EXPECT_EQ(ticksToEnd(
                  k,
                  [k](game::AIDispatch* d) {
                      game::waitForDamageMission(d, 10.0f);
                      k->hitPoints = 6;
                  },
                  3),
              4)
        << "more hit points than at the start are no damage";
    EXPECT_EQ(ticksToEnd(
                  k, [](game::AIDispatch* d) { game::waitForDamageMission(d, 10.0f); }, 3),
              4);
    // Both waits from above are still on the dispatch, since neither call ran to its end. 3 is
    // below the hit points either of them began with, so a single tick must clear both threads.
    k->hitPoints = 3;
    run(k);
    EXPECT_EQ(threadCount(dispatchOf(k)), 0) << "hit points below the start end it";
}

TEST_F(MissionsTest, WaitingForThePlayerChecksSoonerWhenItIsNear) {
    game::Critter* k = spawn({0, 0, 0.5f});
    game::Critter* player = spawn({20, 0, 0.5f});
    const float tps = game::missionTicksPerSecond();
    struct Case {
        game::Critter* player;
        float x;
        float seconds;
    } cases[] = {
        {player, 20, 2.1f},
        {player, 100, 5},
        {nullptr, 0, 5},
    };
    // The farther the player, the longer the pause before the next look, up to 5 s, which also
    // applies when there is no player. At 30 ticks a second 5 s is 150 frames, of which 149 are
    // left after the first tick.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        sim.playerCritter = c.player;
        player->position = bent::Vec3f(c.x, 0, 0.5f);
        game::AIDispatch* d = dispatchOf(k);
        bent::DispatchThread* t = d->spawn(new game::WaitForPlayerInRangeMission(4.0f));
        run(k);
        auto* wait = static_cast<game::WaitMission*>(t->topFrame);
        // The pushed wait already ran its first tick.
        EXPECT_FLOAT_EQ(wait->framesLeft, static_cast<int>(c.seconds * tps) - 1.0f);
        // A thread left here would still be counted by ticksToEnd below, which expects the
        // dispatch to empty after one tick.
        delete t;
    }
    sim.playerCritter = player;
    player->position = bent::Vec3f(3, 0, 0.5f);
    EXPECT_EQ(ticksToEnd(k, [](game::AIDispatch* d) { game::waitForPlayerInRangeMission(d, 4); }),
              1);
    // The fixture deletes the player after the test body, so the simulation must not keep pointing
    // at it.
    sim.playerCritter = nullptr;
}

TEST_F(MissionsTest, Turn90EndsAQuarterTurnOnTheShortWay) {
    game::Critter* k = spawn({0, 0, 0.5f});
    k->orientation = mud::coords::orient(3.0f, 0, 0);
    // 180 degrees a second: a quarter turn in 15 ticks.
    int ticks = ticksToEnd(k, [](game::AIDispatch* d) { game::turn90Mission(d, nullptr); });
    EXPECT_EQ(ticks, 15);
    // 3.0 plus a quarter turn is about 4.57, past pi, so the resulting heading may be reported a
    // full turn lower. The remainder compares the two angles modulo a full turn.
    float d = std::remainder(mud::coords::heading(k->orientation) - (3.0f + kPi / 2), 2 * kPi);
    EXPECT_NEAR(d, 0.0f, 1e-4f);
}

TEST_F(MissionsTest, EveryTurnEndsWhateverItsRate) {
    struct Case {
        const char* table;
        float rate;
        int ticks;
    } cases[] = {
        {kPlain, -1.0f, 30}, {kPlain, 0.0f, 30},   {kPlain, NAN, 30},
        {kPlain, -5.0f, 30}, {kPlain, 360.0f, 15},
    };
    // A rate that is zero, negative or NaN falls back to the species' turnSpeed of 180, which is 6
    // degrees a tick and 30 ticks for half a turn. A rate of 360 doubles the step and halves the
    // count. The target's x of 0.001 keeps it just off the exact half turn, where both ways round
    // would be equally long.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.rate));
        game::Critter* k = spawn(c.table, {0, 0, 0.5f});
        float rate = c.rate;
        // Behind the critter: half a turn.
        int ticks = ticksToEnd(k, [rate](game::AIDispatch* d) {
            game::turnToMission(d, bent::Vec3f(0.001f, -10, 0.5f), rate);
        });
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST_F(MissionsTest, ATurnIn3DStepsHeadingAndPitchTogether) {
    const bent::Vec3f dir = mud::coords::forwardAxis(1.0f, 0.3f);
    struct Case {
        float rate;
        int ticks;
    } cases[] = {{180.0f, 10}, {0.0f, 1}, {NAN, 1}, {-90.0f, 1}};
    // At 6 degrees a tick the heading of 1 radian (57.3 degrees) takes 10 ticks, while the pitch
    // of 0.3 (17.2 degrees) is reached on the third, when the heading stands at 18. A rate that is
    // not positive, or is NaN, goes to the direction in one step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        bent::Quat4f q = mud::coords::orient(0.0f, 0.0f, 0.0f);
        bool done = false;
        int ticks = 0;
        while (!done && ticks < 100) {
            q = game::calcTurnToDirection3D(q, dir, c.rate, done);
            ++ticks;
            if (ticks == 3 && c.rate > 0) {
                EXPECT_NEAR(mud::coords::heading(q), 3 * 6 * kPi / 180, 1e-4f);
                EXPECT_NEAR(mud::coords::pitch(q), 0.3f, 1e-4f) << "the pitch is there already";
            }
        }
        EXPECT_EQ(ticks, c.ticks) << "6 degrees a tick";
        EXPECT_NEAR(mud::coords::heading(q), 1.0f, 1e-4f);
        EXPECT_NEAR(mud::coords::pitch(q), 0.3f, 1e-4f);
    }
}

TEST_F(MissionsTest, SnappingFindsTheGroundWithinItsReachAndATouchIsSent) {
    game::Critter* k = spawn({1, 2, 1.5f});
    game::AIDispatch* d = dispatchOf(k);
    d->snapToGround();
    EXPECT_NEAR(k->position.z, 0.0f, 1e-4f) << "onto the floor's hit point";
    EXPECT_NEAR(k->position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(d->groundNormal.z, 1.0f, 1e-4f);
    game::Critter* high = spawn({1, 2, 9.0f});
    dispatchOf(high)->snapToGround();
    EXPECT_NEAR(high->position.z, 9.0f, 1e-4f) << "nothing within 8 below";

    struct Listener : mud::Thing {
        void onMessage(const mud::Message& m) override {
            if (m.type != mud::TouchMessage::kType) return;
            const auto& t = static_cast<const mud::TouchMessage&>(m);
            from = t.sender;
            point = t.point;
            // Copies the ground type itself, because the message only points at one that belongs
            // to the sender's side.
            ground = *t.groundType;
        }
        mud::Thing* from = nullptr;
        bent::Vec3f point;
        twig::GroundType ground;
    } listener;
    twig::GroundType g;
    g.flags = 0x8007;
    d->emitTouchMessage(&listener, bent::Vec3f(1, 2, 3), g);
    EXPECT_EQ(listener.from, k);
    EXPECT_EQ(listener.point.z, 3.0f);
    EXPECT_EQ(listener.ground.flags, 0x8007u);
    // A call without a receiver must simply return.
    d->emitTouchMessage(nullptr, bent::Vec3f(), g);
}

TEST_F(MissionsTest, ATurnToAPointUnderTheCritterEndsAtOnce) {
    game::Critter* k = spawn({0, 0, 0.5f});
    bent::Quat4f before = k->orientation;
    // The point is only about 0.07 away horizontally, too close to give a direction to face. Its
    // height of 3 must not count, and the heading stays as it was.
    EXPECT_EQ(ticksToEnd(k,
                         [](game::AIDispatch* d) {
                             game::turnToMission(d, bent::Vec3f(0.05f, 0.05f, 3), 90);
                         }),
              1);
    EXPECT_NEAR(mud::coords::heading(k->orientation), mud::coords::heading(before), 1e-5f);
}

TEST_F(MissionsTest, AWalkArrivesExactlyAndEndsWithinItsRadius) {
    game::Critter* k = spawn({0, 0, 0.5f});
    run(k, 10);  // settle on the floor
    float z = k->position.z;
    // The goal is 0.5 away and the radius is 1, so the walk is over on its first tick without a
    // step.
    EXPECT_EQ(ticksToEnd(k,
                         [](game::AIDispatch* d) {
                             game::walkToPointMission(d, bent::Vec3f(0.5f, 0, 0), 5, 5, 1, false,
                                                      false, -1);
                         }),
              1);
    EXPECT_FLOAT_EQ(k->position.x, 0.0f);
    // Speed 5 at 30 ticks: 0.1 left is less than a step and lands on it.
    game::AIDispatch* d = dispatchOf(k);
    // A full step is 5 / 30, about 0.167, which would overshoot the remaining 0.1 and miss the
    // tiny radius of 0.0001 again and again. The step is cut to land on the goal, and the next
    // tick finds it reached.
    d->spawn(
        new game::WalkToPointMission(bent::Vec3f(0, 0.1f, 0), 5, 5, 180, 0.0001f, false, false));
    run(k);
    EXPECT_NEAR(k->position.y, 0.1f, 1e-4f);
    EXPECT_NEAR(k->position.z, z, 1e-3f);
    run(k);
    EXPECT_EQ(threadCount(d), 0);
}

TEST_F(MissionsTest, AStuckWalkWithStopWhenStuckEnds) {
    world({quad({2, 5, 0}, {2, -5, 0}, {2, -5, 5}, {2, 5, 5})});
    game::Critter* k = spawn({0, 0, 0.5f});
    // The goal lies behind the wall at x = 2, which is some 12 ticks away at speed 5. Without the
    // stop the walk could not arrive and the helper would return 401.
    int ticks = ticksToEnd(k, [](game::AIDispatch* d) {
        game::walkToPointMission(d, bent::Vec3f(6, 0, 0), 5, 5, 0.1f, true, false, -1);
    });
    EXPECT_LE(ticks, 60);
    EXPECT_LT(k->position.x, 2.0f);
}

TEST_F(MissionsTest, APatrolWalksAlongAnAIPathBackAndForth) {
    // Test locals are destroyed before the fixture deletes its critters, so the patrol outlives
    // this path and has to cope with that.
    PointPath path({{4, 0, 0}, {-4, 0, 0}});
    path.registerAIPath("patrol");
    game::Critter* k = spawn({0, 0, 0.5f}, "follow patrol");
    float maxX = -100, minX = 100;
    int turns = 0;
    float last = 0;
    for (int i = 0; i < 300; ++i) {
        run(k);
        float dx = k->position.x - last;
        if (k->position.x > maxX) maxX = k->position.x;
        if (k->position.x < minX) minX = k->position.x;
        // Latches at the first step back toward -X after the critter has passed x = 3. Later
        // reversals do not add to it, so 1 means that it turned round at least once.
        if (i > 0 && dx < 0 && last - k->position.x > 0 && maxX > 3 && turns == 0) turns = 1;
        last = k->position.x;
    }
    EXPECT_GT(maxX, 2.9f);
    EXPECT_LT(minX, -2.9f);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(threadCount(dispatchOf(k)), 1) << "a patrol never ends";
}

TEST_F(MissionsTest, FollowingEndsWithoutAPathOrWhenItsPathGoes) {
    PointPath empty({});
    empty.registerAIPath("empty");
    auto one = std::make_unique<PointPath>(std::vector<bent::Vec3f>{{2, 0, 0}});
    one->registerAIPath("one");
    // A path without points and a name nobody registered are both refused when the script is read:
    // no thread is left even before the first tick.
    EXPECT_EQ(threadCount(dispatchOf(spawn({0, 0, 0.5f}, "follow empty"))), 0);
    EXPECT_EQ(threadCount(dispatchOf(spawn({0, 0, 0.5f}, "follow nowhere"))), 0);
    game::Critter* k = spawn({0, 0, 0.5f}, "precise_follow one");
    run(k, 60);
    EXPECT_NEAR(k->position.x, 2.0f, 0.01f);
    EXPECT_EQ(threadCount(dispatchOf(k)), 1);
    // Destroys the path while the mission is following it. The mission must notice this and end,
    // although a moment ago it was content to stay at the path's only point.
    one.reset();
    run(k, 3);
    EXPECT_EQ(threadCount(dispatchOf(k)), 0);
}

TEST_F(MissionsTest, IdleEndsItsThreadAndDiscardsWhatLiesBelow) {
    game::Critter* k = spawn({0, 0, 0.5f}, "idle;turn180");
    // Later script entries lie on top of earlier ones and run first. Here the half turn runs for
    // its 30 ticks before idle gets its turn; in the second script idle is on top and ends the
    // thread on the first tick, taking the unfinished turn with it.
    EXPECT_EQ(frameCount(dispatchOf(k)), 2);
    for (int i = 0; i < 40 && threadCount(dispatchOf(k)) > 0; ++i) run(k);
    EXPECT_EQ(threadCount(dispatchOf(k)), 0);
    k = spawn({0, 0, 0.5f}, "turn180;idle");
    run(k);
    EXPECT_EQ(threadCount(dispatchOf(k)), 0) << "the idle on top ended the turn as well";
}

TEST_F(MissionsTest, AnimationMissionsOfABodilessCritterEnd) {
    game::Critter* k = spawn({0, 0, 0.5f});
    struct Case {
        const char* what;
        std::function<void(game::AIDispatch*)> push;
    } cases[] = {
        {"start anim",
         [](game::AIDispatch* d) {
             game::startAnimMission(d, 2, false, true, false, 1, -1, false);
         }},
        {"anim delta",
         [](game::AIDispatch* d) { game::animDeltaXYZMission(d, 2, 2, true, -1, 1); }},
        {"marker", [](game::AIDispatch* d) { game::waitForMarkerMission(d, "hand"); }},
        {"marker null", [](game::AIDispatch* d) { game::waitForMarkerMission(d, nullptr); }},
        {"anim done", [](game::AIDispatch* d) { game::waitForAnimDoneMission(d); }},
        {"play 0 s", [](game::AIDispatch* d) { game::playAnimMission(d, 2, 0); }},
        {"block", [](game::AIDispatch* d) { game::blockMission(d, "block"); }},
    };
    // One critter serves every case, so a thread left behind or a blocking flag not put back would
    // also show up in the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(ticksToEnd(k, c.push, 5), 2);
        EXPECT_EQ(k->blocking, 0);
    }
}

// Handles one condition by name and counts what reaches it.
struct Catcher : game::AIMission {
    explicit Catcher(const char* c) : handles(c) {}
    // Yielding without end keeps the frame on its thread, so the handler is still there whenever a
    // condition is raised.
    bent::DispatchResult update() override { return bent::DISPATCH_YIELD; }
    bool handleException(const char* name) override {
        heard.push_back(name != nullptr ? name : "(null)");
        return name != nullptr && handles == name;
    }
    std::string handles;
    std::vector<std::string> heard;
};

// Raises from its own update, then goes on using its members, as the
// enemies' attack missions do.
struct Raiser : game::AIMission {
    bent::DispatchResult update() override {
        answer = game::exceptionMission(dispatch, "hurt") ? 1 : 0;
        // Writes to a member after the raise. If the frames above the handler were removed at
        // once, this object would already be deleted here, so removal has to wait until update()
        // has returned.
        ++state;
        return bent::DISPATCH_RUN;
    }
    int answer = -1;
};

TEST_F(MissionsTest, AConditionRemovesTheFramesAboveItsHandler) {
    game::Critter* k = spawn({0, 0, 0.5f});
    game::AIDispatch* d = dispatchOf(k);
    // Outside a pass it is raised at once and answers whether it was handled.
    auto* catcher = new Catcher("hurt");
    // A weak pointer turns null when the thread is deleted, so the assertions below can tell a
    // surviving thread from one that has gone.
    bent::WeakPtr<bent::DispatchThread> t;
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        d->push(catcher);
        d->push(new game::WaitTimeMission(5));
        t = d->currentThread;
        EXPECT_TRUE(game::exceptionMission(d, "hurt"));
    }
    ASSERT_TRUE(t);
    EXPECT_EQ(t->topFrame, catcher) << "the wait above the handler went";
    EXPECT_EQ(catcher->heard, std::vector<std::string>({"hurt"}));
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        EXPECT_FALSE(game::exceptionMission(d, "dead")) << "nothing handles it on a new thread";
    }
    // Only the first catcher's thread remains; the new thread on which nothing handled the
    // condition is not kept.
    EXPECT_EQ(threadCount(d), 1);

    // From a running mission it waits until that update has returned, then
    // removes the mission that raised it.
    auto* raiser = new Raiser;
    bent::WeakPtr<bent::DispatchThread> raised;
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        raised = d->spawn(catcher = new Catcher("hurt"));
    }
    raised->push(raiser);
    // The raiser went straight onto the thread instead of through the dispatch, and its update()
    // passes its dispatch member on, so that member is set by hand before the first tick.
    raiser->setDispatch(d);
    run(k);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->topFrame, catcher);
    EXPECT_EQ(catcher->heard, std::vector<std::string>({"hurt"}));

    // A condition no frame handles empties the thread, which then goes.
    struct Unhandled : game::AIMission {
        bent::DispatchResult update() override {
            game::exceptionMission(dispatch, nullptr);
            return bent::DISPATCH_YIELD;
        }
    };
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        // No mission has been pushed in this scope yet, so there is no current thread to spare and
        // both catchers' threads go.
        d->killOtherThreads();
    }
    EXPECT_EQ(threadCount(d), 0);
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        d->spawn(new Unhandled);
    }
    run(k, 3);
    EXPECT_EQ(threadCount(d), 0);
}

TEST_F(MissionsTest, AIPathNamesAreTheRegistrysOwn) {
    PointPath a({{1, 0, 0}}), b({{2, 0, 0}});
    {
        std::string name = "shared";
        a.registerAIPath(name.c_str());
        // Overwrites the caller's buffer, which is destroyed right after. The lookup below can
        // only succeed if the registry keeps a copy of the name.
        name = "garbage";
    }
    EXPECT_EQ(mud::AIPath::find("shared"), &a);
    b.registerAIPath("shared");
    EXPECT_EQ(mud::AIPath::find("shared"), &b);
    // Registering b took the name over from a. Removing b does not hand it back, so the lookup
    // finds nothing, although a still exists.
    b.unregisterAIPath();
    EXPECT_EQ(mud::AIPath::find("shared"), nullptr);
    EXPECT_EQ(mud::AIPath::find(nullptr), nullptr);
    {
        // The path is never unregistered explicitly; its destructor has to do so, or the registry
        // would keep a dangling pointer.
        PointPath c({});
        c.registerAIPath("brief");
    }
    EXPECT_EQ(mud::AIPath::find("brief"), nullptr);
}

}  // namespace

namespace {

// An empty subclass, which gives these tests a suite name of their own while keeping ticksToEnd.
class ScriptedMissionsTest : public MissionsTest {};

TEST_F(ScriptedMissionsTest, ARedshirtWakesNearThePlayerAndRunsToWhereItWas) {
    game::Critter* k = spawn({0, 0, 0.5f}, "redshirt");
    run(k, 5);
    EXPECT_FLOAT_EQ(k->position.x, 0.0f) << "no player: it sleeps";
    game::Critter* player = spawn({3.5f, 0, 0.5f});
    sim.playerCritter = player;
    // The range check waits up to 5 s between looks when the player is far.
    run(k, 160);
    EXPECT_GT(k->position.x, 0.0f) << "it woke and ran (no body: the wakeup is done at once)";
    player->position = bent::Vec3f(3.5f, 30, 0.5f);
    float yBefore = k->position.y;
    // In 30 ticks a critter running at 5 could cover 5 units, so staying under 3 tells running to
    // the remembered spot from chasing the player.
    run(k, 30);
    EXPECT_LT(k->position.y - yBefore, 3.0f) << "it ran to where the player was, not after it";
    sim.playerCritter = nullptr;
}

TEST_F(ScriptedMissionsTest, ARafterRatNeedsItsPath) {
    game::Critter* k = spawn({0, 0, 0.5f}, "rafter_rat nowhere");
    EXPECT_EQ(threadCount(dispatchOf(k)), 0) << "not even the touch mission";
    PointPath rafters({{3, 0, 0}, {-3, 0, 0}});
    rafters.registerAIPath("rafters");
    k = spawn({0, 0, 0.5f}, "rafter_rat rafters");
    // With its path found, the script starts two threads: the movement and the touch mission.
    // Without it, neither is started.
    EXPECT_EQ(threadCount(dispatchOf(k)), 2);
    run(k, 20);
    EXPECT_GT(k->position.x, 0.5f);
}

TEST_F(ScriptedMissionsTest, AShootingPatrolStopsToFaceAPlayerInRangeThenPatrolsAgain) {
    PointPath beat({{6, 0, 0}, {-6, 0, 0}});
    game::Critter* k = spawn({0, 0, 0.5f});
    game::Critter* player = spawn({0, 40, 0.5f});
    sim.playerCritter = player;
    game::AIDispatch* d = dispatchOf(k);
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        game::shootingFollowMission(d, &beat, 0.5f);
    }
    run(k, 20);
    EXPECT_EQ(threadCount(d), 2) << "the patrol walks on a thread of its own";
    EXPECT_GT(k->position.x, 1.0f);

    // Within 15: the patrol goes, the critter turns toward the player
    // (the next check comes within 5 s), then waits its second.
    player->position = bent::Vec3f(k->position.x, k->position.y - 10, 0.5f);
    int ticks = 0;
    // The next look at the player may be up to 150 ticks away, so 200 is enough to see the
    // patrol's own thread go.
    while (threadCount(d) != 1 && ticks < 200) {
        run(k);
        ++ticks;
    }
    ASSERT_EQ(threadCount(d), 1);
    const float xStopped = k->position.x;
    auto facing = [&] {
        // The player stands 10 units toward -Y, which is heading pi. The remainder treats pi and
        // -pi as the same direction.
        return std::fabs(std::remainder(mud::coords::heading(k->orientation) - kPi, 2 * kPi)) <
               1e-3f;
    };
    // Half a turn at 6 degrees a tick takes 30 ticks, plus one to spare.
    for (int i = 0; i < 31 && !facing(); ++i) run(k);
    EXPECT_TRUE(facing()) << "it turns toward the player behind it, half a turn at most";
    EXPECT_EQ(threadCount(d), 1);
    // 20 ticks are less than the second of shooting, so nothing may have changed yet. The 20 after
    // the player leaves carry it past the 30.
    run(k, 20);
    EXPECT_EQ(threadCount(d), 1) << "shooting for a second";
    EXPECT_NEAR(k->position.x, xStopped, 1e-4f) << "standing while it shoots";
    player->position = bent::Vec3f(0, 40, 0.5f);
    run(k, 20);
    EXPECT_EQ(threadCount(d), 2) << "the second over and the player gone: patrolling again";

    // With the path gone and no player, it waits and never busies itself.
    sim.playerCritter = nullptr;
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        d->killOtherThreads();
    }
    {
        // This path dies at the end of the block while the mission still refers to it, so every
        // tick below runs without a path.
        PointPath brief({{1, 0, 0}});
        bent::Dispatcher::ScopedSpawn scope(d);
        game::shootingFollowMission(d, &brief, 0.5f);
    }
    run(k, 400);
    EXPECT_EQ(threadCount(d), 1);
    EXPECT_EQ(frameCount(d), 3) << "the patrol, its wait for the player and that wait's ticks";
}

TEST_F(ScriptedMissionsTest, TheDamageReactionRestoresOnlyWhatItSet) {
    game::AIDispatch::registerMessageMissionFactory("message", game::defaultCritterMessageHandler);
    game::Critter* k = spawn({0, 0, 0.5f});
    k->hitPoints = 5;
    game::TandrelDamageMessage hit(nullptr, bent::Vec3f(), 1);
    dispatchOf(k)->onMessage(hit);
    EXPECT_EQ(frameCount(dispatchOf(k)), 2) << "the reaction above its suspension";
    run(k);
    EXPECT_EQ(k->targetable, 1);
    EXPECT_EQ(k->invulnerable, 0);

    k->invulnerable = 1;  // a script's
    dispatchOf(k)->onMessage(hit);
    // The first reaction ended with the tick above, so 0 shows that the second hit pushed nothing.
    // The flag set by the script must also survive, because a reaction may only undo its own
    // change.
    EXPECT_EQ(frameCount(dispatchOf(k)), 0) << "invulnerable: no reaction";
    EXPECT_EQ(k->invulnerable, 1);
    // The factory is registered for the class and not for one dispatch, so it would otherwise stay
    // in force for later tests.
    game::AIDispatch::registerMessageMissionFactory("message", nullptr);
}

}  // namespace
