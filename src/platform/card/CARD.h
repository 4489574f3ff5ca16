#pragma once

#include <cstddef>
#include <cstdint>

// Host stand-in for the console's memory-card library. Each slot holds a
// card image: the file "<name>.card" in the folder TANDREL_CARD names
// (default "card" in the current directory), slot A's image "a", slot B's
// "b". A card has TANDREL_CARD_BLOCKS user blocks of 8,192 bytes (59, the
// default, or 251) after five system blocks; a missing image is a new,
// formatted, empty card, written out at its first change. The host file
// holds the header, directory and block table, then only the blocks in use. Slot A holds a
// card from the start, slot B is empty; the input script's card events
// pull, insert and change cards and inject faults.
//
// Timing: calls made on the thread that called CARDInit finish inside the
// call. Calls from any other thread (the game's card worker) are carried
// out by the retrace, one call per retrace: headless, in a fixed order on
// the virtual clock. A thread that makes such calls is announced with
// host::cardClientBegin (by the thread that wakes it, before waking it) and
// leaves with host::cardClientEnd; while one is announced, the retrace
// waits for its next call, so the number of retraces an operation takes
// never depends on thread timing.
//
// Changes are crash-safe: the card's blocks change in memory, and closing a
// changed file, deleting or formatting writes a new copy of the image
// beside the old one, syncs it, renames it over the old one and syncs the
// folder. Changes not closed when the card is unmounted are dropped. A card
// pulled, a program reset or a failed write before the switch leaves the
// image on the host as it was, and a failed write drops its changes.

constexpr int32_t CARD_RESULT_READY = 0;
constexpr int32_t CARD_RESULT_BUSY = -1;
constexpr int32_t CARD_RESULT_WRONGDEVICE = -2;
constexpr int32_t CARD_RESULT_NOCARD = -3;
constexpr int32_t CARD_RESULT_NOFILE = -4;
constexpr int32_t CARD_RESULT_IOERROR = -5;
constexpr int32_t CARD_RESULT_BROKEN = -6;
constexpr int32_t CARD_RESULT_EXIST = -7;
constexpr int32_t CARD_RESULT_NOENT = -8;
constexpr int32_t CARD_RESULT_INSSPACE = -9;
constexpr int32_t CARD_RESULT_NOPERM = -10;
constexpr int32_t CARD_RESULT_LIMIT = -11;
constexpr int32_t CARD_RESULT_NAMETOOLONG = -12;
constexpr int32_t CARD_RESULT_ENCODING = -13;
constexpr int32_t CARD_RESULT_CANCELED = -14;
constexpr int32_t CARD_RESULT_FATAL_ERROR = -128;

constexpr int32_t CARD_SLOT_A = 0;
constexpr int32_t CARD_SLOT_B = 1;
constexpr int32_t CARD_NUM_CHANS = 2;
constexpr int32_t CARD_MAX_FILE = 127;
constexpr int32_t CARD_FILENAME_MAX = 32;
constexpr int32_t CARD_ICON_MAX = 8;
constexpr int32_t CARD_SECTOR_SIZE = 8192;
constexpr int32_t CARD_READ_SIZE = 512;
constexpr int32_t CARD_SYSTEM_BLOCKS = 5;
// The work area a mount needs.
constexpr int32_t CARD_WORKAREA_SIZE = 5 * 8192;

// CARDStat formats and speeds.
constexpr uint8_t CARD_STAT_BANNER_NONE = 0;
constexpr uint8_t CARD_STAT_BANNER_C8 = 1;
constexpr uint8_t CARD_STAT_BANNER_RGB5A3 = 2;
constexpr uint8_t CARD_STAT_ICON_NONE = 0;
constexpr uint8_t CARD_STAT_ICON_C8 = 1;
constexpr uint8_t CARD_STAT_ICON_RGB5A3 = 2;
constexpr uint8_t CARD_STAT_ANIM_LOOP = 0;
constexpr uint8_t CARD_STAT_ANIM_BOUNCE = 4;
constexpr uint8_t CARD_STAT_SPEED_END = 0;
constexpr uint8_t CARD_STAT_SPEED_FAST = 1;
constexpr uint8_t CARD_STAT_SPEED_MIDDLE = 2;
constexpr uint8_t CARD_STAT_SPEED_SLOW = 3;

using CARDCallback = void (*)(int32_t chan, int32_t result);

struct CARDFileInfo {
    int32_t chan;
    int32_t fileNo;
    int32_t offset;
    int32_t length;
    // The mount the handle belongs to; stale after a pull or a change.
    uint32_t mountSerial;
};

