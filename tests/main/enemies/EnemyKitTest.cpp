/*
 * Exercises the shared enemy helpers and the henchman missions in a world without an active child,
 * so code that looks for one takes its empty branch. The fixture builds a critter from a Lua
 * species table and remembers its dispatcher; tests then push missions inside a ScopedSpawn, tick
 * the dispatcher by hand and read the critter's fields between ticks. Other tests call a control,
 * a message handler or a free function directly. Tests that compare several tunings give each
 * species its own name. Where missions point at an object on the test's stack, they have to be
 * killed before that object goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../critters/CritterWorld.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemiesModule.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/HenchmenAttackMission.h"
#include "main/enemies/HenchmenControl.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/enemies/HenchmenPatrolMissions.h"

namespace {

// The kit's pieces in a world of its own, with no squad: no active child.
class EnemyKitWorld : public CritterWorld {
protected:
    EnemyKitWorld() { game::initEnemiesModule(); }
    // Species are read once by name: each tuning gets a name of its own.
    game::Critter* henchman(const char* extra = "", const char* name = "hench") {
        // The extra keys are spliced in after a comma; with none given the table ends in that
        // comma, which Lua accepts. Keys must therefore come without a leading comma, as in
        // "hitPoints = 5".
        std::string table = "species = { " + std::string(name) +
                            " = { walkSpeed = 2, turnSpeed = 90, " + std::string(extra) + " } }";
        game::Species* s = species(table.c_str(), name);
        EXPECT_NE(s, nullptr);
        game::Critter* c = make(s, bent::Vec3f(0, 0, 1));
        // Holds the dispatcher of the newest critter only. A test that makes critters in a loop
        // has to finish with one, killing its threads included, before it makes the next.
        dispatch = static_cast<game::AIDispatch*>(c->control);
        return c;
    }
    game::AIDispatch* dispatch = nullptr;
};

// A path made in the test: points as given.
class TestPath : public mud::AIPath {
public:
    explicit TestPath(std::vector<bent::Vec3f> p) : points(std::move(p)) {}
    int numPathPoints() const override { return int(points.size()); }
    // at() throws for an index outside the points, and a negative one turns into a huge size_t. A
    // control that asks for a point it should not therefore fails the test instead of reading
    // stray memory.
    bent::Vec3f getPathPoint(int i) const override { return points.at(size_t(i)); }
    std::vector<bent::Vec3f> points;
};

TEST(EnemyKit, TurnToHeadingTakesTheShorterWayWithinItsLimit) {
    struct Case {
        // Angles are in radians. The comparison below is of plain numbers, so the first row also
        // demands a wrapped result: 3.2832 is the same heading as -3, but would fail.
        float from, to, limit, want;
    } cases[] = {
        {3.0f, -3.0f, 0.5f, -3.0f},  // across pi: the wrapped difference is 0.2832
        {0.0f, 2.0f, 0.5f, 0.5f},   {0.0f, -2.0f, 0.5f, -0.5f},
        {1.0f, 1.2f, 0.5f, 1.2f},   {0.0f, 2.0f, 0.0f, 2.0f},  // no limit: all the way
        {0.0f, 2.0f, NAN, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " by " << c.limit);
        EXPECT_NEAR(game::calcTurnToHeading(c.from, c.to, c.limit), c.want, 1e-4f);
    }
}

TEST(EnemyKit, DetectAngleGivesTheHalfFieldOfView) {
    // The argument is a full field of view in degrees and the result is half of it in radians: 90
    // gives 45 degrees, 0.7854. The sign is dropped, and 400, whose half would be 200 degrees, is
    // held at pi.
    EXPECT_EQ(game::detectHalfAngle(0.0f), 0.0f) << "blind";
    EXPECT_EQ(game::detectHalfAngle(NAN), 0.0f) << "not finite is blind too";
    EXPECT_NEAR(game::detectHalfAngle(90.0f), 0.7853982f, 1e-6f);
    EXPECT_NEAR(game::detectHalfAngle(-90.0f), 0.7853982f, 1e-6f);
    EXPECT_NEAR(game::detectHalfAngle(400.0f), 3.14159265f, 1e-6f) << "all round";
    EXPECT_EQ(game::animRateFor(3.0f, 0.0f), 1.0f) << "a zero reference speed";
    EXPECT_EQ(game::animRateFor(3.0f, -1.0f), 1.0f);
    // The rate is the speed over the reference speed, 3 / 6 = 0.5. A reference not above zero
    // cannot divide, so the two checks before expect the neutral rate 1.
    EXPECT_FLOAT_EQ(game::animRateFor(3.0f, 6.0f), 0.5f);
}

TEST_F(EnemyKitWorld, WithoutAnActiveChildNothingIsSeenAndNothingTurns) {
    game::Critter* c = henchman();
    EXPECT_FALSE(game::isPlayerVisibleToCritter(c, 100.0f, 3.2f));
    // A copy, not a reference: it has to keep the starting orientation while later steps work on
    // the critter itself.
    const bent::Quat4f q = c->orientation;
    bent::Quat4f t = game::calcTurnToThing(c, nullptr, 90.0f, 0.0f);
    EXPECT_EQ(t.x, q.x);
    EXPECT_EQ(t.w, q.w) << "no thing to turn to keeps the orientation";
    EXPECT_EQ(game::validateAndFindPath(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(game::validateAndFindPath("no_such_path", nullptr, nullptr), nullptr);

    // The face-children mission plays its animation and holds the facing.
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        game::faceChildrenForAnimMission(dispatch, "idle", 4, -1.0f, 0.25f);
    }
    for (int i = 0; i < 5; ++i) dispatch->updateTask();
    EXPECT_EQ(c->orientation.w, q.w);

    // The attack ends at once without a child.
    game::HenchmenAttackMission* attack = new game::HenchmenAttackMission(c);
    // The constructor alone raises the alert; no update has run yet at this point.
    EXPECT_EQ(c->alert, 1) << "alerted while the attack lives";
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->push(attack);
    }
    // The update is called directly here rather than through a tick, so the mission is given its
    // dispatcher by hand first.
    attack->setDispatch(dispatch);
    // DISPATCH_POP is only the mission's request to be removed. Called by hand, nothing acts on
    // it, so the mission lives on until killOtherThreads below destroys it and the alert drops.
    EXPECT_EQ(attack->update(), bent::DISPATCH_POP);
    dispatch->killOtherThreads();
    EXPECT_EQ(c->alert, 0) << "and no longer once it is gone";
}

TEST_F(EnemyKitWorld, FaceKidsForAnimReadsItsWords) {
    game::Critter* c = henchman();
    // Null and empty argument strings push nothing.
    const auto threads = [&] {
        // The dispatcher is itself the head of the ring of its threads. The walk starts behind the
        // head and stops on meeting it again, so an empty ring counts 0.
        int n = 0;
        bent::Circular* ring = static_cast<bent::Dispatcher*>(dispatch);
        for (bent::Circular* t = ring->next; t != ring; t = t->next) ++n;
        return n;
    };
    const int before = threads();
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        game::FaceChildrenForAnimMission::setup(dispatch, nullptr);
        game::FaceChildrenForAnimMission::setup(dispatch, "");
    }
    EXPECT_EQ(threads(), before) << "nothing pushed";

    // One mission takes the whole list of words, so a rejected word is expected to leave what the
    // rows before it set. Changing the order of the rows changes the expected values.
    game::FaceChildrenForAnimMission m(2, 4, -1.0f, 0.25f);
    struct Case {
        const char* word;
        float speed, tween;
    } cases[] = {
        {"speed", -1.0f, 0.25f},  // no "=": ignored
        {"speed=180", 180.0f, 0.25f}, {"tween=0.1", 180.0f, 0.1f},  {"speed=nan", 180.0f, 0.1f},
        {"speed=-5", 0.0f, 0.1f},     {"speed=-1", -1.0f, 0.1f},    {"tween=inf", -1.0f, 0.1f},
        {"tween=99", -1.0f, 0.1f},    {"speed=30=40", 30.0f, 0.1f}, {"other=3", 30.0f, 0.1f},
    };
    // A negative speed is raised to 0, except -1, which is kept as it is. An infinite tween or one
    // of 99 is refused outright, not clamped, so 0.1 stays. In "speed=30=40" the number ends at
    // the second "=".
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        m.setupParams(k.word);
        EXPECT_EQ(m.turnSpeed, k.speed);
        EXPECT_FLOAT_EQ(m.blendTime, k.tween);
    }
    (void)c;
}

TEST_F(EnemyKitWorld, PatrolPointsStayWithinThePath) {
    game::Critter* c = henchman();
    TestPath path({{0, 0, 1}, {4, 0, 1}, {4, 4, 1}});
    game::HenchmenControl control(&path, c);
    control.setDispatch(dispatch);
    // The critter stands on point 0, yet the control starts at the last index, so the starting
    // point is not simply the nearest one.
    EXPECT_EQ(control.currentPoint, 2);
    // Direction 0 steps down the indices and 1 steps up. Both wrap on this path of three: 0 goes
    // back to 2, and 2 goes on to 0.
    control.walkingDirection = 0;
    control.currentPoint = 0;
    control.setNextPoint();
    EXPECT_EQ(control.currentPoint, 2) << "stepping back from 0 gives the last point";
    control.walkingDirection = 1;
    control.setNextPoint();
    EXPECT_EQ(control.currentPoint, 0);
    // About 1.0 from point 2 and 3.0 from point 1, so point 2 is the nearest.
    c->position = bent::Vec3f(3.9f, 3.0f, 1.0f);
    control.setNearestPoint();
    EXPECT_EQ(control.currentPoint, 2);
    EXPECT_EQ(control.walkMission, &game::henchmenPatrolWalkLineMission) << "ends 4.5 apart";

    // With no points, getPathPoint would throw whatever the index. The calls below pass only if
    // the control looks at the count before it asks for a point.
    TestPath empty({});
    game::HenchmenControl none(&empty, c);
    none.setDispatch(dispatch);
    none.setNearestPoint();
    none.setNextPoint();
    EXPECT_EQ(none.currentPoint, 0);
    EXPECT_EQ(none.getCurrentPos().x, c->position.x) << "an empty path answers the critter";
    EXPECT_FALSE(none.isWalkPathValid());

    TestPath one({{5, 5, 1}});
    game::HenchmenControl single(&one, c);
    EXPECT_FALSE(single.isWalkPathValid()) << "one point is no walk: it idles";
    EXPECT_EQ(single.currentPoint, 0);
    // With a single point the step wraps onto itself, so the index stays at 0 and within the path.
    single.setNextPoint();
    EXPECT_EQ(single.currentPoint, 0);

    // The gap between the ends chooses the walk. A gap of 0.5 makes a loop and a gap of 1 a line,
    // so the limit lies between these two.
    TestPath close({{0, 0, 1}, {0.5f, 0, 1}});
    game::HenchmenControl loop(&close, c);
    EXPECT_EQ(loop.walkMission, &game::henchmenPatrolWalkLoopMission) << "ends 0.5 apart";
    TestPath apart({{0, 0, 1}, {1, 0, 1}});
    game::HenchmenControl line(&apart, c);
    EXPECT_EQ(line.walkMission, &game::henchmenPatrolWalkLineMission) << "ends 1 apart";

    control.setPatrolWalk(40, 3.0f, 3.0f, 10.0f);
    // -1 asks for the species' own value, it does not mean "leave as set". The overrides of the
    // call before must vanish, and 2 and 90 come from the table in henchman().
    control.setPatrolWalk(38, -1.0f, -1.0f, -1.0f);
    EXPECT_EQ(control.walkSpeed, 2.0f) << "the species' walk values again";
    EXPECT_EQ(control.walkTurnSpeed, 90.0f);
}

// A patrol on two coinciding points: each step's walk ends without moving.
// The loop walk yields after such a step and ends after a lap of them, so
// ticks come to an end and the critter idles.
TEST_F(EnemyKitWorld, ALoopOnCoincidingPointsNeverSpinsWithinATick) {
    game::Critter* c = henchman("detectAngle = 90");
    TestPath same({{2, 2, 1}, {2, 2, 1}});
    c->position = bent::Vec3f(2, 2, 1);
    // On the heap because it is pushed below and the dispatcher then owns it, unlike the controls
    // on the stack in the test before.
    auto* control = new game::HenchmenControl(&same, c);
    EXPECT_EQ(control->walkMission, &game::henchmenPatrolWalkLoopMission);
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->push(control);
    }
    // Walk and idle take turns, a tick or more each.
    int idles = 0, walks = 0, firstIdle = -1;
    // If the walk kept stepping inside one update, updateTask would not return and the test would
    // hang here. The counters hold ticks that ended in an animation, not the number of walks or
    // idles.
    for (int i = 0; i < 200; ++i) {
        dispatch->updateTask();
        if (c->animId == game::HenchmenControl::kWalkAnim) ++walks;
        if (c->animId == 2) {
            ++idles;
            if (firstIdle < 0) firstIdle = i;
        }
    }
    ASSERT_NE(control->getPatrolThread(), nullptr);
    EXPECT_GT(idles, 0);
    EXPECT_GT(walks, 0);
    // firstIdle counts from 0, so 2 means that two whole ticks, 0 and 1, went by before the first
    // idle one.
    EXPECT_GE(firstIdle, 2) << "the empty steps took ticks of their own";
    EXPECT_LE(firstIdle, 6) << "and a lap of them ended the walk";
    dispatch->killOtherThreads();
}

TEST_F(EnemyKitWorld, TheControlsPatrolGoesWithIt) {
    game::Critter* c = henchman();
    TestPath path({{0, 0, 1}, {6, 0, 1}});
    auto* control = new game::HenchmenControl(&path, c);
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->push(control);
    }
    dispatch->updateTask();
    // The weak pointer reads null once the thread is destroyed, so the check after the delete does
    // not touch freed memory.
    bent::WeakPtr<bent::DispatchThread> patrol(control->getPatrolThread());
    ASSERT_NE(patrol.get(), nullptr);
    // Deleting its thread destroys the control as well, so the control pointer must not be used
    // below. The ticks that follow check that the dispatcher still runs without both threads.
    delete control->thread;
    EXPECT_EQ(patrol.get(), nullptr) << "no mission outlives its control";
    for (int i = 0; i < 3; ++i) dispatch->updateTask();
}

TEST_F(EnemyKitWorld, DamageIsTakenOnceByHitIdAndNotAfterDefeat) {
    game::Critter* c = henchman("specialAI = 'henchman', hitPoints = 5");
    c->hitPoints = 5;
    const auto hit = [&](int amount, int id, int type = 4) {
        dispatch->onMessage(game::TandrelDamageMessage(nullptr, c->position, amount, id, type));
        // Cleared after each hit, so that the next one is judged by its id and amount and is not
        // turned away by the invulnerability a hit may leave.
        c->invulnerable = 0;
    };
    // Starting from 5: id 7 counts once and leaves 4, the two hits without an id leave 2, the
    // amounts -3 and 0 change nothing, and the last 2 bring it to 0.
    hit(1, 7);
    hit(1, 7);
    EXPECT_EQ(c->hitPoints, 4) << "the same hit id once";
    hit(1, -1);
    hit(1, -1);
    EXPECT_EQ(c->hitPoints, 2) << "no id: each";
    hit(-3, -1);
    hit(0, -1);
    EXPECT_EQ(c->hitPoints, 2) << "no healing through damage";
    hit(2, -1);
    EXPECT_EQ(c->hitPoints, 0);
    EXPECT_EQ(c->defeated, 1);
    hit(2, -1);
    game::squashableMessageHandler(dispatch,
                                   game::TandrelDamageMessage(nullptr, c->position, 1, -1, 6));
    EXPECT_EQ(c->hitPoints, 0);
    // Compared with 1 rather than tested as a flag, so a second defeat that added to the field
    // would show.
    EXPECT_EQ(c->defeated, 1) << "a defeat once";
}

TEST_F(EnemyKitWorld, KnockbackHandlerDefeatsOrHurts) {
    struct Case {
        int hp, damage;
        bool defeated;
        int left;
    } cases[] = {{3, 3, true, 0}, {3, 2, false, 1}, {3, 0, false, 3}};
    // Damage equal to the hit points already defeats, 3 - 3 = 0. One point less leaves 1, and a
    // knock without damage leaves all 3.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.hp << " - " << k.damage);
        game::Critter* c = henchman();
        c->hitPoints = k.hp;
        {
            bent::Dispatcher::ScopedSpawn scope(dispatch);
            game::knockbackHandler(
                dispatch, game::TandrelDamageMessage(nullptr, c->position, k.damage, -1, 4));
        }
        EXPECT_EQ(c->defeated != 0, k.defeated);
        EXPECT_EQ(c->hitPoints, k.left);
        c->invulnerable = 1;
        const int before = c->hitPoints;
        game::knockbackHandler(dispatch,
                               game::TandrelDamageMessage(nullptr, c->position, 1, -1, 4));
        EXPECT_EQ(c->hitPoints, before) << "not while invulnerable";
        dispatch->killOtherThreads();
    }
}

TEST_F(EnemyKitWorld, NoiseAlertsWithinHearingOnlyWithAChild) {
    // A hearing distance is set, so that deafness cannot be the reason why the alert stays at 0.
    game::Critter* c = henchman("hearingDistance = 5");
    game::henchmenMessageHandler(dispatch, mud::Message(game::kNoiseMessageType, nullptr));
    EXPECT_EQ(c->alert, 0) << "no active child: the noise is ignored";
}

TEST_F(EnemyKitWorld, DefeatFadesOverItsTimeAndDestroys) {
    struct Case {
        const char* tuning;
        const char* name;
        // 0 stands for the count worked out below. A fade time of zero or less has to end on the
        // first update, without dividing by it.
        int updates;
    } cases[] = {{"deathFadeTime = 2", "fade2", 0},
                 {"deathFadeTime = 0", "fade0", 1},
                 {"deathFadeTime = -1", "fadeneg", 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tuning);
        game::Critter* c = henchman(k.tuning, k.name);
        scheduler.frameSeconds = 1.0f / 30.0f;
        {
            bent::Dispatcher::ScopedSpawn scope(dispatch);
            game::defeatMission(dispatch);
        }
        // Destroyed means queued in deadThings. The critter can still be read then, which the loop
        // and the checks after it rely on.
        const auto destroyed = [&] {
            return std::find(sim.deadThings.begin(), sim.deadThings.end(), c) !=
                   sim.deadThings.end();
        };
        int n = 0;
        float lastAlpha = 1.0f;
        bool faded = true;
        while (!destroyed() && n < 100) {
            dispatch->updateTask();
            ++n;
            // Written as a negated <= so that a NaN opacity, for which each comparison is false,
            // also counts as a failure. The first update is left out, as no earlier reading exists
            // yet.
            if (n > 1 && !(c->alpha <= lastAlpha)) faded = false;
            lastAlpha = c->alpha;
        }
        // 2 seconds at 30 frames a second are 60 frames, and one more update makes 61.
        const int want = k.updates != 0 ? k.updates : 61;
        EXPECT_EQ(n, want);
        EXPECT_TRUE(faded);
        EXPECT_EQ(c->defeated, 1);
        dispatch->killOtherThreads();
        sim.deadThings.clear();
    }
}

}  // namespace

namespace {

// A camera that stays where it is put.
class StillCamera : public mud::Camera {
public:
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override { keepFinitePose(); }
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
};

// Far from the camera an idle henchman sleeps: its own update is taken
// off the scheduler while its idle keeps running; beyond the off-screen
// distance only while it is not drawn.
TEST_F(EnemyKitWorld, AnIdleHenchmanSleepsFarFromTheCameraAndWakes) {
    mud::CameraStack stack;
    // The world points at a camera stack local to this test, so the pointer is cleared again at
    // the end, after the camera has been deactivated.
    sim.cameraStack = &stack;
    StillCamera camera;
    camera.activate();
    game::Critter* c = henchman("sleepDistance = 100, sleepDistanceOffScreen = 20", "sleeper");
    TestPath path({{0, 0, 1}, {4, 0, 1}});
    game::HenchmenControl control(&path, c);
    control.setDispatch(dispatch);
    {
        bent::Dispatcher::ScopedSpawn scope(dispatch);
        dispatch->push(new game::HenchmenPatrolIdleMission(&control, 1000,
                                                           game::HenchmenPatrolIdleMission::KEEP));
    }
    // Makes sure that the critter starts awake, so the first row checks that it stays so.
    if (!c->isScheduled()) c->scheduleSoon();
    // The rows run in order on one critter and so cover both falling asleep and waking. The limits
    // are 100, and 20 when not drawn: at 25 the last drawing decides, at 120 it no longer matters,
    // and at 10 even 100 undrawn frames do not put it to sleep.
    struct Case {
        float distance;
        int drawnAgo;
        bool asleep;
    } cases[] = {
        {25.0f, 5, false},    // drawn lately: awake
        {25.0f, 40, true},    // not drawn for 31 frames or more
        {25.0f, 0, false},    // drawn again: awake
        {120.0f, 0, true},    // beyond the sleep distance, drawn or not
        {10.0f, 100, false},  // near
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.distance << " drawn " << k.drawnAgo << " ago");
        camera.position = bent::Vec3f(k.distance, 0, 1);
        mud::g_currentFrame = 1000;
        c->lastDrawFrame = uint32_t(1000 - k.drawnAgo);
        // The dispatcher is ticked directly, since a sleeping critter is off the scheduler. It is
        // the idle mission, still running here, that wakes it.
        dispatch->updateTask();
        EXPECT_EQ(!c->isScheduled(), k.asleep);
    }
    camera.position = bent::Vec3f(120, 0, 1);
    dispatch->updateTask();
    ASSERT_FALSE(c->isScheduled());
    // Done while the critter sleeps: with the idle mission gone, nothing would be left to put it
    // back on the scheduler. It also ends the mission before the control on the stack that it
    // points to.
    dispatch->killOtherThreads();
    EXPECT_TRUE(c->isScheduled()) << "killing the patrol wakes it";
    camera.deactivate();
    sim.cameraStack = nullptr;
}

}  // namespace

namespace {

// The staged knock-back: hurt, it gets up vulnerable again; out of hit
// points it is defeated. A source on the critter itself pushes it back,
// never to NaN.
TEST_F(EnemyKitWorld, KnockbackGetsUpOrIsDefeated) {
    struct Case {
        const char* name;
        int damage;
        bool defeated;
    } cases[] = {{"knocked", 1, false}, {"felled", 3, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        game::Critter* c = henchman("hitPoints = 3, ouchVelocity = 4", k.name);
        c->hitPoints = 3;
        {
            bent::Dispatcher::ScopedSpawn scope(dispatch);
            // The source is the critter's own position, so the direction away from it has no
            // length, and normalizing it would divide zero by zero.
            game::knockbackMission(dispatch, c->position, k.damage);
        }
        // The damage and the invulnerability are due on the first tick; the 20 after it leave time
        // to get up or to be defeated.
        dispatch->updateTask();
        EXPECT_EQ(c->invulnerable, 1);
        EXPECT_EQ(c->hitPoints, 3 - k.damage);
        for (int i = 0; i < 20; ++i) dispatch->updateTask();
        EXPECT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y));
        EXPECT_EQ(c->defeated != 0, k.defeated);
        if (!k.defeated) {
            EXPECT_EQ(c->invulnerable, 0) << "up again";
        }
        dispatch->killOtherThreads();
        sim.deadThings.clear();
    }
}

}  // namespace
