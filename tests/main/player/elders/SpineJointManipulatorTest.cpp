/*
 * Follows a scheduled task that turns a critter's spine bone toward the global targeter's attack
 * target, or eases it back to straight when there is none in reach. The yaw and pitch are static
 * and shared by the instances, so the fixture zeroes them before and after each test to keep one
 * test's turn out of the next. The tests place a target relative to the bone, run the scheduler
 * tick by tick, and compare the shared angles, and in places the bone's matrix, with hand-worked
 * values.
 */
#include "main/player/elders/SpineJointManipulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "main/inventions/Targeter.h"
#include "main/player/states/SpineFigureCourse.h"

namespace {

using bent::Vec3f;
using game::SpineJointManipulator;
using playertest::place;

constexpr float kHalfPi = 1.5707964f;

class SpineJointManipulatorTest : public playertest::SpineFigureCourse {
protected:
    void SetUp() override {
        SpineFigureCourse::SetUp();
        SpineJointManipulator::s_yaw = 0.0f;
        SpineJointManipulator::s_pitch = 0.0f;
    }
    void TearDown() override {
        SpineJointManipulator::s_yaw = 0.0f;
        SpineJointManipulator::s_pitch = 0.0f;
        SpineFigureCourse::TearDown();
    }
    mud::Bone* spine() const { return critter->body->getBone("spine0"); }
    // A new manipulator, past the frame it is made in (its first turn is
    // the frame after).
    std::unique_ptr<SpineJointManipulator> make() {
        std::unique_ptr<SpineJointManipulator> m(new SpineJointManipulator(critter));
        EXPECT_EQ(m->getFrame(), scheduler.currentFrame + 1);
        // Manipulators made earlier do turn during this tick, so a second make() also advances the
        // shared angles by the first one's step.
        tick();
        return m;
    }
    // The spine's rotation rows are those of the shared turn.
    void expectSpineTurned() const {
        bent::Mat4f m;
        mud::coords::orient(SpineJointManipulator::s_yaw, SpineJointManipulator::s_pitch, 0.0f)
            .toMatrix4(&m);
        // Compares the 3 by 3 rotation part only, since the bone keeps its own translation.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(spine()->local.m[r][k], m.m[r][k]);
    }
};

TEST_F(SpineJointManipulatorTest, ItTurnsTheSpineHalfARadianATickTowardATargetInReach) {
    mud::Thing target;
    // The bone's local translation is taken as a point in the critter's frame. Going -5 along x
    // from it puts the target straight to the left at the bone's own height, so the wanted yaw is
    // a quarter turn and the pitch 0.
    place(target, critter->localToWorld(spine()->local.getTranslation() + Vec3f(-5, 0, 0)));
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    std::unique_ptr<SpineJointManipulator> m = make();
    EXPECT_TRUE(m->isScheduled());
    EXPECT_EQ(m->getBucket(), unsigned(SpineJointManipulator::kBucket));
    EXPECT_EQ(m->getScheduler(), critter->getScheduler());

    // A quarter turn to the left: three steps of 0.5, then the rest.
    const float expected[] = {0.5f, 1.0f, 1.5f, kHalfPi, kHalfPi};
    // A full fourth step would overshoot to 2.0, so it is cut to about 0.0708. The repeated last
    // value checks that the angle then holds still.
    for (float yaw : expected) {
        tick();
        SCOPED_TRACE(yaw);
        EXPECT_NEAR(SpineJointManipulator::s_yaw, yaw, 1e-5f);
        EXPECT_NEAR(SpineJointManipulator::s_pitch, 0.0f, 1e-5f);
        expectSpineTurned();
    }
    // The bone's place stays; the bones under it follow at once.
    mud::Bone* b = spine();
    const Vec3f placeBefore = b->local.getTranslation();
    tick();
    EXPECT_EQ(b->local.getTranslation(), placeBefore);
    // Looks at the direct children only. Their world matrices must already be built on the turned
    // spine by the end of the tick, or they would trail it by one.
    for (int i = 0; i < critter->body->getBoneCount(); ++i) {
        const mud::Bone& child = critter->body->bones[i];
        if (child.parent != b) continue;
        const bent::Mat4f want = child.local * b->world;
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(child.world.m[r][k], want.m[r][k]);
    }
    // The task never takes the bone from the animation.
    EXPECT_EQ(b->localFrozen, 0);
}

TEST_F(SpineJointManipulatorTest, OutOfReachOrWithoutATargetTheSpineEasesBackStraight) {
    mud::Thing target;
    const Vec3f bone = spine()->local.getTranslation();
    struct Case {
        const char* what;
        Vec3f local;  // from the bone, in the critter's frame
        bool targeted;
    } cases[] = {
        {"behind on the left", Vec3f(-1, -5, 0), true},
        {"behind on the right", Vec3f(5, -1, 2), true},
        {"no target", Vec3f(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpineJointManipulator::s_yaw = 1.2f;
        SpineJointManipulator::s_pitch = -0.7f;
        if (c.targeted) {
            // Reach ends not far past the side: the left quarter turn of the test above is still
            // followed, while (5, -1) lies about 1.77 radians to the right and is not.
            place(target, critter->localToWorld(bone + c.local));
            game::Targeter::getGlobalTargeter()->attackTarget = &target;
        } else {
            // The targeter is global and still points at the previous case's target, so it has to
            // be cleared explicitly.
            game::Targeter::getGlobalTargeter()->attackTarget.reset();
        }
        std::unique_ptr<SpineJointManipulator> m = make();
        tick();
        // Yaw and pitch each move up to 0.5 toward zero from either sign: 1.2 to 0.7 and -0.7 to
        // -0.2. Three more ticks take the yaw through 0.2 to 0 and show that neither angle swings
        // past it.
        EXPECT_NEAR(SpineJointManipulator::s_yaw, 0.7f, 1e-5f);
        EXPECT_NEAR(SpineJointManipulator::s_pitch, -0.2f, 1e-5f);
        ticks(3);
        EXPECT_NEAR(SpineJointManipulator::s_yaw, 0.0f, 1e-5f);
        EXPECT_NEAR(SpineJointManipulator::s_pitch, 0.0f, 1e-5f);
        expectSpineTurned();
    }
}

TEST_F(SpineJointManipulatorTest, EveryInstanceTurnsTheOneSharedSpineAngle) {
    mud::Thing target;
    place(target, critter->localToWorld(spine()->local.getTranslation() + Vec3f(-5, 0, 0)));
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    std::unique_ptr<SpineJointManipulator> a = make();
    std::unique_ptr<SpineJointManipulator> b = make();
    EXPECT_NEAR(SpineJointManipulator::s_yaw, 0.5f, 1e-5f) << "the first one's step";
    tick();
    // Both instances are now past their first frame, and each adds its 0.5 to the same angle: 0.5
    // + 0.5 + 0.5 = 1.5.
    EXPECT_NEAR(SpineJointManipulator::s_yaw, 1.5f, 1e-5f) << "two steps in one tick";
    // A target at the bone itself gives no direction: the turn holds.
    b.reset();
    place(target, critter->localToWorld(spine()->local.getTranslation()));
    // Holding differs from having no target: easing back would have brought the one remaining
    // instance's yaw from 1.5 down to 0.5 in these two ticks.
    ticks(2);
    EXPECT_NEAR(SpineJointManipulator::s_yaw, 1.5f, 1e-5f);
}

TEST_F(SpineJointManipulatorTest, ItStopsOnceItsCritterIsGone) {
    std::unique_ptr<SpineJointManipulator> m = make();
    tick();
    // Shows the task was running beforehand, so that its being unscheduled below comes from the
    // loss of the critter.
    EXPECT_TRUE(m->isScheduled());
    delete critter;  // and its control with it: the scheduler runs on alone
    critter = nullptr;
    control = nullptr;
    scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
    EXPECT_FALSE(m->isScheduled());
    // The manipulator itself is still owned by the test; its reference to the critter has become
    // null instead of dangling.
    EXPECT_EQ(m->critter.get(), nullptr);
    // Without a critter there is nothing to schedule on.
    SpineJointManipulator none(nullptr);
    EXPECT_FALSE(none.isScheduled());
}

}  // namespace
