/*
 * Moves the game's progress between the live state, the slots of gameSaveFile and one file on a
 * memory card. Card operations are started here and then either waited for or polled once per
 * frame, one at a time, with settleCommit called before a new one begins. Reads land in s_scratch
 * and reach gameSaveFile only once they are complete; writes go out from a snapshot in
 * s_commitCopy. Each commit stamps the file with a new id kept in gLastDigest, by which
 * verifySummary later tells whether the card still holds the file the game knows.
 */
#include "main/services/SaveGame.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/resdata/SurfaceResource.h"
#include "main/services/CheckResetTask.h"
#include "main/services/Localization.h"
#include "main/services/SaveGameLevel.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "platform/os/OS.h"

namespace game {

SaveGameLevel* SaveGameLevel::active = nullptr;

SaveGameFile gameSaveFile;
// The slot getSaveStruct was last asked for by a valid number; -1 until there is one.
int mostRecentSaveSlot = -1;
// The id the game expects on the card, set by a read that includes the id and by each commit.
bent::MD5Digest gLastDigest = {};
// Whether the selected slot was in use in the file checkCardsForSaving last read. saveGame refuses
// to write over a different file when it is 1.
int g_slotOnNewCardContainsGame = 0;
MemoryCardFile memoryCardFile;

namespace {

constexpr const char* GAMENAME = "TANDRUK";

// What a read from the card lands in before it may reach the buffer.
SaveGameFile s_scratch;
uint8_t s_scratchId[SaveGameFile::ID_SIZE];
// What a commit writes: the buffer as it was when the commit was queued.
SaveGameFile s_commitCopy;
// Static because the write goes on after commitData has returned; a local buffer would be gone by
// then.
uint8_t s_commitId[SaveGameFile::ID_SIZE];
// The states are packed here first, so that a table too large for the slot leaves the slot's old
// states whole.
uint8_t s_gameStateScratch[SaveGameStruct::GAME_STATE_SIZE];

// The id the card held before the last commit, while that commit's result
// is not yet seen: a commit that did not land leaves that id on the card,
// and it becomes the last id again.
bent::MD5Digest s_idBeforeCommit = {};
bool s_commitOutstanding = false;

// Called before every new card operation and by the commit's poll.
void settleCommit() {
    // Has to run while getResult still tells of the commit; once another operation has started,
    // its result would be taken for the commit's.
    if (!s_commitOutstanding) return;
    const mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) return;
    // The write failed, so the card is expected to hold the file from before it. Keeping the new
    // id would make verifySummary report a changed card.
    if (r != mud::mc::RESULT_DONE) gLastDigest = s_idBeforeCommit;
    s_commitOutstanding = false;
}

// Where pollLoadGame copies a finished read; null when no load is under way.
SaveGameFile* s_loadDest = nullptr;
bool gReadSummary = false;
// Tells pollLoadGame which of its two reads has finished: false for the file's data, true for its
// id.
bool gLoadStage = false;
unsigned s_damagedSlots = 0;
void (*s_gameLoaded)() = nullptr;

// The card lists of the last check.
std::vector<mud::mc::CardName> s_foundFiles;

struct MissionName {
    int threshold;
    const char* key;
};
// Thresholds must stay in ascending order, because the search stops at the first one above the
// objective and takes the row before it. Objective 10 stops at 12 and gets save_game_04. The last
// row only closes the range of the one before it; its own key is never picked.
const MissionName kMissionNames[] = {
    {0, "save_game_00"},    {1, "save_game_01"},  {4, "save_game_02"},  {9, "save_game_03"},
    {10, "save_game_04"},   {12, "save_game_05"}, {14, "save_game_25"}, {15, "save_game_06"},
    {17, "save_game_07"},   {23, "save_game_08"}, {25, "save_game_09"}, {28, "save_game_10"},
    {30, "save_game_11"},   {39, "save_game_12"}, {41, "save_game_27"}, {43, "save_game_23"},
    {47, "save_game_28"},   {49, "save_game_13"}, {53, "save_game_14"}, {55, "save_game_15"},
    {56, "save_game_26"},   {60, "save_game_16"}, {64, "save_game_17"}, {66, "save_game_24"},
    {68, "save_game_18"},   {71, "save_game_19"}, {73, "save_game_20"}, {78, "save_game_22"},
    {1000, "save_game_29"},
};

// A value that does not exist reads as 0, the same as one that is not set.
float gameStateValue(const char* name) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? v->value : 0.0f;
}

