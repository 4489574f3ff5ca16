#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace twig {
class SurfaceResource;
}

// The engine's memory-card service: one card operation at a time on a
// worker thread of its own, so the game thread never blocks inside the card
// library. The game queues an operation, then polls its result once per
// frame (getResult) or waits for it frame by frame (getResultBlocking).
//
// Queuing while an operation is pending first waits for it (frame by
// frame), so no operation is ever lost and no caller gets another
// operation's result. The out arguments of an operation, and whatever a
// write description points to, belong to the worker until the result is
// final.
namespace mud {
namespace mc {

using SlotIdentifier = int;

enum SlotStatus : int {
    SLOT_EMPTY = 1,
    SLOT_OTHER_DEVICE = 2,  // another device, or a card whose sector size is not 8 KB
    SLOT_MEMORY_CARD = 3,
};

enum Result : int {
    RESULT_PENDING = 0,
    RESULT_NO_CARD = 1,
    RESULT_IO_ERROR = 2,
    RESULT_BROKEN_CARD = 3,
    RESULT_WRONG_ENCODING = 4,
    RESULT_NO_FILE = 5,
    RESULT_NO_SPACE = 6,  // also: a read past the file's end
    RESULT_DIGEST_MISMATCH = 8,
    RESULT_SIZE_MISMATCH = 9,  // also: a header that cannot describe the file
    RESULT_DONE = 11,
    RESULT_OTHER_ERROR = 12,
};

constexpr int ICON_FRAMES = 8;
constexpr int NAME_LENGTH = 32;

// A card file name or text field: up to 31 characters and the NUL.
struct CardName {
    char text[NAME_LENGTH] = {};
};

struct GameCubeMemoryCardIcon {
    const twig::SurfaceResource* banner = nullptr;
    const twig::SurfaceResource* icon = nullptr;
    // 0 slow, 1 middle, 2 fast; anything else slow.
    int speed[ICON_FRAMES] = {};
    // Forwards and backwards; false loops.
    bool bounce = true;
};

struct WriteFileData {
    char title[NAME_LENGTH] = {};
    char comment[NAME_LENGTH] = {};
    const void* data = nullptr;
    int dataLength = 0;
    const void* id = nullptr;
    int idLength = 0;
    GameCubeMemoryCardIcon icon;
};

struct FileInfo {
    int dataLength = 0;
    int idLength = 0;
    char title[NAME_LENGTH] = {};
    char comment[NAME_LENGTH] = {};
};

void probeSlot(SlotIdentifier slot, SlotStatus* status);
void formatCard(SlotIdentifier slot);
// Free space in whole 8 KB blocks.
void getFreeSpace(SlotIdentifier slot, int* blocks);
// Whether count more files of these descriptions fit (sizes taken now).
void checkForSpace(SlotIdentifier slot, int count, const WriteFileData* files, bool* fits);
// Appends the names of this game's files that match the pattern.
void enumFiles(SlotIdentifier slot, const char* pattern, std::vector<CardName>* names);
void pickUniqueName(SlotIdentifier slot, const char* prefix, CardName* name);
void getFileInfo(SlotIdentifier slot, const char* name, FileInfo* info);
// The description is copied now; what it points to must stay unchanged.
// An existing file keeps its size: one too short for the pictures is
// written without the icons, then without the banner; only one too short
// for the sections themselves gives RESULT_NO_SPACE.
void writeFile(SlotIdentifier slot, const char* name, const WriteFileData& data);
// Reads and verifies the whole file and delivers its data section (with
// idOnly its id section), whose length must equal length. A failure stops
// the delivery: what the buffer holds then is partial, so callers read into
// scratch memory and keep it only on RESULT_DONE.
void readFile(SlotIdentifier slot, const char* name, unsigned char* buffer, int length,
              bool idOnly);
void deleteFile(SlotIdentifier slot, const char* name);

// The file's size in card blocks; computed at once.
int blocksNeededFor(const WriteFileData& data);
// The last result, RESULT_PENDING while an operation runs; progress 0.0
// while pending, 1.0 when done.
Result getResult(float* progress = nullptr);
// Waits frame by frame (bent::waitForNextFrame) until nothing is pending.
Result getResultBlocking();

// "*" any run of characters (none too), "?" any one character or, at the
// end of the name, nothing; others literally.
bool matchesPattern(const char* name, const char* pattern);

}  // namespace mc
}  // namespace mud
