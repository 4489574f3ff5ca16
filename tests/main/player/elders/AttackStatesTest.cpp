/*
 * Exercises the attack swing, the strafe and the first-person shot of one child standing on a flat
 * floor built in code. Some tests press buttons on the pad and run whole ticks, then read the
 * states passed through and the shared activation counter. Others make a state through its
 * creator, call a single update method by hand and inspect the frame it filled; such a state is
 * deleted by the test itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "elem/mud/camera/CameraStack.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/elders/AttackStates.h"
#include "main/player/elders/ElderCourse.h"
#include "main/player/elders/TobrekPlayerControl.h"
#include "main/player/states/GeneralStates.h"

namespace {

using bent::Vec3f;

// The middle child's control, counting its item probes.
class CountingTobrek : public game::TobrekPlayerControl {
public:
    // Both overrides replace the inherited behaviour with a bare count, so no real item lookup
    // runs while these tests tick.
    void probeAction() override { ++probes; }
    void handleItems() override { ++touches; }
    int probes = 0, touches = 0;
};

// A floor x -5..5, y -10..10; its edge in +Y at y = 10.
class AttackTest : public eldertest::ElderCourse {
protected:
    // Registering the bopper only makes it available by name; the child starts with empty hands
    // until a test calls activateInvention.
    void SetUp() override {
        level({quad({-5, -10, 0}, {5, -10, 0}, {5, 10, 0}, {-5, 10, 0})});
        invention("bopper");
        makeChild(tobrek = new CountingTobrek(), Vec3f(0, 0, 1));
        tick();
    }
    // Kept under its concrete type so that tests can read the counters.
    CountingTobrek* tobrek = nullptr;
};

TEST_F(AttackTest, AnAttackPressSwingsTheHeldBopperOnceAndAMissingClipEndsIt) {
    // Without the bopper in hand the press does nothing.
    press(game::BUTTON_ATTACK);
    ticks(3);
    EXPECT_FALSE(saw(game::CS_ATTACK)) << path();
    // The press made with empty hands is let go first, so the swing below comes from a new press.
    release(game::BUTTON_ATTACK);
    critter->activateInvention("bopper");
    tick();
    press(game::BUTTON_ATTACK);
    ticks(4);
    // The swing begins and ends within these four ticks, so it is looked for among the states
    // passed through, not in the current state.
    EXPECT_TRUE(saw(game::CS_ATTACK)) << path();
    EXPECT_EQ(eldertest::CountingInvention::activations(), 1);
    EXPECT_NE(control->getState(), game::CS_ATTACK) << "a species without the clip";
    EXPECT_TRUE(saw(game::CS_IDLE_RESET)) << path();
    // Held down, the button is spent: no second swing.
    ticks(4);
    EXPECT_EQ(eldertest::CountingInvention::activations(), 1);
}

TEST_F(AttackTest, ASwingWithNothingInHandActivatesNothing) {
    game::CritterState* swing = game::CSBopperAttack::creator(control, nullptr);
    game::CSAnimationFrame frame;
    // The animation is still asked for with nothing in hand; only the activation is left out.
    swing->updateAnimation(&frame);
    ASSERT_EQ(frame.size(), 1);
    EXPECT_EQ(frame[0].anim, 101);
    EXPECT_EQ(eldertest::CountingInvention::activations(), 0);
    delete swing;
}

// The edge is at y = 10, so a child at y = 9.8 moving in +Y has 0.2 of floor left and must stop,
// while one at y = 0 keeps her carry. The resting case has a zero velocity, which has no direction
// to look along: dividing it by its own length would give NaN.
TEST_F(AttackTest, TheLedgeGuardStopsTheSwingAtAnEdgeAndNeverGoesNaN) {
    struct Case {
        const char* what;
        Vec3f at, velocity;
        bool stopped;
    } cases[] = {
        {"mid-floor the carry goes on", {0, 0, 1}, {0, 4, 0}, false},
        {"at the edge it stops", {0, 9.8f, 1}, {0, 4, 0}, true},
        {"at rest nothing to guard", {0, 9.8f, 1}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.at);
        control->setVelocity(c.velocity);
        auto* swing =
            static_cast<game::CSBopperAttack*>(game::CSBopperAttack::creator(control, nullptr));
        game::CSMovementFrame frame;
        swing->updateMovement(&frame);
        const Vec3f& v = frame.velocity;
        // Checked apart from the comparison below, because NaN is unequal to zero and would pass
        // there as a swing that goes on.
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_EQ(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f, c.stopped);
        delete swing;
    }
}

TEST_F(AttackTest, TheTrailMakesEverySecondEffectUpToTenAndInvulnerabilityOnce) {
    auto* swing =
        static_cast<game::CSBopperAttack*>(game::CSBopperAttack::creator(control, nullptr));
    int made = 0;
    // Every second of the 40 steps would give 20 effects; the cap of 10 is reached at step 20 and
    // the other 20 steps add none.
    for (int i = 0; i < 40; ++i) made += swing->trailStep(0.5f, true) ? 1 : 0;
    EXPECT_EQ(made, 10);
    EXPECT_EQ(swing->trailEffects, 10);
    EXPECT_FALSE(swing->trailStep(0.3f, true)) << "outside the window";
    delete swing;
    // A new swing starts its own count, so the first step makes nothing and the second makes an
    // effect.
    swing = static_cast<game::CSBopperAttack*>(game::CSBopperAttack::creator(control, nullptr));
    EXPECT_FALSE(swing->trailStep(0.5f, true));
    EXPECT_TRUE(swing->trailStep(0.5f, true));
    EXPECT_FALSE(swing->trailStep(0.5f, false)) << "standing still";

    // The bubble starts once the progress passes its start time.
    set("* bopper/inv. bubble start time", -1.0f);
    // With the start time at -1 a progress of 0 is already past it, so the first update grants the
    // bubble.
    swing->updateState();
    EXPECT_EQ(critter->tempInvulnerable, 1);
    EXPECT_EQ(swing->invulnerabilityGiven, 1);
    // Cleared by hand so that a second grant would show; invulnerabilityGiven stays with the swing
    // and holds it back.
    critter->tempInvulnerable = 0;
    swing->updateState();
    EXPECT_EQ(critter->tempInvulnerable, 0) << "once per swing";
    delete swing;
}

TEST_F(AttackTest, ItemsAreProbedOnceATick) {
    // The tick in SetUp has already counted, so the ten ticks are measured as a difference.
    const int before = tobrek->touches;
    ticks(10);
    EXPECT_EQ(tobrek->touches - before, 10);
    // These are totals since construction, so the pairing of the two calls is checked for the
    // SetUp tick as well.
    EXPECT_EQ(tobrek->probes, tobrek->touches);
}

TEST_F(AttackTest, TheStrafeTakesNoSpeedFromASpeciesThatCannotWalk) {
    // Full drive with no sideways deflection: a zero x velocity shows that drive alone gives no
    // sidestep.
    control->sticks[0].x = 0.0f;
    control->sticks[0].drive = 1.0f;
    auto* strafe = static_cast<game::CSStrafe*>(game::CSStrafe::creator(control, nullptr));
    game::CSMovementFrame frame;
    strafe->updateMovement(&frame);
    EXPECT_EQ(frame.velocity.x, 0.0f) << "no sideways stick, no sidestep";
    // A rate worked out as speed over walk speed would be 2 / 0 here; the clip must play at the
    // plain rate of 1 instead.
    critter->species->walkSpeed = 0.0f;
    control->setVelocity(Vec3f(2, 0, 0));
    game::CSAnimationFrame anim;
    strafe->updateAnimation(&anim);
    ASSERT_EQ(anim.size(), 1);
    EXPECT_EQ(anim[0].anim, 113);
    EXPECT_EQ(anim[0].rate, 1.0f);
    delete strafe;
}

TEST_F(AttackTest, InFirstPersonTheShotNeedsTheOcularInHand) {
    // The stack is local and only lent to sim, so the pointer is cleared at the end of the test
    // before the stack is destroyed.
    mud::CameraStack stack;
    sim.cameraStack = &stack;
    set("goFirstPerson", 1.0f);
    ticks(3);
    ASSERT_EQ(control->getState(), game::CS_FIRSTPERSON);
    set("disableShooting", 1.0f);
    press(game::BUTTON_SHOOT);
    tick();
    EXPECT_EQ(pad.acknowledged[game::BUTTON_SHOOT], 0) << "shooting off: the press stays";
    set("disableShooting", 0.0f);
    // No new press is made here: the one left unacknowledged above is taken as soon as shooting is
    // allowed again.
    tick();
    EXPECT_EQ(pad.acknowledged[game::BUTTON_SHOOT], 1) << "nothing in hand, nothing fired";
    invention("ocular");
    critter->activateInvention("ocular");
    press(game::BUTTON_SHOOT);
    tick();
    // The counter runs from the start of the test, so a total of 1 also shows that the
    // empty-handed shot activated nothing.
    EXPECT_EQ(eldertest::CountingInvention::activations(), 1);
    set("goFirstPerson", -1.0f);
    ticks(3);
    EXPECT_NE(control->getState(), game::CS_FIRSTPERSON);
    sim.cameraStack = nullptr;
}

}  // namespace