void setGameStateValue(const char* name, float value) { mud::GameStateVar var(name, value); }

// The help text of a key, or the key itself.
void missionText(const char* key, char* out, size_t size) {
    char path[64];
    std::snprintf(path, sizeof path, "helptext.generic.%s", key);
    // A path that is not there leaves the handle on a table above it, whose
    // own "text" is not the key's.
    mud::ConfigTable table(nullptr);
    const char* text = table.findTable(path) ? table.getString("text", key) : key;
    std::snprintf(out, size, "%s", text != nullptr ? text : key);
}

mud::mc::Result probe(mud::mc::SlotStatus* status) {
    *status = mud::mc::SLOT_EMPTY;
    settleCommit();
    mud::mc::probeSlot(0, status);
    return mud::mc::getResultBlocking();
}

// Steps 1 to 4 of both card checks; true to go on, else *status is final.
bool findSaveFiles(CardStatus* status) {
    // Emptied first, so that an early return cannot leave the files of an earlier check in the
    // list.
    s_foundFiles.clear();
    mud::mc::SlotStatus slot;
    if (probe(&slot) != mud::mc::RESULT_DONE) {
        *status = CARD_STATUS_NO_CARD;
        return false;
    }
    if (slot == mud::mc::SLOT_OTHER_DEVICE) {
        *status = CARD_STATUS_OTHER_DEVICE;
        return false;
    }
    if (slot != mud::mc::SLOT_MEMORY_CARD) {
        *status = CARD_STATUS_NO_CARD;
        return false;
    }
    mud::mc::enumFiles(0, GAMENAME, &s_foundFiles);
    switch (mud::mc::getResultBlocking()) {
        // Also reached when the card holds no such file; callers tell that case by the empty list.
        case mud::mc::RESULT_DONE:
            return true;
        case mud::mc::RESULT_WRONG_ENCODING:
            *status = CARD_STATUS_WRONG_REGION;
            return false;
        case mud::mc::RESULT_IO_ERROR:
            *status = CARD_STATUS_IO_ERROR;
            return false;
        case mud::mc::RESULT_NO_CARD:
            *status = CARD_STATUS_NO_CARD;
            return false;
        case mud::mc::RESULT_DIGEST_MISMATCH:
            *status = CARD_STATUS_DAMAGED;
            return false;
        case mud::mc::RESULT_BROKEN_CARD:
            *status = CARD_STATUS_BROKEN;
            return false;
        default:
            *status = CARD_STATUS_FAILED;
            return false;
    }
}

CardStatus checkSpace() {
    mud::mc::WriteFileData d = saveFileDescription();
    bool fits = false;
    settleCommit();
    // Waiting for the result below is what allows the addresses of locals to be passed here.
    mud::mc::checkForSpace(0, 1, &d, &fits);
    switch (mud::mc::getResultBlocking()) {
        case mud::mc::RESULT_DONE:
            // Asked when a new file would have to be made, so a card with room reports that the
            // file is missing, not success.
            return fits ? CARD_STATUS_NO_FILE : CARD_STATUS_NO_ROOM;
        case mud::mc::RESULT_BROKEN_CARD:
            return CARD_STATUS_BROKEN;
        case mud::mc::RESULT_NO_CARD:
            return CARD_STATUS_NO_CARD;
        case mud::mc::RESULT_WRONG_ENCODING:
            return CARD_STATUS_WRONG_REGION;
        case mud::mc::RESULT_IO_ERROR:
            return CARD_STATUS_IO_ERROR;
        case mud::mc::RESULT_DIGEST_MISMATCH:
            return CARD_STATUS_DAMAGED;
        default:
            return CARD_STATUS_FAILED;
    }
}

// The list must not be empty; callers test that first. Only the first file found is used.
void useFoundFile() {
    memoryCardFile.slot = 0;
    std::snprintf(memoryCardFile.name, sizeof memoryCardFile.name, "%s", s_foundFiles[0].text);
}

