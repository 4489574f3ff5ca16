/*
 * Drives a child with its back to a wall, on a small hand-built level, to pin down how sidling
 * picks its mode, holds to the wall and ends. Some tests call the pieces directly, placing the
 * child and writing the stick by hand; others hold the stick or deal damage, run ticks and read
 * the states visited. SetUp turns the "sidle" game state on before the child is made and then runs
 * one tick, so a test begins with the child already in the sidle idle state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/elders/ElderCourse.h"
#include "main/player/elders/ElderSupport.h"
#include "main/player/elders/SidleStates.h"
#include "main/player/elders/TobrekPlayerControl.h"
#include "main/shell/Globals.h"

namespace {

using bent::Vec3f;
using game::CSSidleMove;

// A floor x -4..10 with a wall behind the child (y = -1, facing +Y) that
// ends at x = 3, and a ramp behind at x 20..30 (rising toward -Y).
class SidleTest : public eldertest::ElderCourse {
protected:
    void SetUp() override {
        level({quad({-4, -5, 0}, {30, -5, 0}, {30, 5, 0}, {-4, 5, 0}),
               quad({3, -1, 0}, {-6, -1, 0}, {-6, -1, 4}, {3, -1, 4}),
               quad({30, -1, 0}, {20, -1, 0}, {20, -3, 2}, {30, -3, 2})});
        set("sidle", 1.0f);
        makeChild(new game::TobrekPlayerControl(), Vec3f(0, -0.5f, 1));
        tick();
    }
    // A stick held toward a world direction at full tilt, as the states
    // read it.
    void lean(float x, float y) {
        game::NewPlayerControl::StickInput& s = control->sticks[0];
        const float len = std::sqrt(x * x + y * y);
        // The tilt is all or nothing: (0, -1) gives magnitude 1 and direction (0, -1), while (0,
        // 0) gives magnitude 0 and the default direction (0, 1), which also avoids dividing by a
        // zero length.
        s.scaledMagnitude = len > 0.0f ? 1.0f : 0.0f;
        s.worldDirX = len > 0.0f ? x / len : 0.0f;
        s.worldDirY = len > 0.0f ? y / len : 1.0f;
    }
};

TEST_F(SidleTest, TheModeComesFromTheStickTheFloorAndTheWall) {
    EXPECT_EQ(control->getState(), game::CS_SIDLE_IDLE) << "the default state while sidling";
    // Made through its creator but not handed over to the control, so the test owns it and deletes
    // it below. findMode() takes no arguments and goes by where the child stands and how the stick
    // leans, so one object serves for every case.
    game::CritterState* move = CSSidleMove::creator(control, nullptr);
    const auto& state = *static_cast<CSSidleMove*>(move);
    struct Case {
        const char* what;
        Vec3f at;
        float x, y;
        int mode;
    } cases[] = {
        {"right along the wall", {0, -0.5f, 1}, 1, 0, CSSidleMove::MOVE_RIGHT},
        {"left along the wall", {0, -0.5f, 1}, -1, 0, CSSidleMove::MOVE_LEFT},
        {"straight at the wall picks the right", {0, -0.5f, 1}, 0, -1, CSSidleMove::MOVE_RIGHT},
        {"the wall ends on the right", {2.8f, -0.5f, 1}, 1, 0, CSSidleMove::CORNER_RIGHT},
        {"the floor ends on the left, ledge before corner",
         {-3.8f, -0.5f, 1},
         -1,
         0,
         CSSidleMove::LEDGE_LEFT},
        {"the stick at rest", {0, -0.5f, 1}, 0, 0, CSSidleMove::RELEASED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.at);
        lean(c.x, c.y);
        // The wall ends at x = 3, so at 2.8 there is 0.2 of it left and the answer is the corner.
        // At -3.8 the floor has 0.2 left before x = -4 while the wall runs on to -6, so the ledge
        // is what he meets first.
        EXPECT_EQ(state.findMode(), c.mode);
    }
    delete move;
}

TEST_F(SidleTest, StandingTurnsTheBackFlatToTheWallAndPullsTowardIt) {
    struct Case {
        const char* what;
        Vec3f at;
        float heading;
        bool turned;
        float pull;
    } cases[] = {
        {"0.1 from the wall: turned square, no pull", {0, -0.9f, 1}, 0.4f, true, 0.0f},
        {"1.5 from the wall: pulled back to it", {0, 0.5f, 1}, 0.0f, true, 0.125f - 1.5f},
        {"a ramp behind: turned level, never pitched", {25, -0.5f, 1}, 0.0f, true, 0.125f - 1.5f},
        {"nothing behind: neither turned nor pulled", {8, -0.5f, 1}, 0.4f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.at, c.heading);
        // A fresh frame for each case: the flag, rotation and velocity checked below must come
        // from this call alone.
        game::CSMovementFrame frame;
        const bool hit = game::sidleHoldToWall(control, &frame, 0.125f, true);
        EXPECT_EQ(hit, c.turned);
        EXPECT_EQ((frame.flags & game::MOVE_WORLD_FRAME) != 0, c.turned);
        if (c.turned) {
            // Heading 0 faces +Y, squarely away from the wall, so the 0.4 that the first case
            // starts with must be gone. A Y axis without any z keeps him upright even when the
            // face behind him slopes.
            EXPECT_NEAR(mud::coords::heading(frame.rotation), 0.0f, 1e-4f);
            EXPECT_NEAR(frame.rotation.transformYAxis().z, 0.0f, 1e-5f);
        }
        // The pull is the 0.125 standoff less the distance behind him: 0.125 - 1.5 = -1.375,
        // toward -Y. At 0.1 he is already inside the standoff and is not pushed out. The ramp, at
        // his height of z = 1, is met at y = -2, which is also 1.5 behind y = -0.5, hence the same
        // pull as the wall.
        EXPECT_NEAR(frame.velocity.y, c.pull, 1e-3f);
        EXPECT_NEAR(frame.velocity.x, 0.0f, 1e-5f);
    }
}

TEST_F(SidleTest, AFacingNeedsAHorizontalDirection) {
    struct Case {
        const char* what;
        Vec3f normal;
        bool ok;
    } cases[] = {
        {"a wall", {0, 1, 0}, true},          {"a ramp", {0, 0.7f, 0.7f}, true},
        {"a floor", {0, 0, 1}, false},        {"a degenerate face", {0, 0, 0}, false},
        {"not a number", {NAN, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bent::Quat4f q(0, 0, 0, 1);
        EXPECT_EQ(game::elders::horizontalFacing(c.normal, &q), c.ok);
        // Checked for refused normals too. q starts as the identity, which is level, so a refusal
        // must not leave a tilt or a NaN in it; a NaN would fail this comparison.
        EXPECT_NEAR(q.transformYAxis().z, 0.0f, 1e-5f);
        if (c.ok) {
            EXPECT_NEAR(mud::coords::heading(q), 0.0f, 1e-4f);
        }
    }
}

TEST_F(SidleTest, SidlingStopsAtTheCornerAndAtTheLedgeAndIdlesOnRelease) {
    stick(1, 0);
    ticks(40);
    EXPECT_TRUE(saw(game::CS_SIDLE_MOVE)) << path();
    EXPECT_TRUE(saw(game::CS_SIDLE_ONESHOT)) << path();
    EXPECT_GT(critter->getPos().x, 2.0f);
    EXPECT_LT(critter->getPos().x, 3.5f) << "stopped where the wall ends";
    // The corner and ledge clips are missing: the child is never stuck.
    stick(0, 0);
    ticks(3);
    EXPECT_EQ(control->getState(), game::CS_SIDLE_IDLE);

    // Forgets the stop at the corner, so the one-shot state looked for below can only come from
    // the leftward leg.
    visited.clear();
    stick(-1, 0);
    // The way back from the wall's end to the floor's edge at x = -4 is about seven units, against
    // three on the way out, so this leg gets more ticks.
    ticks(120);
    EXPECT_GT(critter->getPos().x, -4.0f) << "never walked off the ledge";
    EXPECT_NEAR(critter->getPos().z, 1.0f, 0.1f);
    EXPECT_FALSE(saw(game::CS_FALL)) << path();
    EXPECT_TRUE(saw(game::CS_SIDLE_ONESHOT)) << path();
}

TEST_F(SidleTest, AHitWhileSidlingIsAnOuchAgainstTheWallUnlessItKills) {
    stick(1, 0);
    ticks(3);
    ASSERT_EQ(control->getState(), game::CS_SIDLE_MOVE) << path();
    damage(10);
    EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), 90.0f);
    EXPECT_TRUE(saw(game::CS_SIDLE_OUCH)) << path();
    stick(0, 0);
    ticks(3);
    EXPECT_EQ(control->getState(), game::CS_SIDLE_IDLE) << "a missing ouch clip is over";

    visited.clear();
    // With 5 health left a hit of 10 kills, which must fade out once and skip the ouch state. The
    // visited list was cleared above because the first hit did pass through that state.
    game::globals.setGroupHealth(5.0f);
    damage(10);
    EXPECT_EQ(fader.fadeOuts, 1);
    EXPECT_FALSE(saw(game::CS_SIDLE_OUCH)) << path();
}

TEST_F(SidleTest, SidlingTakesOutTheGrappleOrTriesOnceWithoutIt) {
    // The one tick in SetUp has already made the attempt, before any invention is registered here.
    EXPECT_EQ(static_cast<game::TobrekPlayerControl*>(control)->grappleFailed, 1)
        << "no grapple on this disc: tried once";
    ticks(5);
    EXPECT_STREQ(held(), "");
    invention("bopper");
    invention("grapple");
    critter->activateInvention("bopper");
    set("sidle", 0.0f);
    // A tick with sidling off brings the failure mark back to 0. The grapple is registered by now,
    // so the next sidling tick can take it out.
    tick();
    EXPECT_EQ(static_cast<game::TobrekPlayerControl*>(control)->grappleFailed, 0);
    set("sidle", 1.0f);
    tick();
    EXPECT_STREQ(held(), "grapple") << "the bopper gives way to the grapple";
}

}  // namespace
