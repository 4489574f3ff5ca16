#include "main/ui/FrontEnd.h"

#include <cstring>
#include <memory>
#include <string>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/services/SaveGameTestSupport.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/pages/LabelledButton.h"
#include "main/ui/pages/ProgressDisplay.h"

namespace {

using game::FrontEnd;

int s_restarts = 0;
void countRestart() { ++s_restarts; }
int s_resets = 0;
void countReset() { ++s_resets; }

class FrontEndTest : public SaveGameFixture {
protected:
    void SetUp() override {
        SaveGameFixture::SetUp();
        mud::initLua();
        ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                    "helptext = { generic = { "
                                    "save_game_00 = { text = 'Start of the game' }, "
                                    "save_game_01 = { text = 'The hall' }, "
                                    "save_game_11 = { text = 'The wing' }, "
                                    "mnu_unused = { text = 'Unused' } } }"),
                  0);
        m_ticks = mud::g_updateTicksPerSecond;
        // Waiting pages pass in a frame unless a test gives them their time.
        mud::g_updateTicksPerSecond = 0.0f;
        game::g_fromFEndPageID = game::FEND_PAGE_NONE;
        s_restarts = 0;
        m_restart = FrontEnd::s_restart;
        FrontEnd::s_restart = countRestart;
    }
    void TearDown() override {
        FrontEnd::s_restart = m_restart;
        mud::g_updateTicksPerSecond = m_ticks;
        mud::closeLua();
        SaveGameFixture::TearDown();
    }
    // Frames (main-loop passes: the page timer runs) until the page shows
    // or the front end has a result.
    static unsigned runUntil(FrontEnd& fe, unsigned page, int frames = 2000) {
        for (int i = 0; i < frames && fe.getCurrentPage() != page; ++i) {
            bent::waitForNextFrame();
            if (fe.update() != FrontEnd::RESULT_RUNNING) break;
        }
        return fe.getCurrentPage();
    }
    static int runToResult(FrontEnd& fe, int frames = 2000) {
        int r = FrontEnd::RESULT_RUNNING;
        for (int i = 0; i < frames && r == FrontEnd::RESULT_RUNNING; ++i) {
            bent::waitForNextFrame();
            r = fe.update();
        }
        return r;
    }
    void saveSlot(int slot, float objective) {
        game::g_TitleOptions.selectedSaveSlot = slot;
        setState("mission_objective", objective);
        ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    }
    // What the card holds, read back into the buffer.
    game::SaveGameFile onCard() {
        game::gameSaveFile.clear();
        EXPECT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
        return game::gameSaveFile;
    }
    static std::string label(FrontEnd& fe, int i) {
        Control* c = fe.getPage(int(fe.getCurrentPage()))->getControls()[size_t(i)];
        return static_cast<LabelledButton*>(c)->valueText.c_str();
    }
    static std::string buttonKey(FrontEnd& fe, int i) {
        Control* c = fe.getPage(int(fe.getCurrentPage()))->getControls()[size_t(i)];
        return static_cast<Button*>(c)->getLabelKey();
    }
    float m_ticks = 0.0f;
    void (*m_restart)() = nullptr;
};

TEST_F(FrontEndTest, LoadingPicksAUsedSlotFromTheCard) {
    saveSlot(0, 1.0f);
    saveSlot(2, 30.0f);
    const game::SaveGameFile saved = game::gameSaveFile;
    game::gameSaveFile.clear();
    game::g_TitleOptions.selectedSaveSlot = 0;

    FrontEnd fe;
    // The game's state is cleared before a load.
    s_resets = 0;
    FrontEnd::s_resetGameState = countReset;
    fe.loadGame();
    FrontEnd::s_resetGameState = nullptr;
    EXPECT_EQ(s_resets, 1);
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_LOADING));
    fe.update();
    // Nothing reaches the buffer before the read is whole.
    EXPECT_FALSE(game::gameSaveFile.slots[0].isUsed());
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), saved.data(), game::SaveGameFile::SIZE), 0);
    fe.update();
    EXPECT_EQ(label(fe, 0), "The hall");
    EXPECT_EQ(label(fe, 1), "Unused");
    EXPECT_EQ(label(fe, 2), "The wing");
    EXPECT_EQ(buttonKey(fe, 0), "slot_1");
    // An empty slot says so; its "ok" leads to the title page.
    fe.loadGame1();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_EMPTY_SLOT));
    fe.activateFocus();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));

    fe.loadGame();
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    fe.loadGame2();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_LOADED));
    EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_LOAD);
    EXPECT_EQ(fe.getSaveGameSlot(), 2);
}