CardStatus mapFinal(mud::mc::Result r) {
    switch (r) {
        case mud::mc::RESULT_NO_CARD:
            return CARD_STATUS_NO_CARD;
        case mud::mc::RESULT_IO_ERROR:
            return CARD_STATUS_IO_ERROR;
        case mud::mc::RESULT_DIGEST_MISMATCH:
            return CARD_STATUS_DAMAGED;
        case mud::mc::RESULT_NO_SPACE:
            return CARD_STATUS_NO_ROOM;
        case mud::mc::RESULT_BROKEN_CARD:
            return CARD_STATUS_BROKEN;
        case mud::mc::RESULT_NO_FILE:
            return CARD_STATUS_NO_FILE;
        case mud::mc::RESULT_WRONG_ENCODING:
            return CARD_STATUS_WRONG_REGION;
        default:
            return CARD_STATUS_FAILED;
    }
}

}  // namespace

const char* getGameName() { return GAMENAME; }

// A valid number is remembered as the most recent slot; any other, by custom -1, means that slot
// again. With none remembered it gives slot 0 but leaves mostRecentSaveSlot as it was.
SaveGameStruct& getSaveStruct(int slot) {
    if (slot >= 0 && slot < SaveGameFile::SLOT_COUNT)
        mostRecentSaveSlot = slot;
    else
        slot = mostRecentSaveSlot;
    if (slot < 0 || slot >= SaveGameFile::SLOT_COUNT) slot = 0;
    return gameSaveFile.slots[slot];
}

// The title options' choice comes first, then the most recent slot, then 0. Unlike getSaveStruct
// it changes nothing, so it can be asked at any time.
int selectedSlotIndex() {
    int s = g_TitleOptions.selectedSaveSlot;
    if (s < 0 || s >= SaveGameFile::SLOT_COUNT) s = mostRecentSaveSlot;
    return s < 0 || s >= SaveGameFile::SLOT_COUNT ? 0 : s;
}

// Names the slot that selectedSlotIndex gives after the mission reached, with a number added when
// another slot already has that name.
void setSaveGameName(float objective) {
    int chosen = -1;
    for (int i = 0; i < int(sizeof kMissionNames / sizeof kMissionNames[0]); ++i) {
        if (float(kMissionNames[i].threshold) > objective) {
            chosen = i - 1;
            break;
        }
    }
    if (chosen < 0) return;  // below the first threshold, or 1000 and above
    char base[SaveGameStruct::NAME_SIZE];
    missionText(kMissionNames[chosen].key, base, sizeof base);
    const int selected = selectedSlotIndex();
    char name[SaveGameStruct::NAME_SIZE];
    std::snprintf(name, sizeof name, "%s", base);
    // At most one try per other slot is needed; the number is kept whole by
    // shortening the base text instead.
    for (int number = 2; number < 2 + SaveGameFile::SLOT_COUNT; ++number) {
        // Each pass tests the current name and, on a clash, builds the next. If other slots hold
        // "X" and "X (2)", the passes try "X", "X (2)" and "X (3)", and the last one stays.
        bool clash = false;
        for (int s = 0; s < SaveGameFile::SLOT_COUNT; ++s)
            if (s != selected && std::strcmp(gameSaveFile.slots[s].saveName(), name) == 0)
                clash = true;
        if (!clash) break;
        char suffix[16];
        int n = std::snprintf(suffix, sizeof suffix, " (%d)", number);
        // The suffix " (2)" takes 4 characters and the terminator 1, so the base text is cut to
        // NAME_SIZE - 5 at most.
        int room = SaveGameStruct::NAME_SIZE - 1 - n;
        std::snprintf(name, sizeof name, "%.*s%s", room, base, suffix);
    }
    std::memcpy(gameSaveFile.slots[selected].saveName(), name, SaveGameStruct::NAME_SIZE);
}

// Compares only the length of the first mission's name, so that a numbered copy such as "X (2)"
// counts as the start of the game too.
bool isAtStartOfGame(const SaveGameStruct& slot) {
    char start[SaveGameStruct::NAME_SIZE];
    missionText(kMissionNames[0].key, start, sizeof start);
    // An empty name would match every slot.
    return start[0] != '\0' && std::strncmp(slot.saveName(), start, std::strlen(start)) == 0;
}

