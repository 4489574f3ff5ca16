/*
 * Drives the three save slots in gameSaveFile and the card functions behind them, against a card
 * kept in a host folder. Game state and the level's byte stream go into the selected slot, the
 * whole buffer is committed to the card over several frames, and a load brings it back, from where
 * loadSavedGame restores the running game. The tests work through global state (buffer, selected
 * slot, state table, last digest), so the order of steps inside a test matters; the fixture resets
 * these before a test starts.
 */
#include "main/services/SaveGame.h"

#include <cmath>
#include <limits>

#include "elem/bent/data/BigEndian.h"
#include "elem/mud/script/LuaState.h"
#include "main/services/CheckResetTask.h"
#include "main/services/SaveGameTestSupport.h"

namespace {

using game::SaveGameStruct;

using SaveSlotTest = SaveGameFixture;

// An area is as long as the level's first stream. areaOffset(i) is where entry i starts and, for i
// equal to the number of levels, where the used bytes end.
TEST_F(SaveSlotTest, LevelAreasAreFixedAtFirstSaveAndNeverCut) {
    EXPECT_EQ(&game::getSaveStruct(-1), &game::gameSaveFile.slots[0]);
    EXPECT_EQ(&game::getSaveStruct(7), &game::gameSaveFile.slots[0]);  // out of range: -1
    // Asking for a valid slot has a side effect: it becomes mostRecentSaveSlot.
    SaveGameStruct& slot = game::getSaveStruct(1);
    EXPECT_EQ(game::mostRecentSaveSlot, 1);

    level.length = 100;
    ASSERT_TRUE(slot.saveNodegraphData("levels/A"));
    EXPECT_STREQ(slot.resumeLevel(), "levels/A");
    level.length = 50;
    level.seed = 9;
    ASSERT_TRUE(slot.saveNodegraphData("levels/B"));
    // A takes bytes 0 to 99 and B the 50 after them, so B starts at 100 and the used part ends at
    // 150.
    EXPECT_EQ(slot.areaOffset(1), 100u);
    EXPECT_EQ(slot.areaOffset(2), 150u);
    // Same length again, found without regard to case.
    level.length = 100;
    // The new seed changes the bytes but not their number, so the load below shows that the area
    // was rewritten in place.
    level.seed = 3;
    ASSERT_TRUE(slot.saveNodegraphData("LEVELS/a"));
    EXPECT_EQ(slot.areaOffset(1), 100u);
    EXPECT_TRUE(slot.loadNodegraphData("levels/A"));
    EXPECT_EQ(level.loaded, level.expected());

    // A longer stream than its first save moves the level to the end,
    // whole, and keeps the others.
    level.length = 300;
    level.seed = 5;
    ASSERT_TRUE(slot.saveNodegraphData("levels/A"));
    // A needs 300 bytes and its area has 100, so its entry is taken out and appended, and B slides
    // from index 1 to 0. An index is therefore not stable across saves; the name is.
    EXPECT_STREQ(slot.levelName(0), "levels/B");
    EXPECT_STREQ(slot.levelName(1), "levels/A");
    EXPECT_TRUE(slot.loadNodegraphData("levels/A"));
    EXPECT_EQ(level.loaded, level.expected());
    std::vector<uint8_t> b = level.loaded;
    ASSERT_TRUE(slot.loadNodegraphData("levels/B"));
    // expected() works from the current length and seed, so B's values have to be put back before
    // its stream is compared.
    level.length = 50;
    level.seed = 9;
    EXPECT_EQ(level.loaded, level.expected());

    // A stream that cannot fit is not kept; the level starts fresh.
    level.length = 20001;
    EXPECT_FALSE(slot.saveNodegraphData("levels/C"));
    // The refused save leaves no entry behind, so this load hands the level a null unpacker, which
    // the level records in loadedNull.
    EXPECT_FALSE(slot.loadNodegraphData("levels/C"));
    EXPECT_TRUE(level.loadedNull);
    EXPECT_EQ(slot.levelCount(), 2);
    // Not a game level: nothing stored.
    level.gameLevel = false;
    EXPECT_FALSE(slot.saveNodegraphData("levels/D"));
    level.gameLevel = true;

    // The 61st level keeps no state.
    level.length = 1;
    // One byte per level keeps the total far below the space limit, so the save after the loop
    // fails on the number of entries and not on the bytes.
    for (int i = 2; i < SaveGameStruct::LEVEL_COUNT; ++i)
        ASSERT_TRUE(slot.saveNodegraphData(("levels/n" + std::to_string(i)).c_str()));
    EXPECT_FALSE(slot.saveNodegraphData("levels/extra"));
    EXPECT_TRUE(slot.sanitize());
}

// The objective picks a numbered key from a table; the help text of that key, or else the key
// itself, becomes the name, and a number in brackets is added when another slot already has it.
TEST_F(SaveSlotTest, NamesAreUniqueAndKeepTheirNumber) {
    struct Case {
        float objective;
        const char* name;
    };
    // An objective takes the last table entry it has reached: 10 reaches 04, while 9.5 still
    // belongs to 03.
    for (Case c : {Case{10.0f, "save_game_04"}, Case{9.5f, "save_game_03"},
                   Case{999.0f, "save_game_22"}, Case{0.0f, "save_game_00"}}) {
        game::gameSaveFile.slots[0].clear();
        game::setSaveGameName(c.objective);
        EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), c.name);
    }
    // Out of the table: the name stays.
    game::setSaveGameName(-1.0f);
    // Slot 0 still has save_game_00 from the last case above, which both calls must leave alone.
    game::setSaveGameName(1000.0f);
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "save_game_00");

    for (int s = 0; s < 3; ++s) {
        // setSaveGameName works on the slot in selectedSaveSlot, so the selection has to come
        // first.
        game::g_TitleOptions.selectedSaveSlot = s;
        game::setSaveGameName(12.0f);
    }
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "save_game_05");
    EXPECT_STREQ(game::gameSaveFile.slots[1].saveName(), "save_game_05 (2)");
    EXPECT_STREQ(game::gameSaveFile.slots[2].saveName(), "save_game_05 (3)");
    game::g_TitleOptions.selectedSaveSlot = 0;
    // A slot does not collide with its own old name: slot 0 gets the plain name again, although
    // the other two hold (2) and (3).
    game::setSaveGameName(12.0f);
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "save_game_05");

    // A help text at the name's limit: the number survives, and the loop
    // ends with three slots of one name.
    mud::initLua();
    // The text has 40 characters, one more than the 40-byte field can hold beside its terminator.
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "helptext = { generic = { save_game_05 = { text = '"
                                "0123456789012345678901234567890123456789' } } }"),
              0);
    for (int s = 0; s < 3; ++s) game::gameSaveFile.slots[s].clear();
    for (int s = 0; s < 3; ++s) {
        game::g_TitleOptions.selectedSaveSlot = s;
        game::setSaveGameName(12.0f);
    }
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "012345678901234567890123456789012345678");
    // The suffix takes 4 of the 39 characters, so the text is cut to 35 before it is added.
    // Cutting after adding would drop the number and give two slots the same name.
    EXPECT_STREQ(game::gameSaveFile.slots[1].saveName(), "01234567890123456789012345678901234 (2)");
    EXPECT_STREQ(game::gameSaveFile.slots[2].saveName(), "01234567890123456789012345678901234 (3)");
    // A key without a help text is its own name, whatever else is called
    // "text".
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "text = 'global'; helptext.generic.text = 'up'"), 0);
    game::g_TitleOptions.selectedSaveSlot = 0;
    // A lookup that fell through to the global or to the enclosing table would give "global" or
    // "up" here.
    game::setSaveGameName(0.0f);
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), "save_game_00");
    mud::closeLua();
    game::g_TitleOptions.selectedSaveSlot = 0;
}