// Pages 1 and 2 show the saved names; a slot still at the game's start
// loads as a new game, or back to the extras when loading for them.
TEST_F(FrontEndTest, ASlotAtTheStartLoadsAsANewGame) {
    for (bool fromExtras : {false, true}) {
        SCOPED_TRACE(fromExtras);
        deleteSaveFile();
        saveSlot(1, 0.0f);
        game::gameSaveFile.clear();
        FrontEnd fe;
        if (fromExtras) {
            fe.gotoExtraPage();
            fe.gotoLoadGamePage2();
        } else {
            fe.loadGame();
        }
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
        fe.loadGame1();
        if (!fromExtras) {
            EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_NEW_GAME);
            EXPECT_EQ(fe.getSaveGameSlot(), 1);
            continue;
        }
        EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_EXTRAS), unsigned(FrontEnd::PAGE_EXTRAS));
        EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
        EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_NONE);
    }
}

TEST_F(FrontEndTest, TheStartOfTheGameIsItsNameExactly) {
    struct Case {
        const char* name;
        const char* start;
        bool atStart;
    };
    const std::string cut = std::string(35, 'x');
    const std::string shortened = cut + " (2)", tooShort = cut.substr(0, 20) + " (2)",
                      longStart = cut + "yyyy";
    const Case cases[] = {
        {"Start of the game", "Start of the game", true},
        {"Start of the game (2)", "Start of the game", true},
        {"Start of the game, then the hall", "Start of the game", false},
        {"Start of the game (x)", "Start of the game", false},
        {"Start of the game ()", "Start of the game", false},
        {"The hall", "Start of the game", false},
        // An empty start name matches nothing.
        {"The hall", "", false},
        {"", "", false},
        // The naming shortens a long base to keep " (N)".
        {shortened.c_str(), longStart.c_str(), true},
        {tooShort.c_str(), longStart.c_str(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontEnd::isStartOfGameName(c.name, c.start), c.atStart)
            << c.name << " / " << c.start;
}

// A name read from a card may lack its end, or end inside a character.
TEST_F(FrontEndTest, ASaveNameIsShownWithinItsField) {
    char name[game::SaveGameStruct::NAME_SIZE + 8];
    std::memset(name, 'a', sizeof name);  // no end within the field
    char shown[64];
    FrontEnd::showSaveName(name, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), std::string(39, 'a'));
    // A two-byte character across the cut is left out whole.
    std::memset(name, 'b', sizeof name);
    name[38] = char(0xC3);
    name[39] = char(0xA9);
    FrontEnd::showSaveName(name, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), std::string(38, 'b'));
    FrontEnd::showSaveName("short", shown, sizeof shown);
    EXPECT_STREQ(shown, "short");
}

TEST_F(FrontEndTest, ANewGameKeepsTheOtherSlots) {
    saveSlot(0, 1.0f);
    saveSlot(1, 30.0f);
    game::gameSaveFile.clear();
    {
        FrontEnd fe;
        fe.newGame(false);
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
        // Used: asks first; "no" (focused) goes back with the slot as it was.
        fe.newGame1();
        ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_OVERWRITE));
        fe.activateFocus();
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
        EXPECT_STREQ(game::gameSaveFile.slots[1].saveName(), "The wing");
        fe.newGame1();
        fe.overwriteSelection();
        EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_NEW_GAME);
        EXPECT_EQ(fe.getSaveGameSlot(), 1);
    }
    game::SaveGameFile card = onCard();
    EXPECT_STREQ(card.slots[0].saveName(), "The hall");
    EXPECT_TRUE(card.slots[1].isUsed());
    EXPECT_STREQ(card.slots[1].saveName(), "Start of the game");
    EXPECT_FALSE(card.slots[2].isUsed());
    {
        // A free third slot is written before the game starts.
        FrontEnd fe;
        fe.newGame(false);
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
        fe.newGame2();
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_SAVING_NEW));
        EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_NEW_GAME);
    }
    card = onCard();
    EXPECT_STREQ(card.slots[2].saveName(), "Start of the game (2)");
    EXPECT_STREQ(card.slots[0].saveName(), "The hall");
}

