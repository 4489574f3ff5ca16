/*
 * Tests missions that move a critter over a navigation mesh, through the air or off a ledge, and
 * one that marks it as unsafe for navigation. The runToEnd helpers push a mission on its own
 * thread and step until the dispatch is empty, optionally checking something after each tick.
 * Navigation tests must build the mesh before calling navigator(), which looks up the cell the
 * critter stands in.
 */
#include <cmath>

#include "MissionWorld.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/missions/JumpToPointMission.h"
#include "main/critters/missions/NavUnsafeMission.h"
#include "main/critters/missions/NavigateToPointMission.h"
#include "main/nav/NavTestSupport.h"

namespace {

using bent::Vec3f;

class MovementMissionsTest : public MissionWorld {
protected:
    // Runs the dispatch until it holds no thread; the ticks taken, limit + 1
    // when it never got there. each runs after every tick.
    template <class F, class G>
    int runToEnd(game::Critter* k, F push, G each, int limit = 600) {
        game::AIDispatch* d = dispatchOf(k);
        {
            bent::Dispatcher::ScopedSpawn scope(d);
            push(d);
        }
        for (int i = 0; i <= limit; ++i) {
            if (threadCount(d) == 0) return i;
            run(k);
            each();
        }
        return limit + 1;
    }
    template <class F>
    int runToEnd(game::Critter* k, F push, int limit = 600) {
        // Forwards to the overload above with a check that does nothing.
        return runToEnd(
            k, push, [] {}, limit);
    }
    game::Critter* navigator(const Vec3f& at) {
        game::Critter* k = spawn(kSmall, at);
        k->enableNavigation(1);
        k->findCurrentNavCell();
        return k;
    }
    static constexpr const char* kSmall =
        "species = { s = { baseCollisionRadius = 0.2, walkSpeed = 2, runSpeed = 4,"
        " turnSpeed = 360 } }";
};

TEST_F(MovementMissionsTest, ANavigationFollowsTheMeshRoundACorner) {
    // An L of unit squares: along y = 0 to x = 5, then up x = 4 to y = 5.
    navtest::Ground g;
    g.row(0, 5, 0);
    // Adds the squares (4, 1) to (4, 4), so the corner square (4, 0) is shared by both arms. The
    // straight line from start to goal would leave the mesh.
    for (int y = 1; y < 5; ++y) g.square(4, y);
    navtest::MeshFixture mesh(g);
    game::Critter* k = navigator({0.5f, 0.5f, 0.2f});
    ASSERT_TRUE(k->isNavigationAvailable());
    const Vec3f goal(4.5f, 4.5f, 0.0f);
    bool offMesh = false;
    game::nav::Cell* cell = nullptr;
    const int ticks = runToEnd(
        k,
        [&](game::AIDispatch* d) {
            cell = game::navigateToPointMission(d, goal, nullptr, 2.0f, 2.0f, 0.5f, false, -1.0f,
                                                false);
        },
        [&] { offMesh |= mesh.at(k->position.x, k->position.y) == nullptr; });
    EXPECT_EQ(cell, mesh.at(4.5f, 4.5f));
    EXPECT_LT(ticks, 600);
    EXPECT_FALSE(offMesh);
    // Radius 0.5 reaches each point within 0.25.
    const float dx = k->position.x - goal.x, dy = k->position.y - goal.y;
    EXPECT_LE(std::sqrt(dx * dx + dy * dy), 0.25f + 1e-3f);
}

TEST_F(MovementMissionsTest, ANavigationAndOrientEndsFacingItsHeading) {
    navtest::MeshFixture mesh(navtest::Ground().row(0, 6, 0));
    game::Critter* k = navigator({0.5f, 0.5f, 0.2f});
    const float heading = 1.0f;
    runToEnd(k, [&](game::AIDispatch* d) {
        game::navigateToPointAndOrientMission(d, {5.5f, 0.5f, 0}, nullptr, 2.0f, 2.0f, 0.1f,
                                              heading, false, -1.0f, false);
    });
    EXPECT_NEAR(k->position.x, 5.5f, 0.02f);
    EXPECT_NEAR(std::remainder(mud::coords::heading(k->orientation) - heading, 6.2831853f), 0.0f,
                0.02f);
}

TEST_F(MovementMissionsTest, ANavigationWithoutNavigationEndsAtOnce) {
    navtest::MeshFixture mesh(navtest::Ground().row(0, 6, 0));
    // Spawned directly instead of through navigator(), so navigation stays off although the
    // critter stands on a valid mesh. The mission must give up without moving it.
    game::Critter* k = spawn(kSmall, {0.5f, 0.5f, 0.2f});
    ASSERT_FALSE(k->isNavigationAvailable());
    const int ticks = runToEnd(k, [](game::AIDispatch* d) {
        game::navigateToPointMission(d, {5.5f, 0.5f, 0}, nullptr, 2.0f, 2.0f, 0.1f, false, -1.0f,
                                     false);
    });
    EXPECT_LE(ticks, 1);
    EXPECT_FLOAT_EQ(k->position.x, 0.5f);
}

TEST_F(MovementMissionsTest, TheJumpTakeOffIsFiniteWhateverItsInput) {
    // 4 units at runSpeed 4 with a 0.3 s animation: T = 0.5, and h = 2
    // gives 5 + 2 / 0.5.
    EXPECT_FLOAT_EQ(game::jumpFlightTime(4.0f, 4.0f, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ(game::jumpTakeOffSpeed(0.5f, 2.0f), 9.0f);
    // By the same halving, 1 unit at speed 4 would take 0.125 s. That is shorter than the 0.3 s
    // animation, so the animation's length is used.
    EXPECT_FLOAT_EQ(game::jumpFlightTime(1.0f, 4.0f, 0.3f), 0.3f);
    struct Case {
        float d, r, anim;
    } cases[] = {{0, 0, 0}, {0, 4, 0}, {4, 0, 0}, {4, NAN, NAN}, {4, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        const float t = game::jumpFlightTime(c.d, c.r, c.anim);
        // The take-off speed divides by the flight time, so the lower limit is what keeps it
        // finite for zero distance, zero speed or NaN. This comparison also fails if the time
        // itself is NaN.
        EXPECT_GE(t, game::JumpToPointMission::kMinFlightTime);
        EXPECT_TRUE(std::isfinite(game::jumpTakeOffSpeed(t, 2.0f)));
    }
}

TEST_F(MovementMissionsTest, AJumpLandsPastItsTargetOrEndsAgainstAWall) {
    // The wall at x = 3 is 20 high, too tall to clear, so the jump to x = 6 has to end in front of
    // it while the one to x = 2 is unaffected.
    world({quad({3, 5, 0}, {3, -5, 0}, {3, -5, 20}, {3, 5, 20})});
    struct Case {
        const char* what;
        float targetX;
        bool pastWall;
    } cases[] = {{"open ground", 2.0f, false}, {"behind a wall", 6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Critter* k = spawn({0, 0, 0.5f});
        const int ticks = runToEnd(k, [&](game::AIDispatch* d) {
            game::jumpToPointMission(d, {c.targetX, 0, 0});
        });
        EXPECT_LT(ticks, 300);
        EXPECT_TRUE(std::isfinite(k->position.z));
        if (c.pastWall) {
            EXPECT_LT(k->position.x, 3.0f);
        } else {
            EXPECT_GT(k->position.x, c.targetX - 0.1f);
        }
        // Low enough to show that the critter came down and did not end its jump in mid-air or
        // hanging on the wall.
        EXPECT_LT(k->position.z, 1.0f);
    }
}

TEST_F(MovementMissionsTest, AWalkOffAnEdgeTurnsIntoAJump) {
    // Says when the walk is over: the jump then holds the thread.
    struct Watched : game::WalkOrJumpToPointMission {
        Watched(bool* flag) : WalkOrJumpToPointMission({6, 0, 0}, 2.0f, 0.01f), gone(flag) {}
        // The walk is deleted when the jump takes its place, so the destructor marks the moment of
        // the change without looking into the thread's frames.
        ~Watched() override { *gone = true; }
        bool* gone;
    };
    // A ledge 2 high up to x = 3 above the floor.
    world({quad({-5, -5, 2}, {3, -5, 2}, {3, 5, 2}, {-5, 5, 2})});
    game::Critter* k = spawn({0, 0, 2.5f});
    game::AIDispatch* d = dispatchOf(k);
    bool walkOver = false;
    d->spawn(new Watched(&walkOver));
    float jumpX = 0.0f;
    for (int i = 0; i < 300 && !walkOver; ++i) {
        run(k);
        // Ends up holding the position after the tick in which the walk went: just past the edge
        // at x = 3, before the jump has moved the critter.
        jumpX = k->position.x;
    }
    ASSERT_TRUE(walkOver);
    EXPECT_GT(threadCount(d), 0);
    EXPECT_GT(jumpX, 3.0f);
    EXPECT_LT(jumpX, 3.5f);
    // The take-off on the jump's first update.
    run(k);
    EXPECT_GT(dispatchOf(k)->getVelocity().z, 0.0f);
}

TEST_F(MovementMissionsTest, AnUnsafeNavigationMarkLastsWhileItsMissionDoes) {
    game::Critter* k = spawn({0, 0, 0.5f});
    game::AIDispatch* d = dispatchOf(k);
    bent::DispatchThread* t = d->spawn(new game::NavUnsafeMission(k));
    EXPECT_EQ(k->navUnsafe, 1);
    // The mark must also show up in the critter's navigation attributes, not only in its own
    // field.
    EXPECT_EQ(k->getNavAttributes() & 8u, 8u);
    run(k);
    EXPECT_EQ(k->navUnsafe, 0);
    // The thread may already be deleted, so t is not dereferenced here; the dispatch is asked
    // whether it still knows it.
    EXPECT_EQ(d->isValidThread(t), nullptr);
    // One that outlives its critter touches nothing.
    auto* orphan = new game::NavUnsafeMission(k);
    // This mission was never pushed, so its constructor alone sets the mark.
    EXPECT_EQ(k->navUnsafe, 1);
    critters.clear();
    delete k;
    // The critter is gone by now, so the destructor must find that out before it tries to clear
    // the mark.
    delete orphan;
}

}  // namespace
