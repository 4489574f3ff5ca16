/*
 * Drives the save menu against a simulated memory card and checks which page it comes to rest on.
 * event() changes the card, a call such as trySave() or format() picks the next page at once, and
 * the waiting pages move on as runUntil() runs frames and updateTask(). The menu reports through
 * the flag it was given at construction and through g_writingToMemCard while a write runs. Tests
 * that need a file on the card, or a card whose id is known, make one first with
 * saveThroughMenu().
 */
#include "main/ui/SaveGameMenu.h"

#include <memory>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "main/critters/GameController.h"
#include "main/services/CheckResetTask.h"
#include "main/services/SaveGameTestSupport.h"

namespace {

class SaveGameMenuTest : public SaveGameFixture {
protected:
    // The menu has to go first: left to the member's destructor, it would outlive the base class's
    // TearDown.
    void TearDown() override {
        m_menu.reset();
        SaveGameFixture::TearDown();
    }
    // make_unique builds the new menu before the assignment destroys an old one, so the tests
    // reset m_menu before they open a second.
    SaveGameMenu& open() {
        m_result = false;
        m_menu = std::make_unique<SaveGameMenu>(false, &m_result);
        return *m_menu;
    }
    // Frames of the menu until it shows the page or closes.
    unsigned runUntil(unsigned page, int frames = 400) {
        // Running out of frames is not reported here; the caller sees it because the returned page
        // is not the one it asked for. A page that never comes, such as 1000, runs the menu until
        // it closes.
        for (int i = 0; i < frames && !m_menu->done && m_menu->getCurrentPage() != page; ++i) {
            bent::waitForNextFrame();  // a main-loop pass: the page timer runs
            m_menu->updateTask();
        }
        return m_menu->getCurrentPage();
    }
    // A whole save through the menu, from page 0.
    void saveThroughMenu() {
        // Needs a good card that either holds no file or has the known id, or the first assertion
        // stops at another page. A failed ASSERT leaves this helper alone, not the test that
        // called it.
        SaveGameMenu& m = open();
        m.trySave();
        ASSERT_EQ(m.getCurrentPage(), 1u);
        runUntil(2);
        ASSERT_EQ(m.getCurrentPage(), 2u);
        runUntil(1000);
        ASSERT_TRUE(m.done);
        EXPECT_TRUE(m_result);
        m_menu.reset();
    }

    std::unique_ptr<SaveGameMenu> m_menu;
    bool m_result = false;
};

TEST_F(SaveGameMenuTest, ANormalSaveAndItsRoundTrip) {
    setState("mission_objective", 30.0f);
    SaveGameMenu& m = open();
    EXPECT_EQ(SaveGameMenu::that_, &m);
    EXPECT_EQ(m.getPage(0)->getControls().size(), 2u);
    EXPECT_EQ(m.getPage(7)->getTitleValue(), 17);
    m.trySave();
    EXPECT_EQ(m.getCurrentPage(), 1u);
    // While page 1 is up the flag is still false and the write is marked as running; both have
    // turned over by the time page 2 shows.
    EXPECT_FALSE(m_result);
    EXPECT_EQ(g_writingToMemCard, 1);
    runUntil(2);
    EXPECT_EQ(m.getCurrentPage(), 2u);
    EXPECT_TRUE(m_result);
    EXPECT_EQ(g_writingToMemCard, 0);
    runUntil(1000);
    EXPECT_TRUE(m.done);
    m.renderMenu();  // drawing outside a scene is harmless
    EXPECT_EQ(m.getRenderCount(), 1u);
    m_menu.reset();
    EXPECT_EQ(SaveGameMenu::that_, nullptr);

    // The memory copy is cleared before the load, so equal bytes can have come from nowhere but
    // the card.
    const game::SaveGameFile saved = game::gameSaveFile;
    CARDInit();
    game::gameSaveFile.clear();
    ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
    EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), saved.data(), game::SaveGameFile::SIZE), 0);
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "save_game_11");
}