// A free first slot starts at once and writes nothing; all slots used
// show the warning first.
TEST_F(FrontEndTest, TheFirstFreeSlotStartsAtOnceAndFullSlotsWarn) {
    saveSlot(1, 1.0f);
    game::gameSaveFile.clear();
    {
        FrontEnd fe;
        fe.newGame(false);
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
        const uint64_t written = host::cardBytesWritten();
        fe.newGame0();
        EXPECT_EQ(fe.update(), FrontEnd::RESULT_NEW_GAME);
        EXPECT_EQ(host::cardBytesWritten(), written);
        EXPECT_EQ(fe.getSaveGameSlot(), 0);
    }
    saveSlot(0, 1.0f);
    saveSlot(2, 30.0f);
    game::gameSaveFile.clear();
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_NO_EMPTY_SLOTS), unsigned(FrontEnd::PAGE_NO_EMPTY_SLOTS));
    fe.activateFocus();
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(fe.isInUse(slot));
    fe.newGame0();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_OVERWRITE));
}

// A card without the save file: the question, the new file in slot 0, and
// the game starts in it.
TEST_F(FrontEndTest, ANewCardGetsASaveFile) {
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_NEW_GAME_QUERY), unsigned(FrontEnd::PAGE_NEW_GAME_QUERY));
    EXPECT_EQ(buttonKey(fe, 2), "create_new_savefile");
    fe.makeNewSaveFile();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CREATING));
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_CREATE_FINISHED),
              unsigned(FrontEnd::PAGE_CREATE_FINISHED));
    EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_NEW_GAME);
    EXPECT_EQ(fe.getSaveGameSlot(), 0);
    const game::SaveGameFile card = onCard();
    EXPECT_TRUE(card.slots[0].isUsed());
    EXPECT_STREQ(card.slots[0].saveName(), "Start of the game");
}

// Every waiting page stays six seconds, even when the card answers at
// once, and draws its frames meanwhile: the check's own waits too.
TEST_F(FrontEndTest, WaitingPagesStaySixSecondsAndKeepMoving) {
    mud::g_updateTicksPerSecond = 30.0f;
    saveSlot(0, 1.0f);
    game::gameSaveFile.clear();
    FrontEnd fe;
    const unsigned start = bent::getSystemScheduler()->currentFrame;
    fe.loadGame();
    ProgressDisplay* wisp = fe.getProgressDisplay(FrontEnd::PAGE_LOADING);
    ASSERT_NE(wisp, nullptr);
    const std::string firstPicture = wisp->getCurrentTextureName();
    for (int i = 0; i <= FrontEnd::kCheckWaitFrames; ++i) fe.update();  // the check runs
    // The check itself waited frame by frame, and those frames were drawn.
    EXPECT_GT(fe.getWaitFrames().framesDrawn(), 0u);
    bool moved = false;
    for (int i = 0; i < 400 && fe.getCurrentPage() == FrontEnd::PAGE_LOADING; ++i) {
        bent::waitForNextFrame();
        fe.update();
        moved = moved || firstPicture != wisp->getCurrentTextureName();
    }
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    EXPECT_TRUE(moved);
    EXPECT_GE(bent::getSystemScheduler()->currentFrame - start, 180u);
    fe.loadGame0();
    const unsigned chosen = bent::getSystemScheduler()->currentFrame;
    EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_LOAD);
    EXPECT_GE(bent::getSystemScheduler()->currentFrame - chosen, 180u);
}

