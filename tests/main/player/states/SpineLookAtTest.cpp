#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SpineFigureCourse.h"
#include "elem/mud/body/Body.h"
#include "main/inventions/Targeter.h"
#include "main/player/NewPlayerControl.h"

namespace {

using bent::Vec3f;
using game::NewPlayerControl;

constexpr float kPi = 3.1415927f;

using playertest::place;

class SpineLookAtTest : public playertest::SpineFigureCourse {};

TEST_F(SpineLookAtTest, TheSpineTurnsToATargetInReachAndFires) {
    mud::Thing target;
    place(target, Vec3f(-5, 0, 1.1f));  // a quarter turn to the left
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    control->attack();
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_TURNING);
    int ticksToFace = 0;
    while (control->lookAtMode == game::LOOKAT_TURNING && ticksToFace < 10) {
        control->updateSpineJoint();
        ++ticksToFace;
    }
    // Half the gap a tick: pi/2 is below pi/8 within three.
    EXPECT_LE(ticksToFace, 3);
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_FACING);
    EXPECT_LE(kPi / 2 - control->spineYaw, kPi / 8 + 1e-5f);
    EXPECT_EQ(critter->body->getBone("spine0")->localFrozen, 1);
    EXPECT_FALSE(control->attackFinished());
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_FIRED);
    EXPECT_TRUE(control->attackFinished());
    EXPECT_EQ(critter->body->getBone("spine0")->localFrozen, 0);
}

TEST_F(SpineLookAtTest, ATargetBehindOrGoneEndsTheAttackAndAZeroAimHolds) {
    mud::Thing target;
    control->spineYaw = 1.2f;       // turned to the left...
    place(target, Vec3f(5, 0, 1));  // ...and the target goes right
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    control->attack();
    control->updateSpineJoint();
    EXPECT_EQ(control->lookAtTarget.get(), nullptr);
    EXPECT_EQ(control->lookAtMode, game::LOOKAT_TURNING);
    // The targeter lets go: the attack gives up within a second.
    game::Targeter::getGlobalTargeter()->attackTarget.reset();
    int ticks = 0;
    while (control->lookAtMode != game::LOOKAT_NONE && ticks < 100) {
        control->updateSpineJoint();
        ++ticks;
    }
    EXPECT_LE(ticks * scheduler.frameSeconds,
              NewPlayerControl::kLookAtGiveUpSeconds + scheduler.frameSeconds);
    EXPECT_EQ(critter->body->getBone("spine0")->localFrozen, 0);

    // A target at the bone itself says no direction: the spine holds.
    control->spineYaw = 0.3f;
    control->spinePitch = 0.1f;
    mud::Bone* bone = critter->body->getBone("spine0");
    ASSERT_GT(bone->local.getTranslation().z, 0.1f);  // the place sits in row 3
    place(target, critter->localToWorld(bone->local.getTranslation()));
    game::Targeter::getGlobalTargeter()->attackTarget = &target;
    control->attack();
    control->updateSpineJoint();
    EXPECT_FLOAT_EQ(control->spineYaw, 0.3f);
    EXPECT_FLOAT_EQ(control->spinePitch, 0.1f);
    EXPECT_TRUE(std::isfinite(bone->local.m[0][0]));
}

}  // namespace
