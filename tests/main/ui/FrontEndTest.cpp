#include "main/ui/FrontEnd.h"
#include "main/ui/pages/LabelledButton.h"

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "main/player/GameController.h"

#include <memory>
#include <string>

#include "main/shell/SaveGameTestSupport.h"

namespace {

using game::FrontEnd;

class FrontEndTest : public SaveGameFixture {
protected:
    // Frames until the page shows or the front end has a result.
    unsigned runUntil(FrontEnd& fe, unsigned page, int frames = 400) {
        for (int i = 0; i < frames && fe.getCurrentPage() != page; ++i) {
            bent::waitForNextFrame();  // a main-loop pass: the page timer runs
            if (fe.update() != FrontEnd::RESULT_RUNNING) break;
        }
        return fe.getCurrentPage();
    }
    void saveSlot(int slot, float objective) {
        game::g_TitleOptions.selectedSaveSlot = slot;
        setState("mission_objective", objective);
        ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    }
    // The card is checked once the checking page has been on the screen.
    static void checkCard(FrontEnd& fe) {
        for (int i = 0; i < FrontEnd::kCheckWaitFrames; ++i) {
            ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHECKING)) << i;
            EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
        }
        ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHECKING));
        fe.update();
    }
    // A used slot's saved name, in the box beside its button; an empty
    // slot's label key.
    static std::string label(FrontEnd& fe, int i) {
        Control* c = fe.getPage(int(fe.getCurrentPage()))->getControls()[size_t(i)];
        auto* b = static_cast<LabelledButton*>(c);
        return b->valueText.c_str()[0] != '\0' ? b->valueText.c_str() : b->getLabelKey();
    }
};

TEST_F(FrontEndTest, LoadingPicksAUsedSlotFromTheCard) {
    saveSlot(0, 1.0f);
    saveSlot(2, 30.0f);
    const game::SaveGameFile saved = game::gameSaveFile;
    game::gameSaveFile.clear();
    game::g_TitleOptions.selectedSaveSlot = 0;

    FrontEnd fe;
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
    fe.loadGame();
    checkCard(fe);
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_LOADING));
    // Nothing reaches the buffer before the read is whole.
    EXPECT_FALSE(game::gameSaveFile.slots[0].isUsed());
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), saved.data(), game::SaveGameFile::SIZE), 0);
    EXPECT_EQ(label(fe, 0), "save_game_01");
    EXPECT_EQ(label(fe, 1), "empty_slot");
    EXPECT_EQ(label(fe, 2), "save_game_11");
    fe.chooseSlot1();  // empty: nothing to load
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
    fe.chooseSlot2();
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_LOAD);
    EXPECT_EQ(fe.getSaveGameSlot(), 2);
    EXPECT_EQ(game::g_TitleOptions.selectedSaveSlot, 2);
}

TEST_F(FrontEndTest, ANewGameKeepsTheOtherSlots) {
    saveSlot(0, 1.0f);
    saveSlot(1, 30.0f);
    game::gameSaveFile.clear();
    {
        FrontEnd fe;
        fe.newGame();
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
        fe.chooseSlot1();  // used: asks first; "no" goes back to the choice
        ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_OVERWRITE));
        fe.activateFocus();
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
        fe.chooseSlot1();
        fe.startInChosenSlot();
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_SAVING));
        runUntil(fe, FrontEnd::PAGE_TITLE);
        EXPECT_EQ(fe.update(), FrontEnd::RESULT_NEW_GAME);
        EXPECT_EQ(fe.getSaveGameSlot(), 1);
    }
    game::gameSaveFile.clear();
    ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "save_game_01");
    // The new game's slot is taken, under the name of the game's start.
    EXPECT_TRUE(game::gameSaveFile.slots[1].isUsed());
    EXPECT_STREQ(game::gameSaveFile.slots[1].saveName(), "save_game_00");
    EXPECT_STREQ(game::gameSaveFile.slots[2].saveName(), "");

    // A blank card gets a new file.
    deleteSaveFile();
    FrontEnd fe;
    fe.newGame();
    checkCard(fe);
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
    EXPECT_FALSE(game::gameSaveFile.slots[0].isUsed());
    fe.chooseSlot2();
    runUntil(fe, FrontEnd::PAGE_TITLE);
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_NEW_GAME);
    EXPECT_EQ(fe.getSaveGameSlot(), 2);
    game::gameSaveFile.slots[0].setUsed(true);
    ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
    EXPECT_FALSE(game::gameSaveFile.slots[0].isUsed());
    EXPECT_TRUE(game::gameSaveFile.slots[2].isUsed());
}

