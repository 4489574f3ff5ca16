/*
 * Checks which invention the control puts in the child's hand, how the bag and the umbrella answer
 * the buttons, and which clip plays on stilts. The first and last tests call the control directly
 * after setting up its inputs, while the middle one goes through the pad and whole ticks, where
 * presses and releases must fall on separate ticks.
 */
#include <gtest/gtest.h>

#include <string>

#include "elem/bent/core/DebugOption.h"
#include "main/critters/CritterFeatures.h"
#include "main/player/SquadController.h"
#include "main/player/elders/ElderCourse.h"
#include "main/player/elders/QuessaPlayerControl.h"
#include "main/player/states/GeneralStates.h"

namespace {

using bent::Vec3f;

class QuessaTest : public eldertest::ElderCourse {
protected:
    void SetUp() override {
        level({quad({-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0})});
        // The active index is set before the child is made, so her first tick already runs with
        // it.
        squad.activeIndex = 2;
        makeChild(quessa = new game::QuessaPlayerControl(), Vec3f(0, 0, 1));
        tick();
    }
    game::SquadController squad;
    game::QuessaPlayerControl* quessa = nullptr;
};

// Each number fills both the equipped and the allowed value of its invention, so the two never
// differ here. With popper and inhaler at 1 the popper is held; switching it off lets the inhaler
// through. The bag replaces the inhaler only while collectSnakes is 1.
TEST_F(QuessaTest, TheHandInventionFollowsWhatIsEquippedAndAllowed) {
    for (const char* name : {"popper", "inhaler", "inhaler_bag"}) invention(name);
    bent::DebugOption disablePopper("acquire/disable popper");
    struct Case {
        const char* what;
        float popper, inhaler, bag, snakes, popperOff;
        const char* held;
    } cases[] = {
        {"nothing equipped", 0, 0, 0, 0, 0, ""},
        {"both: the popper wins", 1, 1, 0, 0, 0, "popper"},
        {"the popper switched off", 1, 1, 0, 0, 1, "inhaler"},
        {"the bag while collecting snakes", 0, 1, 1, 1, 0, "inhaler_bag"},
        {"the bag without snakes", 0, 1, 1, 0, 0, "inhaler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the hand so that what is held afterwards was chosen for this case and not left
        // from the last one.
        critter->deactivateInvention();
        for (const char* n : {"popper_equipped", "popper_allowed"}) set(n, c.popper);
        for (const char* n : {"inhaler_equipped", "inhaler_allowed"}) set(n, c.inhaler);
        for (const char* n : {"inhaler_bag_equipped", "inhaler_bag_allowed"}) set(n, c.bag);
        set("collectSnakes", c.snakes);
        disablePopper.getSharedOption()->set(static_cast<int>(c.popperOff));
        quessa->maybeActivateInvention();
        EXPECT_STREQ(held(), c.held);
    }
    disablePopper.getSharedOption()->set(0);
}

TEST_F(QuessaTest, TheBagAimsWhileActionIsHeldAndTheUmbrellaOpensInAJump) {
    invention("inhaler_bag");
    set("collectSnakes", 1.0f);
    critter->activateInvention("inhaler_bag");
    press(game::BUTTON_ACTION);
    tick();
    EXPECT_EQ(quessa->lookAtMode, game::LOOKAT_AIMING_BAG);
    EXPECT_EQ(pad.acknowledged[game::BUTTON_ACTION], 1);
    EXPECT_GT(eldertest::CountingInvention::inputs(), 0) << "the bag reads the pad";
    release(game::BUTTON_ACTION);
    // One tick after the release the aim must be gone; it lasts only as long as the button is
    // held.
    tick();
    EXPECT_EQ(quessa->lookAtMode, game::LOOKAT_NONE);

    set("umbrella", 1.0f);
    set("umbrella_allowed", 1.0f);
    press(game::BUTTON_JUMP);
    ticks(3);
    ASSERT_EQ(control->getState(), game::CS_JUMP) << path();
    // Letting go for a tick makes the next press a new one in mid-air, which opens the umbrella;
    // the first press only started the jump.
    release(game::BUTTON_JUMP);
    tick();
    press(game::BUTTON_JUMP);
    ticks(2);
    EXPECT_EQ(control->getState(), game::CS_JUMP_GLIDE) << path();
}

TEST_F(QuessaTest, OnStiltsAClipWithoutAStiltVariantIsPlayedAsAsked) {
    // The stilts bit is added to the features she already has, so nothing else about her changes.
    critter->setFeatures(critter->getFeatures() | game::FEATURE_QUESSA_STILTS);
    quessa->setAnim(2, 2);
    EXPECT_EQ(critter->getAnimId(), 2);
}

}  // namespace