// Clears the slots in memory only; the card keeps its file until a commit writes over it.
void newSaveFile() {
    memoryCardFile.slot = 0;
    std::snprintf(memoryCardFile.name, sizeof memoryCardFile.name, "%s", GAMENAME);
    for (int i = 0; i < SaveGameFile::SLOT_COUNT; ++i) deleteSaveGame(i);
}

bool deleteSaveGame(int slot) {
    if (slot < 0 || slot >= SaveGameFile::SLOT_COUNT) return false;
    gameSaveFile.slots[slot].clear();
    // The most recent slot must not go on pointing at the cleared one: it moves to the lowest slot
    // in use, or to 0 when none is.
    if (slot == mostRecentSaveSlot) {
        mostRecentSaveSlot = 0;
        for (int i = 0; i < SaveGameFile::SLOT_COUNT; ++i) {
            if (gameSaveFile.slots[i].isUsed()) {
                mostRecentSaveSlot = i;
                break;
            }
        }
    }
    return true;
}

float getSavedSoundVolume() { return gameSaveFile.getEffectsVolume(); }
float getSavedMusicVolume() { return gameSaveFile.getMusicVolume(); }
uint32_t getSavedRumbleEnable() { return gameSaveFile.getRumble(); }
unsigned getDamagedSlots() { return s_damagedSlots; }

// Packs the live game into a slot in memory; the card is not touched. The game states come first
// because they are the one step that can refuse, and a false result then leaves the slot
// unchanged.
bool saveGame(SaveGameStruct& slot) {
    bent::BitPacker states(s_gameStateScratch, SaveGameStruct::GAME_STATE_SIZE);
    mud::SharedValue::saveTable(&states);
    if (states.overflow != 0) {
        OSReport("save: the game states need %u bytes more than the slot holds\n",
                 unsigned(states.overflow));
        return false;
    }
    std::memcpy(slot.gameStates(), s_gameStateScratch, states.getBytesWritten());
    // Clears what an earlier, longer save left behind the new states.
    std::memset(slot.gameStates() + states.getBytesWritten(), 0,
                SaveGameStruct::GAME_STATE_SIZE - states.getBytesWritten());
    bent::BitPacker checkpoint(slot.checkpoint(), SaveGameStruct::CHECKPOINT_SIZE);
    globals.checkPoint.write(&checkpoint);
    SaveGameLevel* level = SaveGameLevel::active;
    // Without an active level the slot keeps the level data it already has.
    if (level != nullptr) slot.saveNodegraphData(level->getLevelName());
    for (int i = 0; i < SaveGameStruct::SAVED_BYTES; ++i)
        slot.savedBytes()[i] = static_cast<uint8_t>(globals.savedValues[i]);
    setSaveGameName(gameStateValue("mission_objective"));
    return true;
}

void loadSavedGame(SaveGameStruct& slot) {
    bent::BitUnpacker states(slot.gameStates(), SaveGameStruct::GAME_STATE_SIZE);
    mud::SharedValue::loadTable(&states);
    // Can only be tested after loadTable, which brings the value in from the slot. It is set back
    // to 0 so that the changed resume point applies to this load and is not carried into the next
    // save.
    if (gameStateValue("final_save") != 0.0f) {
        setGameStateValue("final_save", 0.0f);
        std::snprintf(slot.resumeLocator(), SaveGameStruct::LEVEL_NAME_SIZE, "%s", "plFromCin15e");
    }
    bent::BitUnpacker checkpoint(slot.checkpoint(), SaveGameStruct::CHECKPOINT_SIZE);
    globals.checkPoint.read(&checkpoint);
    for (int i = 0; i < SaveGameStruct::SAVED_BYTES; ++i)
        globals.savedValues[i] = slot.savedBytes()[i];
    // Comes last, so that the hook finds the states, checkpoint and saved values all restored.
    if (s_gameLoaded != nullptr) s_gameLoaded();
}

void setGameLoadedHook(void (*hook)()) { s_gameLoaded = hook; }

void saveLevelState() {
    SaveGameLevel* level = SaveGameLevel::active;
    // The -1 picks the slot in use without changing which one that is.
    if (level != nullptr) getSaveStruct(-1).saveNodegraphData(level->getLevelName());
}

}  // namespace game