TEST_F(SaveGameMenuTest, EveryCardStateOnTheFirstPage) {
    struct Case {
        int32_t event;
        bool withFile;
        unsigned page;
    };
    // withFile puts a save on the card before the event, which the damaged states here need to
    // lead to page 11. BUSY without a file and OK with one both go straight to the writing page.
    const Case cases[] = {
        {host::INPUT_CARD_PULL, false, 8},
        {host::INPUT_CARD_WRONG_DEVICE, false, 12},
        {host::INPUT_CARD_WRONG_REGION, false, 13},
        {host::INPUT_CARD_BROKEN, false, 9},
        {host::INPUT_CARD_FULL, false, 7},
        {host::INPUT_CARD_DAMAGED, true, 11},
        {host::INPUT_CARD_DAMAGED_HEADER, true, 11},
        {host::INPUT_CARD_IOERROR, false, 14},
        {host::INPUT_CARD_FATAL, false, 8},
        {host::INPUT_CARD_BUSY, false, 1},
        {host::INPUT_CARD_OK, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        event(host::INPUT_CARD_OK);
        if (c.withFile) saveThroughMenu();
        event(c.event);
        SaveGameMenu& m = open();
        m.trySave();
        EXPECT_EQ(m.getCurrentPage(), c.page);
        // A refused save leaves the menu open on its message, with no write marked as running.
        if (c.page != 1) {
            EXPECT_FALSE(m.done);
            EXPECT_EQ(g_writingToMemCard, 0);
        }
        // Lets a write that did start reach its end before the menu is destroyed. On the message
        // pages this just uses up its 400 frames.
        runUntil(2);
        m_menu.reset();
        // The card must be back in before the file can be deleted; the next case then starts
        // without a file.
        event(host::INPUT_CARD_INSERT);
        deleteSaveFile();
    }
}

TEST_F(SaveGameMenuTest, FaultsDuringTheWriteKeepTheEarlierSave) {
    saveThroughMenu();
    const game::SaveGameFile first = game::gameSaveFile;
    struct Case {
        int32_t event;
        unsigned page;
    };
    for (Case c : {Case{host::INPUT_CARD_PULL, 16}, Case{host::INPUT_CARD_FULL, 7},
                   Case{host::INPUT_CARD_IOERROR, 14}, Case{host::INPUT_CARD_FATAL, 16}}) {
        SCOPED_TRACE(c.event);
        // A new value for each try, so the state is not the one that the first save was made from.
        setState("mission_objective", float(c.event));
        SaveGameMenu& m = open();
        m.trySave();
        ASSERT_EQ(m.getCurrentPage(), 1u);
        // The event comes after trySave() has passed its checks, so it hits the write itself. That
        // is why a pull ends on 16 here, but on 8 when the card is gone beforehand.
        event(c.event);
        EXPECT_EQ(runUntil(c.page), c.page);
        // The flag is true after these failures too, so it is no proof that the save landed; the
        // page tells that.
        EXPECT_TRUE(m_result);
        EXPECT_EQ(g_writingToMemCard, 0);
        m_menu.reset();
        event(host::INPUT_CARD_INSERT);
        // The load overwrites gameSaveFile with the card's copy. The live data is put back
        // afterwards so that the next case goes on from it.
        game::SaveGameFile live = game::gameSaveFile;
        ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
        EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), first.data(), game::SaveGameFile::SIZE),
                  0);
        game::gameSaveFile = live;
    }
}

TEST_F(SaveGameMenuTest, RetryFindsTheCardAfterTheCheckingPage) {
    event(host::INPUT_CARD_PULL);
    SaveGameMenu& m = open();
    m.trySave();
    ASSERT_EQ(m.getCurrentPage(), 8u);
    m.checkMemoryCard();
    // With the card still out, the retry stays on page 8 and skips the checking page.
    EXPECT_EQ(m.getCurrentPage(), 8u);
    event(host::INPUT_CARD_INSERT);
    m.checkMemoryCard();
    ASSERT_EQ(m.getCurrentPage(), 25u);
    const unsigned start = m.getPageFrame();
    EXPECT_EQ(runUntil(1), 1u);
    // The checking page has to stay up for more than two seconds' worth of frames, even though the
    // card is already back.
    EXPECT_GT(m.getPageFrame() - start, unsigned(2 * PageMenu::FRAMES_PER_SECOND));
    EXPECT_EQ(runUntil(2), 2u);
}