// A write that finished early is kept, whatever the card does after it
// while the page's timer runs.
TEST_F(FrontEndTest, AWriteThatFinishedEarlyIsKept) {
    mud::g_updateTicksPerSecond = 30.0f;
    saveSlot(0, 1.0f);
    game::gameSaveFile.clear();
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
    fe.newGame1();
    for (int i = 0; i < 100; ++i) {
        bent::waitForNextFrame();
        fe.update();
    }
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_SAVING_NEW));
    event(host::INPUT_CARD_PULL);
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_SAVE_NEW_FINISHED),
              unsigned(FrontEnd::PAGE_SAVE_NEW_FINISHED));
    EXPECT_TRUE(game::gameSaveFile.slots[1].isUsed());
    EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_NEW_GAME);
}

// A card pulled while the new game is written: the write's page says so,
// the slot shows unused, and the card keeps every slot it had; put back,
// retry finds them all.
TEST_F(FrontEndTest, ASavePulledOffTheCardLosesNoSlot) {
    saveSlot(0, 1.0f);
    saveSlot(1, 30.0f);
    game::gameSaveFile.clear();
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
    fe.newGame2();
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_SAVING_NEW));
    fe.update();
    event(host::INPUT_CARD_PULL);
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_SAVE_NEW_FAILED),
              unsigned(FrontEnd::PAGE_SAVE_NEW_FAILED));
    EXPECT_FALSE(game::gameSaveFile.slots[2].isUsed());
    EXPECT_FALSE(fe.isInUse(2));
    event(host::INPUT_CARD_INSERT);
    fe.checkMemoryCard();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_RECHECKING));
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
    fe.update();
    EXPECT_EQ(label(fe, 0), "The hall");
    EXPECT_EQ(label(fe, 1), "The wing");
    EXPECT_EQ(label(fe, 2), "Unused");
}

// Every card event while the save file is read and while a new game is
// written: the page of that condition, and the card keeps every slot it
// had.
TEST_F(FrontEndTest, CardEventsDuringAReadOrAWriteLoseNoSlot) {
    struct Case {
        int32_t event;
        unsigned readPage, writePage;
    };
    const Case cases[] = {
        {host::INPUT_CARD_PULL, FrontEnd::PAGE_NO_CARDS_LOAD, FrontEnd::PAGE_SAVE_NEW_FAILED},
        {host::INPUT_CARD_IOERROR, FrontEnd::PAGE_BROKEN_CARD_LOAD, FrontEnd::PAGE_BROKEN_CARD},
        {host::INPUT_CARD_FATAL, FrontEnd::PAGE_LOAD_FAILED, FrontEnd::PAGE_SAVE_NEW_FAILED},
        {host::INPUT_CARD_FULL, FrontEnd::PAGE_CHOOSE_LOAD, FrontEnd::PAGE_NO_SPACE},
        {host::INPUT_CARD_DAMAGED, FrontEnd::PAGE_CORRUPT_LOAD, FrontEnd::PAGE_SAVE_NEW_FINISHED},
        {host::INPUT_CARD_BUSY, FrontEnd::PAGE_CHOOSE_LOAD, FrontEnd::PAGE_SAVE_NEW_FINISHED},
    };
    saveSlot(0, 1.0f);
    saveSlot(1, 30.0f);
    const game::SaveGameFile before = game::gameSaveFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        {
            game::gameSaveFile.clear();
            FrontEnd fe;
            fe.loadGame();
            for (int i = 0; i <= FrontEnd::kCheckWaitFrames; ++i) fe.update();
            ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_LOADING));
            event(c.event);
            EXPECT_EQ(runUntil(fe, c.readPage), c.readPage);
            event(host::INPUT_CARD_INSERT);
            event(host::INPUT_CARD_OK);
        }
        {
            FrontEnd fe;
            fe.newGame(false);
            ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
            fe.newGame2();
            ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_SAVING_NEW));
            event(c.event);
            EXPECT_EQ(runUntil(fe, c.writePage), c.writePage);
            // The slot shows what the card holds.
            EXPECT_EQ(fe.isInUse(2), c.writePage == FrontEnd::PAGE_SAVE_NEW_FINISHED);
            event(host::INPUT_CARD_INSERT);
            event(host::INPUT_CARD_OK);
        }
        const game::SaveGameFile card = onCard();
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_EQ(
                std::memcmp(&card.slots[slot], &before.slots[slot], sizeof(game::SaveGameStruct)),
                0)
                << slot;
        // Back to two slots for the next case.
        game::gameSaveFile = before;
        bool done = false;
        ASSERT_TRUE(commitData(0, &done));
        for (int i = 0; i < 400 && !done; ++i) {
            VIWaitForRetrace();
            pollSaveGame(&done);
        }
    }
}