using namespace game;

// Fills in everything but the data and id pointers. The lengths are enough for a space check;
// commitData adds the pointers before it writes.
mud::mc::WriteFileData saveFileDescription() {
    mud::mc::WriteFileData d;
    std::snprintf(d.title, sizeof d.title, "%s", "Quovel Tandrel");
    std::snprintf(d.comment, sizeof d.comment, "%s",
                  Localization::getLocalization().getSaveGameComment1());
    d.dataLength = SaveGameFile::SIZE;
    d.idLength = SaveGameFile::ID_SIZE;
    d.icon.banner = mud::findResource<twig::SurfaceResource>("memcard/gcbanner.tif");
    d.icon.icon = mud::findResource<twig::SurfaceResource>("memcard/gc_icon.tif");
    return d;
}

// Blocks until the card has answered. With readFile false it only tells whether the file is there;
// otherwise the card's slots replace those in gameSaveFile, while the options and id held there
// stay as they are.
CardStatus checkCardsForSaving(bool readFile, bool readId, bool keepSelected) {
    CardStatus status;
    if (!findSaveFiles(&status)) return status;
    if (s_foundFiles.empty()) return checkSpace();
    if (!readFile) return CARD_STATUS_FOUND;
    useFoundFile();
    s_scratch.clear();
    mud::mc::readFile(0, memoryCardFile.name, s_scratch.data(), SaveGameFile::SIZE, false);
    mud::mc::Result r = mud::mc::getResultBlocking();
    // The id is read only after the data has arrived, as the card does one operation at a time and
    // has one result to ask for.
    if (r == mud::mc::RESULT_DONE && readId) {
        mud::mc::readFile(0, memoryCardFile.name, s_scratchId, SaveGameFile::ID_SIZE, true);
        r = mud::mc::getResultBlocking();
    }
    if (r != mud::mc::RESULT_DONE)
        return r == mud::mc::RESULT_NO_CARD ? CARD_STATUS_NO_CARD : CARD_STATUS_READ_FAILED;
    // Not reached when either read failed, so gLastDigest never takes an id from a half-read file.
    if (readId) std::memcpy(gLastDigest.bytes, s_scratchId, SaveGameFile::ID_SIZE);
    s_damagedSlots = s_scratch.sanitize();
    const int selected = selectedSlotIndex();
    // Looks at the card's copy, since with keepSelected that slot does not reach gameSaveFile.
    g_slotOnNewCardContainsGame = s_scratch.slots[selected].isUsed() ? 1 : 0;
    // With keepSelected the slot being played stays as it is in memory, while the others follow
    // the card.
    for (int i = 0; i < SaveGameFile::SLOT_COUNT; ++i)
        if (!(keepSelected && i == selected)) gameSaveFile.slots[i] = s_scratch.slots[i];
    return CARD_STATUS_FOUND;
}

CardStatus checkCardsForLoadingBase(SaveGameFile* dest, bool read) {
    gReadSummary = read;
    CardStatus status;
    if (!findSaveFiles(&status)) return status;
    if (!s_foundFiles.empty() && read && dest != nullptr) {
        useFoundFile();
        gLoadStage = false;
        s_loadDest = dest;
        s_scratch.clear();
        mud::mc::readFile(0, memoryCardFile.name, s_scratch.data(), SaveGameFile::SIZE, false);
        mud::mc::Result r = mud::mc::getResult();
        // Even a read that is already done answers busy, because the id and the copy to dest are
        // still left to pollLoadGame.
        return r == mud::mc::RESULT_PENDING || r == mud::mc::RESULT_DONE ? CARD_STATUS_BUSY
                                                                         : CARD_STATUS_READ_FAILED;
    }
    return checkSpace();
}

CardStatus checkCardsForLoading() { return checkCardsForLoadingBase(&gameSaveFile, true); }

CardStatus checkCardsForLoadingSafe() { return checkCardsForLoadingBase(nullptr, false); }

