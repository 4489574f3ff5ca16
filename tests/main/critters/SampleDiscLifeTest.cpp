/*
 * Checks the sample disc's own data: the lip sync of one dialogue line, and the sounds named by
 * the footfall entries. The test is built only when TANDREL_SAMPLE_DISC is defined. It loads the
 * resource files, runs the disc's Lua scripts from them, and then reads the footfall table those
 * scripts leave behind.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "CritterWorld.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/resdata/LipSyncData.h"
#include "main/critters/FootFallData.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
#include "support/ResourceManagerScope.h"
#include "support/SampleDiscDrive.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
class SampleDiscLifeTest : public CritterWorld {};

// The disc's dialogue line moves a jaw, and every footfall entry names
// sounds that are on the disc.
TEST_F(SampleDiscLifeTest, TheLineHasLipSyncAndTheFootfallsTheirSounds) {
    ResourceManagerScope resources;
    useSampleDiscDrive(TANDREL_SAMPLE_DISC);
    tandrel::loadResFile("startup.res", 0, 0);
    tandrel::loadResFile("chatter/english.res", 0, 0);
    tandrel::loadResFile("lua_english.res", 3, 0);
    game::defineLuaButtons();
    game::defineLuaLevelFactories();
    // The script is itself a resource, so the files are loaded first. The button names and level
    // factories are put into Lua ahead of it for the scripts to use.
    ASSERT_EQ(mud::lua_doresource(g_LuaState, "lua/init"), 0);

    const twig::SoundDataResource* line =
        mud::findResource<twig::SoundDataResource>("loc/dialog/english/quessa_hello");
    ASSERT_NE(line, nullptr);
    const twig::LipSyncData lip(line);
    EXPECT_EQ(lip.getCount(), 30);
    EXPECT_EQ(lip.getMaxAmplitude(), 255u);
    int open = 0;
    // A sample above 64, about a quarter of the peak of 255, counts as an open jaw. Of the 30
    // samples, 6 to 24 have to be open.
    for (int k = 0; k < lip.getCount(); ++k) open += lip.getSample(k) > 64;
    EXPECT_GT(open, 5);
    EXPECT_LT(open, 25) << "the jaw also closes";

    game::FootFallData::init();
    for (const char* ground : {"grass", "stone", "wood"}) {
        for (const char* walker : {"quessa", "tobrek"}) {
            const std::string name = std::string(ground) + "_" + walker;
            SCOPED_TRACE(name);
            const game::FootFallData* f = game::FootFallData::find(name.c_str());
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->sfxCount, 2);
            // The count is of filled slots, so reading slots 0 and 1 also demands that the two
            // sounds sit there without a gap.
            for (int i = 0; i < f->sfxCount; ++i)
                EXPECT_NE(mud::findResource<twig::SoundDataResource>(f->sfx[i]), nullptr);
        }
    }
    game::FootFallData::uninit();
    resources.stop();
    // The environment belongs to the process, so the variable is removed before other tests run.
    unsetenv("TANDREL_DISC");
}
#endif

}  // namespace