// Every card condition on both ways in: the page the dialogues give it,
// the buffer untouched, and the page's own way on.
TEST_F(FrontEndTest, EveryCardConditionHasItsPage) {
    struct Case {
        int32_t event;
        bool withFile;
        unsigned loadPage, newPage;
    };
    const Case cases[] = {
        {host::INPUT_CARD_PULL, false, FrontEnd::PAGE_NO_CARDS_LOAD, FrontEnd::PAGE_NO_CARDS},
        {host::INPUT_CARD_FATAL, false, FrontEnd::PAGE_NO_CARDS_LOAD, FrontEnd::PAGE_NO_CARDS},
        {host::INPUT_CARD_WRONG_DEVICE, false, FrontEnd::PAGE_STRANGE_DEVICE_LOAD,
         FrontEnd::PAGE_STRANGE_DEVICE},
        {host::INPUT_CARD_WRONG_REGION, false, FrontEnd::PAGE_WRONG_REGION_LOAD,
         FrontEnd::PAGE_WRONG_REGION},
        {host::INPUT_CARD_BROKEN, false, FrontEnd::PAGE_FORMAT_CARD_LOAD,
         FrontEnd::PAGE_FORMAT_CARD},
        {host::INPUT_CARD_FULL, false, FrontEnd::PAGE_NO_SAVEGAME, FrontEnd::PAGE_NO_SPACE},
        {host::INPUT_CARD_IOERROR, false, FrontEnd::PAGE_BROKEN_CARD_LOAD,
         FrontEnd::PAGE_BROKEN_CARD},
        {host::INPUT_CARD_DAMAGED, true, FrontEnd::PAGE_CORRUPT_LOAD, FrontEnd::PAGE_CORRUPT},
        {host::INPUT_CARD_DAMAGED_HEADER, true, FrontEnd::PAGE_LOAD_FAILED,
         FrontEnd::PAGE_BAD_SAVEGAME},
        {host::INPUT_CARD_OK, false, FrontEnd::PAGE_NO_SAVEGAME, FrontEnd::PAGE_NEW_GAME_QUERY},
        {host::INPUT_CARD_BUSY, true, FrontEnd::PAGE_CHOOSE_LOAD, FrontEnd::PAGE_CHOOSE_NEW},
    };
    for (const Case& c : cases) {
        for (bool load : {true, false}) {
            SCOPED_TRACE(std::to_string(c.event) + (load ? " load" : " new"));
            event(host::INPUT_CARD_OK);
            deleteSaveFile();
            if (c.withFile) saveSlot(1, 1.0f);
            game::SaveGameFile memory = game::gameSaveFile;
            event(c.event);
            FrontEnd fe;
            if (load)
                fe.loadGame();
            else
                fe.newGame(false);
            const unsigned want = load ? c.loadPage : c.newPage;
            EXPECT_EQ(runUntil(fe, want), want);
            if (want == FrontEnd::PAGE_CHOOSE_NEW || want == FrontEnd::PAGE_CHOOSE_LOAD) continue;
            // A failed read leaves the buffer as it was.
            EXPECT_EQ(
                std::memcmp(game::gameSaveFile.data(), memory.data(), game::SaveGameFile::SIZE), 0);
            const Page* p = fe.getPage(int(want));
            ASSERT_FALSE(p->getControls().empty());
            if (want == FrontEnd::PAGE_NO_SAVEGAME) continue;
            // Every problem page offers retry, and a way on without the card
            // (or back to the title on the load side).
            EXPECT_EQ(buttonKey(fe, 1), "retry");
            fe.setFocus(0);
            const bool back = buttonKey(fe, 0) == "ok";
            fe.activateFocus();
            EXPECT_EQ(fe.update(), back ? FrontEnd::RESULT_RUNNING : FrontEnd::RESULT_NEW_GAME);
            event(host::INPUT_CARD_INSERT);
        }
    }
}