// Call once per frame until done is true. A load with gReadSummary set needs two finished reads:
// the first starts the read of the id and answers busy, the second hands the file over and answers
// completed.
CardStatus pollLoadGame(bool* done) {
    mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) {
        *done = false;
        return CARD_STATUS_BUSY;
    }
    if (r == mud::mc::RESULT_DONE) {
        if (gReadSummary && !gLoadStage) {
            gLoadStage = true;
            mud::mc::readFile(0, memoryCardFile.name, s_scratchId, SaveGameFile::ID_SIZE, true);
            *done = false;
            return CARD_STATUS_BUSY;
        }
        // The whole file read and its digest sound: now it may replace the
        // buffer.
        s_damagedSlots = s_scratch.sanitize();
        if (s_loadDest != nullptr) *s_loadDest = s_scratch;
        if (gReadSummary) std::memcpy(gLastDigest.bytes, s_scratchId, SaveGameFile::ID_SIZE);
        s_loadDest = nullptr;
        *done = true;
        return CARD_STATUS_COMPLETED;
    }
    // A failed load gives up its target without copying, so the buffer still holds what it had
    // before.
    s_loadDest = nullptr;
    *done = true;
    g_writingToMemCard = 0;
    return mapFinal(r);
}

// Starts the write and returns without waiting; slot is the card slot, not a save slot. True with
// done false means pollSaveGame must be called until it finishes.
bool commitData(int slot, bool* done) {
    gameSaveFile.setOptions(g_TitleOptions.soundEffectsVolume, g_TitleOptions.musicVolume,
                            g_TitleOptions.rumbleEnabled);
    uint8_t now[8];
    // The id is the MD5 of the current time, not of the contents, so two commits of the same data
    // still get different ids.
    const uint64_t t = static_cast<uint64_t>(OSGetTime());
    bent::storeBE32(now, uint32_t(t >> 32));
    bent::storeBE32(now + 4, uint32_t(t));
    // Must come before the next line: a failed earlier commit puts the old id back into
    // gLastDigest here, and that is the one to remember.
    settleCommit();
    s_idBeforeCommit = gLastDigest;
    bent::calcMD5(now, sizeof now, &gLastDigest);
    // The id is stored in the buffer before the snapshot below is taken, so that the file's data
    // and its separate id agree.
    std::memcpy(gameSaveFile.id, gLastDigest.bytes, SaveGameFile::ID_SIZE);
    std::memcpy(s_commitId, gLastDigest.bytes, SaveGameFile::ID_SIZE);
    // The worker writes a snapshot, so the game may go on changing the
    // buffer while the card is written.
    s_commitCopy = gameSaveFile;
    mud::mc::WriteFileData d = saveFileDescription();
    d.data = s_commitCopy.data();
    d.id = s_commitId;
    mud::mc::writeFile(slot, GAMENAME, d);
    s_commitOutstanding = true;
    mud::mc::Result r = mud::mc::getResult();
    bool ignored = false;
    // Callers may pass null when they do not need the flag.
    if (done == nullptr) done = &ignored;
    if (r == mud::mc::RESULT_DONE) {
        *done = true;
        return true;
    }
    if (r == mud::mc::RESULT_PENDING) {
        g_writingToMemCard = 1;
        *done = false;
        return true;
    }
    // The write failed at once and done is left alone. gLastDigest keeps the new id until the next
    // settleCommit puts the former one back.
    return false;
}

CardStatus pollSaveGame(bool* done) {
    g_writingToMemCard = 1;
    mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) {
        *done = false;
        return CARD_STATUS_BUSY;
    }
    // The write is over, so a failure restores the former id now, before anything compares it with
    // the card.
    settleCommit();
    g_writingToMemCard = 0;
    *done = true;
    switch (r) {
        case mud::mc::RESULT_DONE:
            return CARD_STATUS_COMPLETED;
        case mud::mc::RESULT_NO_CARD:
            return CARD_STATUS_NO_CARD;
        case mud::mc::RESULT_IO_ERROR:
            return CARD_STATUS_IO_ERROR;
        case mud::mc::RESULT_NO_SPACE:
            return CARD_STATUS_NO_ROOM;
        default:
            return CARD_STATUS_FAILED;
    }
}