// sanitize repairs texts and options in place, but clears a slot whose offsets are not usable. Its
// result has one bit per cleared slot.
TEST_F(SaveSlotTest, SlotsFromACardAreCheckedBeforeUse) {
    game::SaveGameFile& f = game::gameSaveFile;
    for (int s = 0; s < 3; ++s) {
        game::g_TitleOptions.selectedSaveSlot = s;
        level.length = 10 + s;
        ASSERT_TRUE(f.slots[s].saveNodegraphData("levels/A"));
        f.slots[s].setUsed(true);
    }
    // Unterminated texts end inside their fields.
    std::memset(f.slots[0].saveName(), 'n', 40);
    std::memset(f.slots[0].levelName(0), 'l', 80);
    // Offsets out of order or past the area clear only their slot.
    f.slots[1].setAreaOffset(1, 20001);
    // Slot 2 stored 10 + 2 = 12 bytes, so its first level ends at 12 and a later offset of 7 would
    // run backwards.
    f.slots[2].setAreaOffset(5, 7);
    f.setOptions(std::numeric_limits<float>::quiet_NaN(), 1000.0f, 7);
    // Bits 1 and 2 stand for slots 1 and 2; slot 0 had only its texts cut and stays in use.
    EXPECT_EQ(f.sanitize(), 0b110u);
    EXPECT_EQ(std::strlen(f.slots[0].saveName()), 39u);
    EXPECT_EQ(std::strlen(f.slots[0].levelName(0)), 79u);
    EXPECT_TRUE(f.slots[0].isUsed());
    EXPECT_FALSE(f.slots[1].isUsed());
    EXPECT_FALSE(f.slots[2].isUsed());
    // NaN fails both comparisons, so passing them shows that a number in range has replaced it.
    // Which number is left open.
    EXPECT_GE(f.getEffectsVolume(), -100.0f);
    EXPECT_LE(f.getEffectsVolume(), 0.0f);
    EXPECT_EQ(f.getMusicVolume(), 0.0f);
    EXPECT_EQ(f.getRumble(), 1u);
    // Now the lower end: -500 is raised to -100, while -3 and 0 are in range and stay.
    f.setOptions(-500.0f, -3.0f, 0);
    f.sanitize();
    EXPECT_EQ(f.getEffectsVolume(), -100.0f);
    EXPECT_EQ(f.getMusicVolume(), -3.0f);
    EXPECT_EQ(f.getRumble(), 0u);
}