// New game, the console reset, load game: the slot the new game took reads
// as that game and starts it, in that slot; the other slots stay empty.
TEST_F(FrontEndTest, ASlotTakenByANewGameLoadsThatGame) {
    {
        FrontEnd fe;
        fe.newGame();
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
        fe.chooseSlot1();
        ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_SAVING));
        runUntil(fe, FrontEnd::PAGE_TITLE);
        ASSERT_EQ(fe.update(), FrontEnd::RESULT_NEW_GAME);
    }
    // What a restart keeps: the card.
    game::gameSaveFile.clear();
    game::mostRecentSaveSlot = -1;
    game::g_TitleOptions.selectedSaveSlot = 0;

    FrontEnd fe;
    fe.loadGame();
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    EXPECT_EQ(label(fe, 0), "empty_slot");
    EXPECT_EQ(label(fe, 1), "save_game_00");
    EXPECT_EQ(label(fe, 2), "empty_slot");
    fe.chooseSlot0();  // still nothing to load there
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
    // Never played past its start: it starts as a new game in its slot.
    fe.chooseSlot1();
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_NEW_GAME);
    EXPECT_EQ(fe.getSaveGameSlot(), 1);
    EXPECT_EQ(game::g_TitleOptions.selectedSaveSlot, 1);
    EXPECT_EQ(&game::getSaveStruct(-1), &game::gameSaveFile.slots[1]);
}

// A write that fails leaves the slot empty, in memory as on the card.
TEST_F(FrontEndTest, ANewGameTheCardDidNotTakeLeavesItsSlotEmpty) {
    FrontEnd fe;
    fe.newGame();
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
    event(host::INPUT_CARD_IOERROR);
    fe.chooseSlot0();
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_BROKEN_CARD), unsigned(FrontEnd::PAGE_BROKEN_CARD));
    EXPECT_FALSE(game::gameSaveFile.slots[0].isUsed());
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "");
}

// A slot whose level the menu level cannot start says so and the pages go
// on.
TEST_F(FrontEndTest, ALoadThatCannotStartIsSaid) {
    saveSlot(0, 30.0f);
    FrontEnd fe;
    fe.loadGame();
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    fe.chooseSlot0();
    ASSERT_EQ(fe.update(), FrontEnd::RESULT_LOAD);
    fe.loadFailed();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_LOAD_FAILED));
    EXPECT_EQ(fe.getSaveGameSlot(), -1);
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
    fe.activateFocus();  // "ok"
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
}