// Retry checks again after six seconds: a card pulled meanwhile gives the
// flow's no-card page.
TEST_F(FrontEndTest, RetryNoticesACardPulledWhileItWaits) {
    mud::g_updateTicksPerSecond = 30.0f;
    for (bool load : {false, true}) {
        event(host::INPUT_CARD_INSERT);
        event(host::INPUT_CARD_WRONG_DEVICE);
        FrontEnd fe;
        if (load)
            fe.loadGame();
        else
            fe.newGame(false);
        const unsigned strange =
            load ? FrontEnd::PAGE_STRANGE_DEVICE_LOAD : FrontEnd::PAGE_STRANGE_DEVICE;
        ASSERT_EQ(runUntil(fe, strange), strange);
        fe.checkMemoryCard();
        for (int i = 0; i < 20; ++i) {
            bent::waitForNextFrame();
            fe.update();
        }
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_RECHECKING));
        event(host::INPUT_CARD_PULL);
        const unsigned noCard = load ? FrontEnd::PAGE_NO_CARDS_LOAD : FrontEnd::PAGE_NO_CARDS;
        EXPECT_EQ(runUntil(fe, noCard), noCard);
    }
}

// A card pulled while the checking page waits out its six seconds.
TEST_F(FrontEndTest, ACardPulledWhileCheckingShowsNoCard) {
    mud::g_updateTicksPerSecond = 30.0f;
    FrontEnd fe;
    fe.newGame(false);
    for (int i = 0; i < 10; ++i) {
        bent::waitForNextFrame();
        fe.update();
    }
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHECKING));
    event(host::INPUT_CARD_PULL);
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_NO_CARDS, 100), unsigned(FrontEnd::PAGE_NO_CARDS));
}

TEST_F(FrontEndTest, FormattingMakesTheFileAndAChangedCardIsLeftAlone) {
    event(host::INPUT_CARD_WRONG_REGION);
    {
        FrontEnd fe;
        fe.newGame(false);
        ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_WRONG_REGION), unsigned(FrontEnd::PAGE_WRONG_REGION));
        fe.showFormatForNewGameQuery();
        ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_FORMAT_QUERY));
        // "no" (focused) returns to the page that asked, on its first button.
        fe.activateFocus();
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_WRONG_REGION));
        EXPECT_EQ(fe.getFocus(), 0);
        fe.showFormatForNewGameQuery();
        fe.formatForNewGame();
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_FORMATTING));
        // Formatted, the flow goes straight on into a new save file.
        EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_CREATING), unsigned(FrontEnd::PAGE_CREATING));
        EXPECT_EQ(runToResult(fe), FrontEnd::RESULT_NEW_GAME);
    }
    EXPECT_TRUE(onCard().slots[0].isUsed());

    // A card that holds the save file by the time of the question is not
    // formatted.
    event(host::INPUT_CARD_BROKEN);
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_FORMAT_CARD), unsigned(FrontEnd::PAGE_FORMAT_CARD));
    event(host::INPUT_CARD_OK);
    fe.showFormatForNewGameQuery();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CARD_CHANGED));
    EXPECT_TRUE(onCard().slots[0].isUsed());
    fe.activateFocus();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));

    // On the load side the format leads back into the load check, which
    // finds no save file.
    event(host::INPUT_CARD_BROKEN);
    fe.loadGame();
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_FORMAT_CARD_LOAD),
              unsigned(FrontEnd::PAGE_FORMAT_CARD_LOAD));
    fe.showFormatForLoadingQuery();
    fe.formatForLoading();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_FORMATTING_LOAD));
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_NO_SAVEGAME), unsigned(FrontEnd::PAGE_NO_SAVEGAME));
}