// When the current states do not fit, the slot must keep the bytes of its last good save.
TEST_F(SaveSlotTest, GameStatesThatDoNotFitFailTheSave) {
    SaveGameStruct& slot = game::gameSaveFile.slots[0];
    setState("mission_objective", 12.0f);
    ASSERT_TRUE(game::saveGame(slot));
    std::vector<uint8_t> before(slot.gameStates(), slot.gameStates() + 20000);
    // The names have 31 to 34 characters, so 2000 of them come to over 60000, against the 20000
    // bytes compared here.
    for (int i = 0; i < 2000; ++i)
        setState(("a_rather_long_game_state_name_" + std::to_string(i)).c_str(), 1.0f);
    EXPECT_FALSE(game::saveGame(slot));
    EXPECT_EQ(std::vector<uint8_t>(slot.gameStates(), slot.gameStates() + 20000), before);
}

using SaveCardTest = SaveGameFixture;

TEST_F(SaveCardTest, SaveRestartLoadGivesTheSameSlots) {
    setState("mission_objective", 23.0f);
    setState("gems", 42.0f);
    // A state with this leading star is left out of the save. It is set to 9 after the restart,
    // and the load must not bring the 5 back.
    setState("*scratch", 5.0f);
    game::globals.savedValues[0] = 7;
    game::globals.savedValues[4] = 200;
    std::strcpy(game::globals.checkPoint.locator, "spot_7");
    game::globals.checkPoint.activeIndex = 0;
    game::globals.checkPoint.partnerIndex = 1;
    game::globals.checkPoint.signals[0].position = bent::Vec3f(1.0f, 2.0f, 3.0f);
    game::g_TitleOptions.soundEffectsVolume = -6.0f;
    for (int s = 0; s < 3; ++s) {
        game::g_TitleOptions.selectedSaveSlot = s;
        // A different seed and length per slot makes a mix-up between slots visible.
        level.seed = uint8_t(10 * s);
        level.length = 200 + s;
        ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED) << s;
    }
    const game::SaveGameFile saved = game::gameSaveFile;
    EXPECT_EQ(g_writingToMemCard, 0);

    // The program restarts: card layer, buffer and game state all new.
    CARDInit();
    // What the load has to bring back is wiped first, so a match below cannot come from values
    // still in memory.
    game::gameSaveFile.clear();
    mud::SharedValue::resetTable();
    game::globals.checkPoint.clear();
    game::globals.savedValues[0] = game::globals.savedValues[4] = 0;
    setState("*scratch", 9.0f);
    std::memset(game::gLastDigest.bytes, 0, 16);
    ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
    EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), saved.data(), game::SaveGameFile::SIZE), 0);
    // The digest was zeroed above, so the load itself must have set it to the id of the file it
    // read.
    EXPECT_EQ(std::memcmp(game::gLastDigest.bytes, saved.id, 16), 0);
    // Objective 23 gives key 08, and slot 1 was the second to take it.
    EXPECT_STREQ(game::gameSaveFile.slots[1].saveName(), "save_game_08 (2)");
    EXPECT_EQ(game::getSavedSoundVolume(), -6.0f);

    game::SaveGameStruct& slot = game::getSaveStruct(2);
    // loadAndWait brought the file into the buffer; this step takes states, saved values and
    // checkpoint from one slot into the running game.
    game::loadSavedGame(slot);
    EXPECT_EQ(state("gems"), 42.0f);
    EXPECT_EQ(state("*scratch"), 9.0f);  // not saved
    EXPECT_EQ(game::globals.savedValues[0], 7);
    EXPECT_EQ(game::globals.savedValues[4], 200);
    EXPECT_STREQ(game::globals.checkPoint.locator, "spot_7");
    EXPECT_EQ(game::globals.checkPoint.signals[0].position.y, 2.0f);
    ASSERT_TRUE(slot.loadNodegraphData(level.name.c_str()));
    // 10 * 2 and 200 + 2, the values slot 2 was saved with.
    level.seed = 20;
    level.length = 202;
    EXPECT_EQ(level.loaded, level.expected());
}