TEST_F(SaveGameMenuTest, FormattingAWrongRegionCardThenSaving) {
    event(host::INPUT_CARD_WRONG_REGION);
    SaveGameMenu& m = open();
    m.trySave();
    ASSERT_EQ(m.getCurrentPage(), 13u);
    m.formatConfirmQuery();
    ASSERT_EQ(m.getCurrentPage(), 10u);
    m.format();
    EXPECT_EQ(m.getCurrentPage(), 18u);
    // No second trySave() is needed: once the format is done, the menu goes from 19 to the write
    // by itself.
    EXPECT_EQ(runUntil(19), 19u);
    EXPECT_EQ(runUntil(1), 1u);
    EXPECT_EQ(runUntil(2), 2u);
}

TEST_F(SaveGameMenuTest, FormatSeesAChangedCardWithoutReadingIt) {
    saveThroughMenu();
    // Progress since the save, and a card that meanwhile holds the file.
    level.seed = 99;
    // Makes slot 0 in memory differ from the file on the card. If the check in format() loaded
    // that file, the comparison below would show it.
    game::gameSaveFile.slots[0].saveNodegraphData(level.name.c_str());
    const game::SaveGameFile live = game::gameSaveFile;
    SaveGameMenu& m = open();
    m.formatConfirmQuery();
    m.format();
    EXPECT_EQ(m.getCurrentPage(), 26u);
    // Gives a card operation that should not have been started time to run and leave its mark on
    // the result or on the data.
    for (int i = 0; i < 60; ++i) {
        bent::waitForNextFrame();
        m.updateTask();
    }
    EXPECT_EQ(mud::mc::getResult(), mud::mc::RESULT_DONE);
    EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), live.data(), game::SaveGameFile::SIZE), 0);
    m.activateFocus();  // "ok"
    EXPECT_EQ(m.getCurrentPage(), 0u);
    // No card, or a failed probe, at the format: the no-card page.
    for (int32_t ev : {host::INPUT_CARD_PULL, host::INPUT_CARD_FATAL}) {
        event(ev);
        m.format();
        EXPECT_EQ(m.getCurrentPage(), 8u);
        event(host::INPUT_CARD_INSERT);
    }
}

TEST_F(SaveGameMenuTest, DeletingADamagedSave) {
    saveThroughMenu();
    event(host::INPUT_CARD_DAMAGED);
    SaveGameMenu& m = open();
    m.trySave();
    ASSERT_EQ(m.getCurrentPage(), 11u);
    m.deleteConfirmQuery();
    ASSERT_EQ(m.getCurrentPage(), 31u);
    // Cancelling goes back to the damaged-card page where the question was asked, not to page 0.
    m.deleteFileCancel();
    EXPECT_EQ(m.getCurrentPage(), 11u);
    m.deleteConfirmQuery();
    // The card goes away under the delete: no-card page; an I/O error:
    // the failed page.
    event(host::INPUT_CARD_PULL);
    m.deleteFile();
    EXPECT_EQ(m.getCurrentPage(), 8u);
    event(host::INPUT_CARD_INSERT);
    event(host::INPUT_CARD_DAMAGED);
    event(host::INPUT_CARD_IOERROR);
    // The failed delete left the menu on page 8, so the question page is set directly instead of
    // being reached through the menu.
    m.setCurrentPage(31);
    m.deleteFile();
    EXPECT_EQ(m.getCurrentPage(), 24u);
    event(host::INPUT_CARD_OK);
    m.setCurrentPage(31);
    m.deleteFile();
    EXPECT_EQ(m.getCurrentPage(), 22u);
    EXPECT_EQ(runUntil(23), 23u);
    EXPECT_EQ(runUntil(0), 0u);
    // The same menu can save again after the delete, and the write makes a new file.
    m.trySave();
    EXPECT_EQ(m.getCurrentPage(), 1u);
    EXPECT_EQ(runUntil(2), 2u);
}

