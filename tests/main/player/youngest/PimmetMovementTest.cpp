/*
 * Calls the movement helpers directly, without running a mode, and checks the directions, speeds
 * and slide values they give back. Where a child is needed the fixture has already put her on a
 * floor, and paths and the side-scroller state are set as a case requires. Several tests fill the
 * output arguments with odd values beforehand, so that a helper which writes nothing, or writes
 * where it should not, is noticed. The slope tests need no world, as their helpers work on plain
 * numbers and vectors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "YoungestWorld.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/world/Coords.h"
#include "main/player/youngest/PimmetMovement.h"

namespace {

using namespace youngest;

class PimmetMovement : public YoungestWorld {
protected:
    // Her centre is 0.5 up, so she stands on the floor from the start.
    PimmetMovement() {
        floor();
        child(Vec3f(0, 0, 0.5f));
    }
};

TEST_F(PimmetMovement, OnlyTheSidewaysStickGivesSpeed) {
    struct Case {
        // A scale of -1 picks a curve in two stages: from 0.2 to 0.5 the walk grows from 75% to
        // 100% of 2, and from 0.5 to 1 the run grows from 75% to 100% of 6. So 0.49 gives 2 * (1 -
        // 0.01 * 0.25 / 0.3) = 1.983. With scale 8 the speed is 8 * 0.5 = 4, and the dead zone
        // still cuts 0.1 to 0.
        float x, y, scale, speed;
    } cases[] = {
        {0.1f, 1.0f, -1, 0},       // full forward, little sideways: none
        {0.2f, 0, -1, 0.75f * 2},  // the dead zone's edge walks
        {-0.49f, 0, -1, 2 * (1 - 0.01f * 0.25f / 0.3f)},
        {0.5f, 0, -1, 0.75f * 6},  // running starts at 0.5
        {-1.0f, 0.7f, -1, 6},
        {0.5f, 0, 8, 4},  // a scale takes the deflection as it is
        {0.1f, 0, 8, 0},
    };
    for (const Case& c : cases) {
        d.controller.mainStick = bent::Vec2f(c.x, c.y);
        Vec3f out;
        float speed = -1;
        // Starts true, so a case without speed shows that the helper clears it.
        bool turn = true;
        game::readPimmetStickState(&d, Vec3f(1, 0, 0), out, speed, turn, c.scale);
        EXPECT_NEAR(speed, c.speed, 1e-4f) << c.x << "," << c.y << " scale " << c.scale;
        if (c.speed == 0) {
            EXPECT_FALSE(turn);
        }
    }
}

TEST_F(PimmetMovement, TheStickAlwaysGivesADirection) {
    struct Case {
        // In side-scroller play the sign of the sideways stick picks along or against the path
        // direction handed in, (1, 0, 0).
        float sideScroller;
        bent::Vec2f stick;
        Vec3f want;
        bool turn;
    } cases[] = {
        {1, bent::Vec2f(-1, 0), Vec3f(-1, 0, 0), true},  // against her path: turn
        {1, bent::Vec2f(1, 0), Vec3f(1, 0, 0), false},
        // Free play: where the stick points, seen from the camera.
        {0, bent::Vec2f(0, 1), Vec3f(0, 1, 0), false},
        {0, bent::Vec2f(-1, 0), Vec3f(-1, 0, 0), false},
    };
    for (const Case& c : cases) {
        setState("PimmetSideScroller", c.sideScroller);
        d.controller.mainStick = c.stick;
        Vec3f out(9, 9, 9);
        float speed = 0;
        bool turn = !c.turn;
        game::readPimmetStickState(&d, Vec3f(1, 0, 0), out, speed, turn, -1);
        EXPECT_NEAR(out.x, c.want.x, 1e-5f);
        EXPECT_NEAR(out.y, c.want.y, 1e-5f);
        // A stick pushed straight forward gives no speed but still a direction; a turn is expected
        // only together with speed.
        EXPECT_EQ(turn, c.turn && speed > 0);
    }
    // The camera's heading turns the free direction.
    setState("PimmetSideScroller", 0);
    // A quarter turn of the camera carries +y to -x.
    d.cameraHeading = kPi / 2;
    d.controller.mainStick = bent::Vec2f(0, 1);
    Vec3f out;
    float speed = 0;
    bool turn = false;
    game::readPimmetStickState(&d, Vec3f(1, 0, 0), out, speed, turn, -1);
    EXPECT_NEAR(out.x, -1.0f, 1e-5f);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
}

TEST(PimmetSlope, TheSlideDirectionLiesOnThePlaneAndNeverOnAWall) {
    // The normal (0, s, c) belongs to a plane tilted by 0.5 rad that falls toward +y, so a unit
    // step down it is (0, c, -s): 0.878 forward and 0.479 down.
    const float s = std::sin(0.5f), c = std::cos(0.5f);
    struct Case {
        // want has length 1 whatever the length of dir, as (0, 2, 0) shows. It is the zero vector
        // where no direction exists: a normal with z at or near zero, or an empty dir.
        Vec3f normal, dir, want;
    } cases[] = {
        {Vec3f(0, 0, 1), Vec3f(0, 2, 0), Vec3f(0, 1, 0)},
        {Vec3f(0, s, c), Vec3f(0, 1, 0), Vec3f(0, c, -s)},  // downhill along +y
        {Vec3f(0, s, c), Vec3f(0, -1, 0), Vec3f(0, -c, s)},
        {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f()},  // a wall: no slide
        {Vec3f(1, 0, 1e-9f), Vec3f(1, 0, 0), Vec3f()},
        {Vec3f(0, 0, 1), Vec3f(), Vec3f()},
    };
    for (const Case& k : cases) {
        const Vec3f got = game::calcSlideDirection(k.normal, k.dir);
        ASSERT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z));
        EXPECT_NEAR(got.x, k.want.x, 1e-5f);
        EXPECT_NEAR(got.y, k.want.y, 1e-5f);
        EXPECT_NEAR(got.z, k.want.z, 1e-5f);
    }
}

TEST(PimmetSlope, FrictionOpposesTheMotionOnEitherSlope) {
    struct Case {
        // For s >= 0 the results fit g * (s - mu * |c|): 10 * (0.6 - 0.4) = 2. For negative s the
        // friction term changes sign, 10 * (-0.6 + 0.4) = -2. The sign of c makes no difference.
        float s, c, mu, g, want;
    } cases[] = {
        {1, 0, 0.5f, 20, 20},       // a drop: no friction
        {0, 1, 0.5f, 20, -10},      // level ground slows
        {0.6f, 0.8f, 0.5f, 10, 2},  // steeper than the friction angle
        {-0.6f, 0.8f, 0.5f, 10, -2}, {0.6f, -0.8f, 0.5f, 10, 2},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(game::calcSlideAccelaration(k.s, k.c, k.mu, k.g), k.want, 1e-5f)
            << k.s << "," << k.c;
}

TEST_F(PimmetMovement, TheForwardDirectionIsTheNearestSegmentsEvenAtDuplicatesAndEnds) {
    struct Case {
        const char* what;
        std::vector<Vec3f> points;
        Vec3f at, want;
    } cases[] = {
        {"first point",
         {Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(4, 4, 0)},
         Vec3f(0, 0, 0.5f),
         Vec3f(1, 0, 0)},
        {"last point", {Vec3f(0, 0, 0), Vec3f(0, 4, 0)}, Vec3f(0, 4.5f, 0.5f), Vec3f(0, 1, 0)},
        // A repeated point has no length: her facing (+y) instead.
        {"duplicate",
         {Vec3f(2, 0, 0), Vec3f(2, 0, 0), Vec3f(2, -4, 0)},
         Vec3f(2, 0.2f, 0.5f),
         Vec3f(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pimmetPaths({c.points});
        kid->warp(c.at, bent::Quat4f(), nullptr);
        // Past the end of a path, at y = 4.5 on one that stops at 4, the last segment still
        // counts. In the duplicate case she is 0.2 from both segments and the first, without
        // length, wins: the answer is her facing, not the second's -y.
        const Vec3f got = game::findPimmetFwdDirection(kid);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f);
        EXPECT_NEAR(got.y, c.want.y, 1e-5f);
    }
}

TEST_F(PimmetMovement, SideScrollerPlaySnapsHerOntoANearPathOnly) {
    setState("PimmetSideScroller", 1);
    // Marked, so that the refusal without a path can be seen to leave it alone.
    Vec3f out(7, 7, 7);
    EXPECT_FALSE(game::orientAndMovePimmetToPath(&d, kid, Vec3f(1, 0, 0), out));
    EXPECT_EQ(out, Vec3f(7, 7, 7));
    pimmetPaths({{Vec3f(-5, 3, 0), Vec3f(5, 3, 0)}});
    // The path lies 3 to her side: she is moved across to y = 3, keeps her height of 0.5, and is
    // turned to the direction asked for, here against the order of the path's points.
    ASSERT_TRUE(game::orientAndMovePimmetToPath(&d, kid, Vec3f(-1, 0, 0), out));
    EXPECT_NEAR(out.x, -1.0f, 1e-5f);
    EXPECT_NEAR(kid->getPos().y, 3.0f, 1e-4f);
    EXPECT_NEAR(kid->getPos().z, 0.5f, 1e-4f);
    const Vec3f f = kid->getOrient().transformYAxis();
    EXPECT_NEAR(f.x, -1.0f, 1e-4f);
    setState("PimmetSideScroller", 0);
    // In free play the path plays no part: the call succeeds and hands the direction through.
    EXPECT_TRUE(game::orientAndMovePimmetToPath(&d, kid, Vec3f(0, 1, 0), out));
    EXPECT_EQ(out, Vec3f(0, 1, 0));
}

}  // namespace
