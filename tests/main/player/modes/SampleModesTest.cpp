#include <gtest/gtest.h>

#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/inventions/Targeter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/modes/GroundControlMode.h"
#include "main/player/modes/LadderClimbMode.h"

namespace {

using bent::Vec3f;

// The eldest on the sample level under the dispatch's ground mode (on the
// disc her own control is the critter-state one, which only works the
// ladder's item), so her pad goes through the control modes. The wing's
// ladder stands against the north face of the brick block, x 12.5..13.5,
// its front at y = 25.15 toward the hall; the floor below is at 0.
class SampleModes : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
    }
    void TearDown() override {
        bent::ControllerState& pad = bent::sControllers[0];
        pad.mainStick = bent::Vec2f(0, 0);
        for (int b : {game::BUTTON_ACTION, game::BUTTON_JUMP}) hold(b, false);
        LevelTest::TearDown();
    }
    // The eldest on the sample level with only a ground mode on her dispatch.
    game::Critter* enterWithGroundMode() {
        game::postLevelSwitch("loc/levels/rooms", nullptr);
        tick();
        game::GameLevel* level = game::BaseLevel::activeLevel != nullptr
                                     ? game::BaseLevel::activeLevel->isGameLevel()
                                     : nullptr;
        game::SquadController* squad = level != nullptr ? level->getSquad() : nullptr;
        if (squad == nullptr) return nullptr;
        // Past the fade-in, while which the pad is not hers.
        tick(30);
        game::Critter* eldest = squad->getPlayer(2);
        if (eldest == nullptr) return nullptr;
        dispatch = static_cast<game::PlayerDispatch*>(eldest->control);
        dispatch->killOtherThreads();
        ground = new game::GroundControlMode(dispatch);
        thread = dispatch->spawn(ground);
        return eldest;
    }
    // The stick that walks the child toward the world heading, whatever the
    // camera's heading is.
    void walkToward(float heading) const {
        const Vec3f f = mud::coords::forwardAxis(heading - dispatch->cameraHeading, 0.0f);
        bent::sControllers[0].mainStick = bent::Vec2f(f.x, f.y);
    }
    static void hold(int button, bool down) {
        bent::ControllerState& pad = bent::sControllers[0];
        pad.buttons[button] = down ? 1.0f : 0.0f;
        if (!down) pad.acknowledged[button] = 0;
    }
    static void pressOnce(int button) {
        hold(button, true);
        tick();
        hold(button, false);
    }

    // Puts her before the ladder and mounts it; the ladder frame, or null.
    game::LadderClimbMode* mount(game::Critter* eldest) {
        const float south = mud::coords::heading(Vec3f(0, -1, 0));
        eldest->warp(Vec3f(13, 25.7f, eldest->getPos().z), mud::coords::orient(south, 0, 0),
                     nullptr);
        // The ground mode would turn her back to where the stick last led.
        dispatch->desiredHeading = south;
        tick(5);
        pressOnce(game::BUTTON_ACTION);
        tick(40);
        if (thread->topFrame == ground || thread->topFrame->lowerFrame != ground) return nullptr;
        return static_cast<game::LadderClimbMode*>(thread->topFrame);
    }

    game::PlayerDispatch* dispatch = nullptr;
    game::GroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
};

