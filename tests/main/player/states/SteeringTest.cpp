/*
 * Calls the steering rules directly and compares the movement frame they fill in with worked
 * values. The fixture ticks a child once, then the tests write stick or velocity values into its
 * control and call update without ticking the world, so a rule sees just what the test set.
 * Whatever should carry over from one update to the next has to be copied back by hand. The last
 * test feeds raw readings to a stick record of its own instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/states/PlayerCourse.h"
#include "main/player/states/Steering.h"

namespace {

using bent::Vec3f;
using game::NewPlayerControl;

constexpr float kPi = 3.1415927f;

class SteeringTest : public playertest::PlayerCourse {
protected:
    void SetUp() override {
        course();
        makeChild(new NewPlayerControl(), Vec3f(0, 0, 1));
        tick();
        // The expected turns are multiples of dt and the drive test divides by it, so a zero frame
        // time must stop the test here.
        dt = scheduler.frameSeconds;
        ASSERT_GT(dt, 0.0f);
    }
    // The main stick pointing at a world heading.
    void aim(float heading, float amount, float drive) {
        // Writes the fields that a stick reading would fill, skipping the dead zone and the
        // gradual drive, so a case can pair any amount with any drive. Heading 0 points along y.
        NewPlayerControl::StickInput& s = control->sticks[0];
        const Vec3f d = mud::coords::orient(heading, 0, 0).transformYAxis();
        s.worldDirX = d.x;
        s.worldDirY = d.y;
        s.scaledMagnitude = amount;
        s.drive = drive;
    }
    float dt = 0.0f;
};

TEST_F(SteeringTest, TheWalkRuleTurnsInProportionAndSpeedsWithinTheSpeciesRange) {
    struct Case {
        const char* what;
        float heading, amount, drive;
        float turn;  // expected, in units of dt
        float speed;
        float driveAfter;
        float turnRate;
    } cases[] = {
        {"stick at rest", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 7.5f},
        {"full stick straight behind: sharp turn, drive restarts", kPi - 0.01f, 1.0f, 1.0f, 15.0f,
         5.0f, 0.0f, 15.0f},
        {"half stick 120 degrees off: not above pi/2", 2.0944f, 0.5f, 0.5f, 7.5f, 2.5f, 0.5f, 7.5f},
        {"a small error turns in proportion", 0.1f, 1.0f, 1.0f, 0.1f * 7.5f, 5.0f, 1.0f, 7.5f},
        {"a small drive walks at walkSpeed", 0.0f, 0.2f, 0.1f, 0.0f, 1.5f, 0.1f, 7.5f},
    };
    // The turn is the heading error, held to one radian, times turnRate: an error of 0.1 gives
    // 0.75 dt, while nearly pi gives the full 15 dt. Speed is 5 times the drive but at least 1.5,
    // so a drive of 0.1 gives 1.5 and not 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        aim(c.heading, c.amount, c.drive);
        game::WalkSteering w;
        game::CSMovementFrame f;
        w.update(control, &f);
        EXPECT_NEAR(mud::coords::heading(f.rotation), c.turn * dt, 1e-4f);
        EXPECT_NEAR(w.speed, c.speed, 1e-4f);
        // update writes back to the control's stick. In the sharp turn the drive drops from 1 to
        // 0, yet the speed of that same update is still 5.
        EXPECT_FLOAT_EQ(control->sticks[0].drive, c.driveAfter);
        EXPECT_FLOAT_EQ(w.turnRate, c.turnRate);
        EXPECT_NEAR(std::sqrt(f.velocity.x * f.velocity.x + f.velocity.y * f.velocity.y), c.speed,
                    1e-4f);
        EXPECT_EQ(f.velocity.z, 0.0f);
        EXPECT_EQ(f.flags, 0u);
        EXPECT_EQ(f.gravity, game::CSMovementFrame::kDefaultGravity);
    }
}

TEST_F(SteeringTest, SpeedClampsWithOrderedBoundsAndNeverGoesNaN) {
    // The bounds work in either order: 9 gives 5 for both 1, 5 and 5, 1. A NaN speed falls to the
    // lower bound, and NaN bounds leave the 3 as it is.
    struct Case {
        float speed, walk, run, out;
    } cases[] = {{3, 1, 5, 3}, {0.2f, 1, 5, 1}, {9, 1, 5, 5},   {3, 5, 1, 3},
                 {9, 5, 1, 5}, {0.2f, 5, 1, 1}, {NAN, 1, 5, 1}, {3, NAN, NAN, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_FLOAT_EQ(game::steering::clampSpeed(c.speed, c.walk, c.run), c.out);
    }
    EXPECT_EQ(game::steering::proportionalTurn(NAN, 0.25f), 0.0f);
    // An error beyond one radian saturates at the limit and keeps its sign.
    EXPECT_EQ(game::steering::proportionalTurn(-4.0f, 0.25f), -0.25f);
}

TEST_F(SteeringTest, TheAirRulesKeepOrBuildTheirVelocity) {
    // Falling keeps the vertical speed and weighs 40.
    control->setVelocity(Vec3f(3, 0, -4));
    aim(0.0f, 0.0f, 0.0f);
    game::FallSteering fall;
    game::CSMovementFrame f;
    fall.update(control, &f);
    EXPECT_EQ(f.velocity, Vec3f(0, 0, -4));
    EXPECT_EQ(f.gravity, 40.0f);
    EXPECT_EQ(f.flags & game::MOVE_AIRBORNE, game::MOVE_AIRBORNE);

    // Gliding with a held stick builds speed by push x drive a tick up to
    // runSpeed, and stops the drift when the stick is let go.
    game::GlideSteering glide;
    aim(0.0f, 1.0f, 1.0f);
    control->setVelocity(Vec3f(0, 0, -1));
    float last = 0.0f;
    // The speed goes 0.75, 1.5 and so on to 4.5 after six ticks; the seventh would make 5.25 and
    // is held at 5, where the remaining ticks must stay.
    for (int i = 0; i < 20; ++i) {
        game::CSMovementFrame g;
        glide.update(control, &g);
        const float h = std::hypot(g.velocity.x, g.velocity.y);
        EXPECT_NEAR(h, std::min(last + 0.75f, 5.0f), 1e-4f);
        EXPECT_EQ(g.velocity.z, -1.0f);
        EXPECT_EQ(g.flags, game::MOVE_AIRBORNE);
        // Stands in for the world applying the frame. Without it each update would start from rest
        // and the speed would stay at 0.75.
        control->setVelocity(g.velocity);
        last = h;
    }
    aim(0.0f, 0.0f, 0.0f);
    game::CSMovementFrame g;
    glide.update(control, &g);
    EXPECT_EQ(g.velocity, Vec3f(0, 0, -1));

    // A velocity that is not finite glides as none.
    aim(0.0f, 1.0f, 1.0f);
    control->setVelocity(Vec3f(NAN, 1, 0));
    glide.update(control, &g);
    // One NaN component discards the finite 1 in y as well, and the held stick adds no push in
    // this update.
    EXPECT_EQ(g.velocity.x, 0.0f);
    EXPECT_EQ(g.velocity.y, 0.0f);

    // Animation-only: stands still, keeps falling.
    control->setVelocity(Vec3f(2, 2, -3));
    // The stick is still held at full from the glide, so the standstill comes from this rule and
    // not from a resting stick.
    game::AnimSteering anim;
    game::CSMovementFrame a;
    anim.update(control, &a);
    EXPECT_EQ(a.velocity, Vec3f(0, 0, -3));
    EXPECT_EQ(a.gravity, 40.0f);
}

TEST_F(SteeringTest, TheStickRecordHasADeadZoneAndADriveThatRisesAndFalls) {
    NewPlayerControl::StickInput s;
    s.read(0.15f, 0.0f, 0.0f, 0.0f, dt);
    EXPECT_EQ(s.scaledMagnitude, 0.0f);
    EXPECT_EQ(s.drive, 0.0f);
    // With a frame of 1/30 s this counts 15 ticks. The small amount taken off before rounding up
    // keeps float error in the division from asking for a sixteenth, and the cap of 100 ends the
    // loop if the drive never fills.
    int ticksToFull = 0;
    while (s.drive < 1.0f && ticksToFull < 100) {
        s.read(0.0f, 1.0f, 0.0f, 0.0f, dt);
        ++ticksToFull;
    }
    // 2 per second: full after half a second.
    EXPECT_EQ(ticksToFull, static_cast<int>(std::ceil(0.5f / dt - 1e-3f)));
    int ticksToRest = 0;
    while (s.drive > 0.0f && ticksToRest < 100) {
        s.read(0.0f, 0.0f, 0.0f, 0.0f, dt);
        ++ticksToRest;
    }
    EXPECT_LE(ticksToRest * dt, 0.2f + dt);
    // The camera heading turns the world direction; NaN reads as rest.
    s.read(0.0f, 1.0f, kPi / 2, 0.0f, dt);
    EXPECT_NEAR(s.worldHeading, kPi / 2, 1e-5f);
    EXPECT_NEAR(s.worldDirX, -1.0f, 1e-5f);
    // The drive builds on its previous value, so a NaN let in by one reading would stay in the
    // record.
    s.read(NAN, NAN, 0.0f, 0.0f, dt);
    EXPECT_EQ(s.magnitude, 0.0f);
    EXPECT_TRUE(std::isfinite(s.worldDirX) && std::isfinite(s.drive));
}

}  // namespace