// With final_save set, the slot resumes at the tower top instead of the running levels/test/one.
// Loading puts the state back to 0, so the mark does not carry over into the resumed game.
TEST_F(SaveCardTest, FinalSaveResumesAtTheTowerTop) {
    setState("final_save", 1.0f);
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    EXPECT_STREQ(game::gameSaveFile.slots[0].resumeLevel(), "levels/finale/tower_top");
    game::loadSavedGame(game::gameSaveFile.slots[0]);
    EXPECT_EQ(state("final_save"), 0.0f);
    EXPECT_STREQ(game::gameSaveFile.slots[0].resumeLocator(), "plFromCin15e");
}

TEST_F(SaveCardTest, ADamagedFileIsReportedAndReplacesNothing) {
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    // The game goes on; the card's copy gets damaged.
    level.seed = 77;
    // The buffer must differ from the card's file, or a load that wrongly overwrote it would go
    // unnoticed.
    game::gameSaveFile.slots[0].saveNodegraphData(level.name.c_str());
    game::gameSaveFile.slots[1].setUsed(true);
    const game::SaveGameFile inMemory = game::gameSaveFile;
    for (int32_t ev : {host::INPUT_CARD_DAMAGED, host::INPUT_CARD_DAMAGED_HEADER}) {
        event(ev);
        CardStatus load = loadAndWait();
        EXPECT_TRUE(load == CARD_STATUS_DAMAGED || load == CARD_STATUS_FAILED) << load;
        EXPECT_EQ(checkCardsForSaving(true, false, true), CARD_STATUS_READ_FAILED);
        EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), inMemory.data(), game::SaveGameFile::SIZE),
                  0);
        event(host::INPUT_CARD_OK);
    }
    // A slot damaged inside a sound file: only it is lost.
    game::gameSaveFile.slots[1].setAreaOffset(3, 99999);
    bool done = false;
    // commitData starts the write; frames then have to pass, with pollSaveGame called until it
    // sets done.
    ASSERT_TRUE(commitData(0, &done));
    while (!done) {
        VIWaitForRetrace();
        pollSaveGame(&done);
    }
    ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
    EXPECT_EQ(game::getDamagedSlots(), 0b010u);
    EXPECT_FALSE(game::gameSaveFile.slots[1].isUsed());
    EXPECT_TRUE(game::gameSaveFile.slots[0].isUsed());
}

