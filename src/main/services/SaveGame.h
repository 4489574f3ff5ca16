#pragma once

#include <cstdint>

#include "elem/bent/data/MD5.h"
#include "elem/mud/gamecube/MemoryCard.h"
#include "main/services/SaveGameFile.h"

// The save buffer and its three slots, and the save game's card operations
// (card slot A only). Every card operation runs on the memory-card worker;
// the blocking ones wait frame by frame.
//
// What is read from a card goes into scratch memory first and reaches the
// save buffer only when the read finished with a sound digest and the
// slots passed SaveGameFile::sanitize; a slot that did not is cleared and
// reported by getDamagedSlots, the others kept.

// Status of the save game's card operations.
enum CardStatus : int {
    CARD_STATUS_FOUND = 0,         // a save file was found (and read, where asked)
    CARD_STATUS_NO_FILE = 1,       // no save file (for a save: room for one)
    CARD_STATUS_COMPLETED = 2,     // the operation completed
    CARD_STATUS_NO_ROOM = 3,       // no room on the card
    CARD_STATUS_NO_CARD = 4,       // no card in the slot
    CARD_STATUS_BROKEN = 5,        // broken or not formatted
    CARD_STATUS_OTHER_DEVICE = 6,  // not a memory card
    CARD_STATUS_WRONG_REGION = 7,  // formatted for another region
    CARD_STATUS_READ_FAILED = 9,   // the save file could not be read
    CARD_STATUS_IO_ERROR = 10,
    CARD_STATUS_DAMAGED = 11,  // the save file's digest does not match
    CARD_STATUS_CHANGED = 12,  // another card, or its id could not be read
    CARD_STATUS_BUSY = 14,
    CARD_STATUS_FAILED = 15,
};

namespace game {

extern SaveGameFile gameSaveFile;
extern int mostRecentSaveSlot;
extern bent::MD5Digest gLastDigest;
extern int g_slotOnNewCardContainsGame;

// The card file in use.
struct MemoryCardFile {
    uint32_t slot = 0;
    char name[32] = {};
};
extern MemoryCardFile memoryCardFile;

const char* getGameName();  // "TANDRUK"

// -1 the most recent slot; 0 to 2 that slot, which becomes the most recent;
// anything else counts as -1. No slot chosen yet gives slot 0.
SaveGameStruct& getSaveStruct(int slot);
// The slot the title options select (-1 there: the most recent one).
int selectedSlotIndex();

// Names the selected slot after the mission objective; the name is unique
// among the slots and fits its 39 characters.
void setSaveGameName(float objective);
// True when the slot's name still begins with the name of the game's start
// (the mission name of objective 0): a game never saved past its start,
// which loads as a new game.
bool isAtStartOfGame(const SaveGameStruct& slot);
void newSaveFile();
bool deleteSaveGame(int slot);
float getSavedSoundVolume();
float getSavedMusicVolume();
uint32_t getSavedRumbleEnable();
// Slots cleared by the last read from a card because they were damaged.
unsigned getDamagedSlots();

// The running game into the slot: false, leaving the slot's game states and
// checkpoint as they were, when the game states do not fit their area.
bool saveGame(SaveGameStruct& slot);
void loadSavedGame(SaveGameStruct& slot);
// Called at the end of loadSavedGame, once the slot's game states are in,
// so what keeps its own counts of them (the inventory) reads them again.
// The inventory sets it when it reads its catalogue; null: none.
void setGameLoadedHook(void (*hook)());
void saveLevelState();

}  // namespace game

CardStatus checkCardsForSaving(bool readFile, bool readId, bool keepSelected);
// With read set and a save file found, starts reading it (into scratch
// memory) for dest and returns 14; pollLoadGame finishes it.
CardStatus checkCardsForLoadingBase(game::SaveGameFile* dest, bool read);
CardStatus checkCardsForLoading();
CardStatus checkCardsForLoadingSafe();
// Sets done on every final result.
CardStatus pollLoadGame(bool* done);
// Writes a snapshot of the buffer; true when started or completed.
bool commitData(int slot, bool* done);
CardStatus pollSaveGame(bool* done);
// same: the card holds the id last read or written, or the one it held
// before a commit that did not land.
CardStatus verifySummary(int slot, bool* same);
CardStatus saveGame(int slot, bool verify, bool* done);
void formatCard(int slot);
// Sets done on every final result.
bool pollFormat(bool* done);
mud::mc::Result deleteSaveFile();
bool pollDelete(bool* done);
bool memoryCardInserted(int slot);
bool checkForEnoughFreeSpace(int slot, mud::mc::Result& result);
// The card-file description of the save buffer (no data pointer).
mud::mc::WriteFileData saveFileDescription();