// A file's directory entry as CARDGetStatus gives it and CARDSetStatus
// takes it; only the display fields are set by CARDSetStatus.
struct CARDStat {
    char fileName[CARD_FILENAME_MAX];
    uint32_t length;
    uint32_t time;  // seconds, from the console clock at the last change
    uint8_t gameName[4];
    uint8_t company[2];
    uint8_t bannerFormat;
    uint32_t iconAddr;    // file offset of the banner, or of the first icon
    uint16_t iconFormat;  // 2 bits per icon
    uint16_t iconSpeed;   // 2 bits per icon
    uint32_t commentAddr;
    uint8_t animType;
};

inline void CARDSetIconFormat(CARDStat* stat, int i, uint16_t format) {
    stat->iconFormat =
        static_cast<uint16_t>((stat->iconFormat & ~(3u << (2 * i))) | ((format & 3u) << (2 * i)));
}
inline void CARDSetIconSpeed(CARDStat* stat, int i, uint16_t speed) {
    stat->iconSpeed =
        static_cast<uint16_t>((stat->iconSpeed & ~(3u << (2 * i))) | ((speed & 3u) << (2 * i)));
}
inline uint16_t CARDGetIconFormat(const CARDStat* stat, int i) {
    return static_cast<uint16_t>((stat->iconFormat >> (2 * i)) & 3u);
}
inline uint16_t CARDGetIconSpeed(const CARDStat* stat, int i) {
    return static_cast<uint16_t>((stat->iconSpeed >> (2 * i)) & 3u);
}

// Reads the settings and forgets every mount and open file (a restart of
// the library: changes not yet written to the host are lost); the cards in
// the slots and their faults stay. The calling thread becomes the one whose
// calls finish at once.
void CARDInit();
// Not busy: READY with the card's size in megabits and its sector size,
// WRONGDEVICE or NOCARD. BUSY while the library is busy.
int32_t CARDProbeEx(int32_t chan, int32_t* memSize, int32_t* sectorSize);
// READY, or BROKEN / ENCODING (mounted all the same, for CARDCheck and
// CARDFormat), NOCARD, WRONGDEVICE, IOERROR. The work area must be
// CARD_WORKAREA_SIZE bytes aligned to 32.
int32_t CARDMount(int32_t chan, void* workArea, CARDCallback detachCallback);
int32_t CARDUnmount(int32_t chan);
int32_t CARDCheck(int32_t chan);
int32_t CARDFormat(int32_t chan);
int32_t CARDFreeBlocks(int32_t chan, int32_t* byteNotUsed, int32_t* filesNotUsed);
// NOFILE for an empty entry, NOPERM for another game's file.
int32_t CARDGetStatus(int32_t chan, int32_t fileNo, CARDStat* stat);
int32_t CARDSetStatus(int32_t chan, int32_t fileNo, const CARDStat* stat);
// Files of this game only (see host::cardSetGameCode).
int32_t CARDOpen(int32_t chan, const char* fileName, CARDFileInfo* fileInfo);
// The size is rounded up to whole sectors. EXIST, NOENT (no free
// directory entry), INSSPACE, NAMETOOLONG.
int32_t CARDCreate(int32_t chan, const char* fileName, uint32_t size, CARDFileInfo* fileInfo);
// Offsets and lengths in multiples of CARD_READ_SIZE, buffers aligned to
// 32; LIMIT past the file's end.
int32_t CARDRead(CARDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset);
// Whole sectors, buffers aligned to 32; LIMIT past the file's end.
int32_t CARDWrite(CARDFileInfo* fileInfo, const void* addr, int32_t length, int32_t offset);
// Writes the card's image when the file was changed.
int32_t CARDClose(CARDFileInfo* fileInfo);
int32_t CARDDelete(int32_t chan, const char* fileName);

namespace host {

// See the header comment: brackets a thread's run of card calls.
void cardClientBegin();
void cardClientEnd();

// The game whose files CARDOpen and CARDGetStatus give (4 and 2
// characters); files are created under it. Default "GTDE", "52".
void cardSetGameCode(const char* gameName, const char* company);

// What the input script's card events do (InputCardEvent values).
void cardApplyEvent(int32_t chan, int32_t event, int32_t arg, const char* name);

// Back to the start: a card (image "a") in slot A, slot B empty, no faults.
void cardResetSlots();

// A host failure at one step of the next image write (0 writing the new
// copy, 1 syncing it, 2 renaming it, 3 syncing the folder); -1 none.
void cardFailNextCommit(int step);
// Bytes written to the host's card images since CARDInit.
uint64_t cardBytesWritten();
// The host path of the slot's current image.
const char* cardImagePath(int32_t chan);
// Card calls carried out by the retrace since CARDInit.
uint32_t cardPumpedCalls();

}  // namespace host