TEST_F(SaveGameMenuTest, AChangedCardAsksBeforeSaving) {
    // Another card holds a save of slot 0 from another session.
    event(host::INPUT_CARD_CHANGE, "other");
    saveThroughMenu();
    // Saving on "a" last makes its id the known one, so going back to "other" counts as a changed
    // card although that card holds a good save.
    event(host::INPUT_CARD_CHANGE, "a");
    saveThroughMenu();
    event(host::INPUT_CARD_CHANGE, "other");
    SaveGameMenu& m = open();
    m.trySave();
    ASSERT_EQ(m.getCurrentPage(), 20u);
    m.activateFocus();  // "no" is focused
    EXPECT_EQ(m.getCurrentPage(), 0u);
    m.trySave();
    ASSERT_EQ(m.getCurrentPage(), 20u);
    // Skips the id comparison; another trySave() would ask the same question again.
    m.trySaveNoVerify();
    EXPECT_EQ(m.getCurrentPage(), 1u);
    EXPECT_EQ(runUntil(2), 2u);
}

TEST_F(SaveGameMenuTest, AFailedIdCheckNeverShowsSuccess) {
    saveThroughMenu();
    // How many retraces the two card checks before the id check take.
    uint32_t start = VIGetRetraceCount();
    checkCardsForLoadingSafe();
    checkCardsForSaving(true, false, true);
    const uint32_t checks = VIGetRetraceCount() - start;
    // The card's slot 2 differs from memory: refreshed only when the
    // card's file was read whole.
    std::snprintf(game::gameSaveFile.slots[2].saveName(), 40, "in memory");
    // Script times are absolute retrace counts, so the start is read again right before the menu
    // runs. If it is 500 and the two checks took 4 retraces, the script reads "505 card a pull",
    // and the card goes just after the checks, during the id check.
    start = VIGetRetraceCount();
    std::string script = std::to_string(start + checks + 1) + " card a pull\n";
    ASSERT_TRUE(host::setInputScript(script.c_str(), nullptr));
    SaveGameMenu& m = open();
    m.trySave();
    // The changed name proves that the file was read whole before the pull took effect. The menu
    // must still end on the no-card page with the flag false.
    EXPECT_STRNE(game::gameSaveFile.slots[2].saveName(), "in memory");
    EXPECT_EQ(m.getCurrentPage(), 8u);
    EXPECT_FALSE(m_result);
}

TEST_F(SaveGameMenuTest, OneMenuAtATime) {
    saveData(false, &m_result);
    ASSERT_EQ(level.menus.size(), 1u);
    // With a menu already open, a second request adds none.
    saveData(false, &m_result);
    EXPECT_EQ(level.menus.size(), 1u);
    delete level.menus[0];
    saveData(false, nullptr);
    // Deleting a menu does not take it off level.menus, so a size of 2 shows that a new one was
    // made once the first was gone. This one has no result flag, and noSave() has to cope with
    // that.
    EXPECT_EQ(level.menus.size(), 2u);
    SaveGameMenu* m = SaveGameMenu::that_;
    ASSERT_NE(m, nullptr);
    m->noSave();
    EXPECT_TRUE(m->isDone());
    EXPECT_TRUE(m->pauseGame());
    delete m;
    EXPECT_EQ(SaveGameMenu::that_, nullptr);
}

// The menu stops the rumble of the pad the player plays with.
TEST_F(SaveGameMenuTest, TheGameControllersRumbleStops) {
    game::setGameController(2);
    bent::getPhysicalController(0)->rumble = 1.0f;
    bent::getPhysicalController(2)->rumble = 1.0f;
    open();
    EXPECT_EQ(bent::getPhysicalController(2)->rumble, 0.0f);
    EXPECT_EQ(bent::getPhysicalController(0)->rumble, 1.0f);
    // The controllers and the chosen pad outlive the test, so both are put back for the tests that
    // follow. Pad 2 is already still.
    game::setGameController(-1);
    bent::getPhysicalController(0)->rumble = 0.0f;
}

}  // namespace
