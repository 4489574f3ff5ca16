/*
 * Loads the sample disc's scripts, then checks that two child species resolve every animation id
 * in one list and that the jump is bound to the A button. The test is compiled only where
 * TANDREL_SAMPLE_DISC is defined, because the loader takes the disc from that macro. Nothing can
 * be looked up before loading, since the bindings and the species both come out of it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterWorld.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
#include "main/player/states/SampleLevelCourse.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
class SampleDiscPlayerTest : public CritterWorld {};

// The children the player steers have a clip for every animation their
// states play (the spine's attack overlay belongs to the held invention),
// and the pad's jump is bound.
TEST_F(SampleDiscPlayerTest, TheChildrenHaveTheClipsOfTheirStates) {
    ASSERT_TRUE(playertest::loadSampleDiscScripts());
    EXPECT_EQ(game::BUTTON_JUMP, bent::BUTTON_A);
    using namespace game::anims;
    const int clips[] = {IDLE,
                         IDLE_1,
                         IDLE_RESET,
                         IDLE_RESET_1,
                         FIDGET,
                         WALK,
                         RUN,
                         SKID,
                         DEACTIVATE,
                         FALL_OUCH,
                         OUCH,
                         OUCH_2,
                         CAUGHT,
                         JUMP_ANT,
                         JUMP_BEGIN,
                         JUMP_FALL,
                         JUMP_FALL_IDLE,
                         JUMP_LAND,
                         UMBRELLA_BEGIN,
                         UMBRELLA_IDLE,
                         PROP_SHOES_BEGIN,
                         PROP_SHOES_IDLE};
    for (const char* name : {"quessa", "tobrek"}) {
        game::Species* s = game::findSpecies(name);
        // An unknown name ends the test here, because s is dereferenced below. A missing clip only
        // records a failure, so one run lists all the gaps of a species.
        ASSERT_NE(s, nullptr) << name;
        for (int id : clips)
            EXPECT_NE(s->getAnimID(id), nullptr) << name << " " << game::critteranim::name(id);
    }
}
#endif

}  // namespace