// "delete" on a corrupt file deletes at once; on an unreadable one it asks.
TEST_F(FrontEndTest, DeletingTheSaveFile) {
    saveSlot(0, 1.0f);
    event(host::INPUT_CARD_DAMAGED);
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CORRUPT), unsigned(FrontEnd::PAGE_CORRUPT));
    EXPECT_EQ(buttonKey(fe, 2), "delete");
    fe.setFocus(2);
    fe.activateFocus();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_DELETING));
    EXPECT_EQ(runUntil(fe, FrontEnd::PAGE_DELETE_FINISHED),
              unsigned(FrontEnd::PAGE_DELETE_FINISHED));
    event(host::INPUT_CARD_OK);
    EXPECT_EQ(loadAndWait(), CARD_STATUS_NO_FILE);
    fe.activateFocus();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));

    saveSlot(0, 1.0f);
    event(host::INPUT_CARD_DAMAGED_HEADER);
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_BAD_SAVEGAME), unsigned(FrontEnd::PAGE_BAD_SAVEGAME));
    fe.deleteFileConfirm();
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_DELETE_QUERY));
    fe.activateFocus();  // "no"
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_BAD_SAVEGAME));
    event(host::INPUT_CARD_OK);
    EXPECT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
}

// "manage_mc" restarts into the console's menu and writes nothing.
TEST_F(FrontEndTest, ManagingTheCardRestartsWithoutWriting) {
    event(host::INPUT_CARD_FULL);
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_NO_SPACE), unsigned(FrontEnd::PAGE_NO_SPACE));
    EXPECT_EQ(fe.getPage(FrontEnd::PAGE_NO_SPACE)->getTitleValue(),
              mud::mc::blocksNeededFor(saveFileDescription()));
    const uint64_t written = host::cardBytesWritten();
    fe.setFocus(2);
    fe.activateFocus();
    EXPECT_EQ(s_restarts, 1);
    EXPECT_EQ(host::cardBytesWritten(), written);
}

// Playing on without the card keeps a slot read from the card.
TEST_F(FrontEndTest, PlayingWithoutTheCardKeepsTheCardsFirstSlot) {
    saveSlot(0, 1.0f);
    saveSlot(1, 30.0f);
    game::gameSaveFile.clear();
    FrontEnd fe;
    fe.newGame(false);
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_NEW), unsigned(FrontEnd::PAGE_CHOOSE_NEW));
    fe.noSavePlay();
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_NEW_GAME);
    EXPECT_EQ(fe.getSaveGameSlot(), 0);
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "The hall");

    // Without a read the slot is cleared.
    event(host::INPUT_CARD_PULL);
    FrontEnd other;
    other.newGame(false);
    ASSERT_EQ(runUntil(other, FrontEnd::PAGE_NO_CARDS), unsigned(FrontEnd::PAGE_NO_CARDS));
    game::gameSaveFile.slots[0].setUsed(true);
    other.noSavePlay();
    EXPECT_FALSE(game::gameSaveFile.slots[0].isUsed());
}

// A slot whose level the menu level cannot start says so and the pages go
// on.
TEST_F(FrontEndTest, ALoadThatCannotStartIsSaid) {
    saveSlot(0, 30.0f);
    FrontEnd fe;
    fe.loadGame();
    ASSERT_EQ(runUntil(fe, FrontEnd::PAGE_CHOOSE_LOAD), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    fe.loadGame0();
    ASSERT_EQ(runToResult(fe), FrontEnd::RESULT_LOAD);
    fe.loadFailed();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_LOAD_FAILED));
    EXPECT_EQ(fe.getSaveGameSlot(), -1);
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
    fe.activateFocus();  // "ok"
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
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
    EXPECT_EQ(fe.getFocus(), 1);  // "load game"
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