// Every card state on both ways in, and where "continue without saving"
// leads.
TEST_F(FrontEndTest, EveryCardStateHasItsPage) {
    struct Case {
        int32_t event;
        bool withFile;
        unsigned loadPage, newPage;
    };
    const Case cases[] = {
        {host::INPUT_CARD_PULL, false, FrontEnd::PAGE_NO_CARDS, FrontEnd::PAGE_NO_CARDS},
        {host::INPUT_CARD_FATAL, false, FrontEnd::PAGE_NO_CARDS, FrontEnd::PAGE_NO_CARDS},
        {host::INPUT_CARD_WRONG_DEVICE, false, FrontEnd::PAGE_STRANGE_DEVICE,
         FrontEnd::PAGE_STRANGE_DEVICE},
        {host::INPUT_CARD_WRONG_REGION, false, FrontEnd::PAGE_WRONG_REGION,
         FrontEnd::PAGE_WRONG_REGION},
        {host::INPUT_CARD_BROKEN, false, FrontEnd::PAGE_FORMAT_CARD, FrontEnd::PAGE_FORMAT_CARD},
        {host::INPUT_CARD_FULL, false, FrontEnd::PAGE_NO_SAVEGAME, FrontEnd::PAGE_NO_SPACE},
        {host::INPUT_CARD_IOERROR, false, FrontEnd::PAGE_BROKEN_CARD, FrontEnd::PAGE_BROKEN_CARD},
        {host::INPUT_CARD_DAMAGED, true, FrontEnd::PAGE_BAD_SAVEGAME, FrontEnd::PAGE_BAD_SAVEGAME},
        {host::INPUT_CARD_DAMAGED_HEADER, true, FrontEnd::PAGE_BAD_SAVEGAME,
         FrontEnd::PAGE_BAD_SAVEGAME},
        {host::INPUT_CARD_OK, false, FrontEnd::PAGE_NO_SAVEGAME, FrontEnd::PAGE_CHOOSE_NEW},
        {host::INPUT_CARD_BUSY, true, FrontEnd::PAGE_CHOOSE_LOAD, FrontEnd::PAGE_CHOOSE_NEW},
    };
    for (const Case& c : cases) {
        for (bool load : {true, false}) {
            SCOPED_TRACE(std::to_string(c.event) + (load ? " load" : " new"));
            event(host::INPUT_CARD_OK);
            deleteSaveFile();
            if (c.withFile) saveSlot(0, 1.0f);
            game::SaveGameFile memory = game::gameSaveFile;
            event(c.event);
            FrontEnd fe;
            if (load)
                fe.loadGame();
            else
                fe.newGame();
            const unsigned want = load ? c.loadPage : c.newPage;
            EXPECT_EQ(runUntil(fe, want), want);
            if (want != FrontEnd::PAGE_CHOOSE_NEW && want != FrontEnd::PAGE_CHOOSE_LOAD) {
                // A failed read leaves the buffer as it was.
                EXPECT_EQ(
                    std::memcmp(game::gameSaveFile.data(), memory.data(), game::SaveGameFile::SIZE),
                    0);
                if (fe.getCurrentPage() != FrontEnd::PAGE_NO_SAVEGAME) {
                    fe.noSave();
                    EXPECT_EQ(fe.update(),
                              load ? FrontEnd::RESULT_RUNNING : FrontEnd::RESULT_NEW_GAME);
                }
            }
            event(host::INPUT_CARD_INSERT);
        }
    }
}

TEST_F(FrontEndTest, FormattingAndDeletingLeadBackToTheChoice) {
    event(host::INPUT_CARD_WRONG_REGION);
    FrontEnd fe;
    fe.newGame();
    checkCard(fe);
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_WRONG_REGION));
    fe.formatConfirmQuery();
    fe.format();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_FORMATTING));
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));

    saveSlot(0, 1.0f);
    event(host::INPUT_CARD_DAMAGED);
    fe.loadGame();
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_BAD_SAVEGAME), unsigned(FrontEnd::PAGE_BAD_SAVEGAME));
    fe.deleteConfirmQuery();
    fe.deleteFile();
    checkCard(fe);
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_NO_SAVEGAME));
    // A card that got sound meanwhile is not formatted.
    saveSlot(0, 1.0f);
    fe.format();
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
}

// The pages answer the pad the player plays with: the focus moves and the
// focused button runs from it, and the other pads do nothing.
TEST_F(FrontEndTest, ThePagesFollowTheGamesPad) {
    game::setGameController(2);
    bent::ControllerState* mine = bent::getPhysicalController(2);
    bent::ControllerState* other = bent::getPhysicalController(0);
    FrontEnd fe;
    other->dpad.y = -1.0f;
    fe.update();
    EXPECT_EQ(fe.getFocus(), 0);
    mine->dpad.y = -1.0f;
    fe.update();
    EXPECT_EQ(fe.getFocus(), 1);  // "new game"
    mine->dpad.y = other->dpad.y = 0.0f;
    fe.update();
    mine->buttons[bent::BUTTON_A] = 1.0f;
    mine->acknowledged[bent::BUTTON_A] = 0;
    fe.update();
    EXPECT_NE(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
    mine->buttons[bent::BUTTON_A] = 0.0f;
    game::setGameController(-1);
}

}  // namespace