// She walks up to the ladder, the action button mounts it (the mount clip
// lifts her onto its rungs, where she hangs whatever the stick does), and
// jump drops her off into a fall that lands her on the floor again.
TEST_F(SampleModes, TheEldestWalksToTheLadderMountsItAndJumpsOff) {
    game::Critter* eldest = enterWithGroundMode();
    ASSERT_NE(eldest, nullptr);
    const float kSouth = mud::coords::heading(Vec3f(0, -1, 0));
    eldest->warp(Vec3f(13, 28, eldest->getPos().z), mud::coords::orient(kSouth, 0, 0), nullptr);
    tick(10);
    const float standing = eldest->getPos().z;
    for (int i = 0; i < 200 && eldest->getPos().y > 25.7f; ++i) {
        walkToward(kSouth);
        tick();
    }
    bent::sControllers[0].mainStick = bent::Vec2f(0, 0);
    tick(5);
    EXPECT_LT(eldest->getPos().y, 25.8f);
    EXPECT_EQ(game::Targeter::getGlobalTargeter()->actionCode, game::ACTION_LADDER);
    ASSERT_EQ(thread->topFrame, ground);

    pressOnce(game::BUTTON_ACTION);
    ASSERT_NE(thread->topFrame, ground);
    EXPECT_EQ(eldest->getAnimId(), game::critteranim::findOrAdd("climb_mount_1", 0, 0));
    // Put in front of the ladder's middle, facing it.
    EXPECT_NEAR(eldest->getPos().x, 13.0f, 0.05f);
    Vec3f facing;
    eldest->getOrient().transform(Vec3f(0, 1, 0), &facing);
    EXPECT_LT(facing.y, -0.999f);
    tick(40);
    // The mount's root motion: 0.4 up and 0.05 ahead, turned to her facing.
    const Vec3f hanging = eldest->getPos();
    EXPECT_NEAR(hanging.z, standing + 0.4f, 0.05f);
    EXPECT_NEAR(hanging.y, 25.075f + 0.3f - 0.05f, 0.02f);
    ASSERT_EQ(thread->topFrame->lowerFrame, ground);
    bent::sControllers[0].mainStick = bent::Vec2f(0, 1);
    tick(30);
    EXPECT_EQ(eldest->getPos(), hanging);
    EXPECT_EQ(thread->topFrame->lowerFrame, ground);

    bent::sControllers[0].mainStick = bent::Vec2f(0, 0);
    pressOnce(game::BUTTON_JUMP);
    EXPECT_LT(eldest->getPos().z, hanging.z);
    for (int i = 0; i < 60 && thread->topFrame != ground; ++i) tick();
    EXPECT_EQ(thread->topFrame, ground);
    EXPECT_NEAR(eldest->getPos().z, standing, 0.05f);
}

}  // namespace

namespace {

// The step test on the ladder with the disc's clips: a step up the rungs
// starts nothing; down at the foot she steps off onto the floor, and past
// the top she climbs over onto the block, each dismount carried by its
// clip, and the ground mode has her again.
TEST_F(SampleModes, TheDismountsStepOffAtTheFootAndClimbOverTheTop) {
    game::Critter* eldest = enterWithGroundMode();
    ASSERT_NE(eldest, nullptr);
    const float standing = eldest->getPos().z;
    game::LadderClimbMode* climb = mount(eldest);
    ASSERT_NE(climb, nullptr);
    EXPECT_TRUE(climb->probeClimbMove(game::BaseClimbMode::MOVE_UP));
    EXPECT_FALSE(climb->done);
    ASSERT_EQ(thread->topFrame, climb);

    EXPECT_TRUE(climb->probeClimbMove(game::BaseClimbMode::MOVE_DOWN));
    EXPECT_TRUE(climb->done);
    EXPECT_EQ(eldest->getAnimId(), game::critteranim::findOrAdd("climb_dismount_2", 0, 0));
    for (int i = 0; i < 60 && thread->topFrame != ground; ++i) tick();
    ASSERT_EQ(thread->topFrame, ground);
    tick(10);
    EXPECT_NEAR(eldest->getPos().z, standing, 0.05f);
    EXPECT_GT(eldest->getPos().y, 25.5f);

    climb = mount(eldest);
    ASSERT_NE(climb, nullptr);
    const Vec3f high(eldest->getPos().x, eldest->getPos().y, 2.8f);
    eldest->move(0.0f, high, eldest->getOrient());
    EXPECT_TRUE(climb->probeClimbMove(game::BaseClimbMode::MOVE_UP));
    EXPECT_EQ(eldest->getAnimId(), game::critteranim::findOrAdd("climb_dismount_1", 0, 0));
    for (int i = 0; i < 60 && thread->topFrame != ground; ++i) tick();
    ASSERT_EQ(thread->topFrame, ground);
    tick(20);
    // On the block's top, 3 up, north of the ladder.
    EXPECT_NEAR(eldest->getPos().z, 3.0f + standing, 0.05f);
    EXPECT_LT(eldest->getPos().y, 25.0f);
}

}  // namespace