// A commit cut at every step (card pulled, card full, program restarted):
// the slots on the card are the earlier ones, or, once the write got
// through, the new ones; never a mix, never lost.
TEST_F(SaveCardTest, AnInterruptedCommitLosesNoEarlierSlot) {
    for (int s = 0; s < 3; ++s) {
        game::g_TitleOptions.selectedSaveSlot = s;
        ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    }
    game::SaveGameFile earlier = game::gameSaveFile;
    // One undisturbed commit counts the card calls it takes, which gives the range of cut points
    // for the loops below.
    uint32_t before = host::cardPumpedCalls();
    bool done = false;
    ASSERT_TRUE(commitData(0, &done));
    mud::mc::getResultBlocking();
    const uint32_t steps = host::cardPumpedCalls() - before;
    // Copied again because the commit gave the buffer a new id; the copy from before it would not
    // match the card byte for byte.
    earlier = game::gameSaveFile;
    for (int how = 0; how < 3; ++how) {
        for (uint32_t k = 1; k <= steps; ++k) {
            SCOPED_TRACE(testing::Message() << "how " << how << " step " << k);
            // The new name tells this attempt from the file on the card, and k % 3 moves the
            // change around: step 4 renames slot 1.
            std::snprintf(game::gameSaveFile.slots[k % 3].saveName(), 40, "try %d %u", how, k);
            const game::SaveGameFile attempt = game::gameSaveFile;
            ASSERT_TRUE(commitData(0, &done));
            const game::SaveGameFile written = game::gameSaveFile;  // with its new id
            // Lets the commit advance for k frames before it is cut.
            for (uint32_t i = 0; i < k; ++i) VIWaitForRetrace();
            if (how == 0) event(host::INPUT_CARD_PULL);
            if (how == 1) event(host::INPUT_CARD_FULL);
            if (how == 2) CARDInit();
            while (pollSaveGame(&done) == CARD_STATUS_BUSY) VIWaitForRetrace();
            event(host::INPUT_CARD_INSERT);
            // Emptied so that what is compared next can only have come from the card.
            game::gameSaveFile.clear();
            ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
            const bool isEarlier = std::memcmp(game::gameSaveFile.data(), earlier.data(),
                                               game::SaveGameFile::SIZE) == 0;
            const bool isWritten = std::memcmp(game::gameSaveFile.data(), written.data(),
                                               game::SaveGameFile::SIZE) == 0;
            EXPECT_TRUE(isEarlier || isWritten);
            // A write that got through is from now on the state that later cuts must not lose.
            if (isWritten) earlier = written;
            // The load replaced the buffer, so the slots from before the commit are put back for
            // the next round.
            game::gameSaveFile = attempt;
        }
    }
}

TEST_F(SaveCardTest, RefreshKeepsTheSelectedSlotAndDeleteClearsTheCard) {
    for (int s = 0; s < 3; ++s) {
        game::g_TitleOptions.selectedSaveSlot = s;
        level.seed = uint8_t(s);
        ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    }
    const game::SaveGameFile card = game::gameSaveFile;
    // Buffer and card now differ in the name of each slot, which shows where a slot's content
    // comes from after the check.
    for (int s = 0; s < 3; ++s)
        std::snprintf(game::gameSaveFile.slots[s].saveName(), 40, "live %d", s);
    game::g_TitleOptions.selectedSaveSlot = 1;
    // The check refreshes slots 0 and 2 from the card, but keeps the live content of slot 1, the
    // one selected for saving.
    ASSERT_EQ(checkCardsForSaving(true, false, true), CARD_STATUS_FOUND);
    EXPECT_EQ(game::g_slotOnNewCardContainsGame, 1);
    EXPECT_STREQ(game::gameSaveFile.slots[1].saveName(), "live 1");
    EXPECT_STREQ(game::gameSaveFile.slots[0].saveName(), card.slots[0].saveName());
    EXPECT_STREQ(game::gameSaveFile.slots[2].saveName(), card.slots[2].saveName());

    EXPECT_EQ(deleteSaveFile(), mud::mc::RESULT_DONE);
    bool done = false;
    EXPECT_TRUE(pollDelete(&done));
    EXPECT_TRUE(done);
    EXPECT_EQ(checkCardsForSaving(true, false, true), CARD_STATUS_NO_FILE);
    EXPECT_EQ(checkCardsForLoading(), CARD_STATUS_NO_FILE);
}

