#include <stdlib.h>

#include <filesystem>
#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/gamecube/MemoryCard.h"
#include "main/levels/LevelTestSupport.h"
#include "main/services/SaveGame.h"
#include "main/services/TitleOptions.h"
#include "main/ui/SaveGameMenu.h"
#include "platform/card/CARD.h"
#include "platform/dvd/DVD.h"
#include "platform/os/InputScript.h"
#include "platform/vi/VI.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// The save menu on a running level's menu stack, played with the pad.
class SaveGameInLevelTest : public LevelTest {
protected:
    void SetUp() override {
        // The game runs once a process; a test before this one in the same
        // process may have taken its script state down.
        if (g_LuaState == nullptr || mud::g_sim == nullptr)
            GTEST_SKIP() << "the game is not running in this process";
        LevelTest::SetUp();
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "saveleveltestXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        setenv("TANDREL_CARD", m_dir.c_str(), 1);
        mud::mc::getResultBlocking();
        CARDInit();
        host::cardResetSlots();
        game::gameSaveFile.clear();
        game::mostRecentSaveSlot = -1;
        game::g_TitleOptions.selectedSaveSlot = 0;
        lua("levels['levels/test/probe'] = { levelType = LevelType.ProbeLevel }");
        start("levels/test/probe");
    }
    void TearDown() override {
        if (m_dir.empty()) return;
        mud::mc::getResultBlocking();
        LevelTest::TearDown();
        unsetenv("TANDREL_CARD");
        std::filesystem::remove_all(m_dir);
        // The card tests that follow in this process expect no disc.
        unsetenv("TANDREL_DISC");
        DVDInit();
    }
    // Ticks, each followed by a retrace and a system frame as in the main
    // loop; the tick comes first, so a press put in by hand is read before
    // the system frame's pad poll replaces it.
    static void run(int n) {
        for (int i = 0; i < n; ++i) {
            tick();
            bent::waitForNextFrame();
        }
    }
    std::string m_dir;
};

TEST_F(SaveGameInLevelTest, APressOfAOnTheFirstPageSavesAndTheMenuCloses) {
    bool result = false;
    saveData(false, &result);
    SaveGameMenu* menu = SaveGameMenu::that_;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(game::BaseLevel::activeLevel->getActiveMenu(), menu);
    EXPECT_TRUE(game::BaseLevel::activeLevel->wantGamePaused());
    const int updates = ProbeLevel::s_updates;
    run(3);
    EXPECT_EQ(ProbeLevel::s_updates, updates);  // paused under the menu
    EXPECT_EQ(menu->getCurrentPage(), 0u);

    press(0, bent::BUTTON_A);  // "yes" is focused
    run(1);
    release(0, bent::BUTTON_A);
    EXPECT_EQ(menu->getCurrentPage(), 1u);
    // The saving and the finished pages stay six seconds each.
    for (int i = 0; i < 600 && SaveGameMenu::that_ != nullptr; ++i) run(1);
    EXPECT_EQ(SaveGameMenu::that_, nullptr);  // done, popped and deleted
    EXPECT_EQ(game::BaseLevel::activeLevel->getActiveMenu(), nullptr);
    EXPECT_TRUE(result);
    run(2);
    EXPECT_GT(ProbeLevel::s_updates, updates);

    // The card holds the save: the slot the level's progress went into.
    game::gameSaveFile.clear();
    ASSERT_EQ(checkCardsForLoading(), CARD_STATUS_BUSY);
    bool done = false;
    CardStatus s = CARD_STATUS_BUSY;
    for (int i = 0; i < 200 && !done; ++i) {
        VIWaitForRetrace();
        s = pollLoadGame(&done);
    }
    EXPECT_EQ(s, CARD_STATUS_COMPLETED);
    EXPECT_TRUE(game::gameSaveFile.slots[0].isUsed());
}

}  // namespace

#endif