// Reads only the id from the card and compares it with gLastDigest. A found status means the id
// could be read; whether it is the expected one is told by same alone.
CardStatus verifySummary(int slot, bool* same) {
    *same = false;
    mud::mc::SlotStatus status = mud::mc::SLOT_EMPTY;
    settleCommit();
    mud::mc::probeSlot(slot, &status);
    if (mud::mc::getResultBlocking() != mud::mc::RESULT_DONE) return CARD_STATUS_FAILED;
    if (status != mud::mc::SLOT_MEMORY_CARD) return CARD_STATUS_NO_CARD;
    uint8_t id[SaveGameFile::ID_SIZE];
    mud::mc::readFile(slot, getGameName(), id, SaveGameFile::ID_SIZE, true);
    switch (mud::mc::getResultBlocking()) {
        case mud::mc::RESULT_DONE:
            *same = std::memcmp(id, gLastDigest.bytes, SaveGameFile::ID_SIZE) == 0;
            return CARD_STATUS_FOUND;
        case mud::mc::RESULT_NO_CARD:
            return CARD_STATUS_NO_CARD;
        case mud::mc::RESULT_IO_ERROR:
        case mud::mc::RESULT_BROKEN_CARD:
        case mud::mc::RESULT_WRONG_ENCODING:
        case mud::mc::RESULT_NO_FILE:
        case mud::mc::RESULT_DIGEST_MISMATCH:
        case mud::mc::RESULT_SIZE_MISMATCH:
            // The card is there but the known file cannot be read from it, which counts as a
            // different card and not as a failed check.
            return CARD_STATUS_CHANGED;
        default:
            return CARD_STATUS_FAILED;
    }
}

CardStatus saveGame(int slot, bool verify, bool* done) {
    if (verify) {
        bool same = false;
        CardStatus s = verifySummary(0, &same);
        if (s != CARD_STATUS_FOUND) return s;
        // A different file stops the save only if it was seen to hold a game in the selected slot;
        // otherwise there is no game there to lose and the save goes on.
        if (!same && g_slotOnNewCardContainsGame) return CARD_STATUS_CHANGED;
    }
    gameSaveFile.setOptions(g_TitleOptions.soundEffectsVolume, g_TitleOptions.musicVolume,
                            g_TitleOptions.rumbleEnabled);
    SaveGameStruct& s = getSaveStruct(slot);
    if (!game::saveGame(s)) return CARD_STATUS_FAILED;
    // Marked only after the states have fitted, so a refused save does not turn an empty slot into
    // a used one.
    s.setUsed(true);
    // Found here means that the commit was accepted, not that it has landed; pollSaveGame gives
    // the outcome.
    return commitData(0, done) ? CARD_STATUS_FOUND : CARD_STATUS_FAILED;
}

void formatCard(int slot) {
    settleCommit();
    mud::mc::formatCard(slot);
}

// Follows formatCard, once per frame. It returns true while the work is still pending, so the
// result means success only once done is true.
bool pollFormat(bool* done) {
    g_writingToMemCard = 1;
    mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) {
        *done = false;
        return true;
    }
    g_writingToMemCard = 0;
    *done = true;
    return r == mud::mc::RESULT_DONE;
}

// Waits for the card, unlike formatCard, and returns its raw result.
mud::mc::Result deleteSaveFile() {
    settleCommit();
    mud::mc::deleteFile(0, getGameName());
    return mud::mc::getResultBlocking();
}

bool pollDelete(bool* done) {
    mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) {
        *done = false;
        return true;
    }
    *done = true;
    return r == mud::mc::RESULT_DONE;
}

bool memoryCardInserted(int slot) {
    mud::mc::SlotStatus status = mud::mc::SLOT_EMPTY;
    settleCommit();
    mud::mc::probeSlot(slot, &status);
    // Any device in the slot counts, also one that is not a memory card; verifySummary is
    // stricter.
    return mud::mc::getResultBlocking() == mud::mc::RESULT_DONE && status != mud::mc::SLOT_EMPTY;
}

bool checkForEnoughFreeSpace(int, mud::mc::Result& result) {
    mud::mc::WriteFileData d = saveFileDescription();
    bool fits = false;
    settleCommit();
    mud::mc::checkForSpace(0, 1, &d, &fits);
    result = mud::mc::getResultBlocking();
    // False covers both a full card and a failed check; result tells them apart, being RESULT_DONE
    // for the full card.
    return result == mud::mc::RESULT_DONE && fits;
}