TEST_F(SaveCardTest, CardStatesGiveTheirStatus) {
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    struct Case {
        int32_t event;
        CardStatus saving, loading;
    };
    const Case cases[] = {
        {host::INPUT_CARD_PULL, CARD_STATUS_NO_CARD, CARD_STATUS_NO_CARD},
        {host::INPUT_CARD_WRONG_DEVICE, CARD_STATUS_OTHER_DEVICE, CARD_STATUS_OTHER_DEVICE},
        {host::INPUT_CARD_WRONG_REGION, CARD_STATUS_WRONG_REGION, CARD_STATUS_WRONG_REGION},
        {host::INPUT_CARD_BROKEN, CARD_STATUS_BROKEN, CARD_STATUS_BROKEN},
        {host::INPUT_CARD_IOERROR, CARD_STATUS_IO_ERROR, CARD_STATUS_IO_ERROR},
        {host::INPUT_CARD_FATAL, CARD_STATUS_NO_CARD, CARD_STATUS_NO_CARD},
        {host::INPUT_CARD_DAMAGED, CARD_STATUS_READ_FAILED, CARD_STATUS_BUSY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        event(c.event);
        EXPECT_EQ(checkCardsForSaving(true, false, true), c.saving);
        // BUSY in the table is what checkCardsForLoading returns once a read has begun. The base
        // check, called with these arguments, is expected to give NO_FILE in that case.
        EXPECT_EQ(checkCardsForLoadingBase(nullptr, false),
                  c.loading == CARD_STATUS_BUSY ? CARD_STATUS_NO_FILE : c.loading);
        // Ends the condition before the next case. The file saved at the start outlives them all,
        // as the FOUND below shows.
        event(host::INPUT_CARD_INSERT);
    }
    // The card changed: its id is not the one last written.
    bool same = true;
    EXPECT_EQ(verifySummary(0, &same), CARD_STATUS_FOUND);
    EXPECT_TRUE(same);
    event(host::INPUT_CARD_CHANGE);
    EXPECT_EQ(verifySummary(0, &same), CARD_STATUS_CHANGED);
    EXPECT_FALSE(same);
    EXPECT_EQ(checkCardsForSaving(true, false, true), CARD_STATUS_NO_FILE);
    event(host::INPUT_CARD_FULL);
    EXPECT_EQ(checkCardsForSaving(true, false, true), CARD_STATUS_NO_ROOM);
    mud::mc::Result r;
    // The false is a real answer and no failed query, which is why the result is still
    // RESULT_DONE. The two have to be read together.
    EXPECT_FALSE(checkForEnoughFreeSpace(0, r));
    EXPECT_EQ(r, mud::mc::RESULT_DONE);
    event(host::INPUT_CARD_PULL);
    EXPECT_FALSE(memoryCardInserted(0));
    // A failed write ends its poll with done set.
    event(host::INPUT_CARD_CHANGE);
    bool done = false;
    ASSERT_TRUE(commitData(0, &done));
    event(host::INPUT_CARD_FATAL);
    while (!done) {
        VIWaitForRetrace();
        EXPECT_NE(pollSaveGame(&done), CARD_STATUS_COMPLETED);
    }
    // The flag has to drop after a failed write just as after a good one.
    EXPECT_EQ(g_writingToMemCard, 0);
}

}  // namespace
