#pragma once

#include <cstdint>

// Host stand-in for the console's disc library. The disc is a host folder
// (setting TANDREL_DISC, default "disc" in the current directory; without
// that folder the drive holds no disc). Paths name files inside it, '/' or
// '\\' between names, a leading '/' meaning its root; names match without
// regard to case, and no path leads out of the folder. A file is opened
// once checked again: a link swapped in after the lookup is refused.
//
// A read never finishes inside the call: headless, the retrace delivers it;
// in real-time mode an I/O thread reads and the retrace hands the result
// over. Callbacks therefore always run on the thread that waits for the
// retrace.

// Drive states of DVDGetDriveStatus.
constexpr int32_t DVD_STATE_FATAL_ERROR = -1;
constexpr int32_t DVD_STATE_END = 0;
constexpr int32_t DVD_STATE_BUSY = 1;
constexpr int32_t DVD_STATE_NO_DISK = 4;
constexpr int32_t DVD_STATE_COVER_OPEN = 5;
constexpr int32_t DVD_STATE_WRONG_DISK = 6;
constexpr int32_t DVD_STATE_MOTOR_STOPPED = 7;
constexpr int32_t DVD_STATE_PAUSING = 8;
constexpr int32_t DVD_STATE_RETRY = 11;

// Result of a read that failed.
constexpr int32_t DVD_RESULT_FATAL_ERROR = -1;

struct DVDFileInfo;
// result: the bytes read, or DVD_RESULT_FATAL_ERROR.
using DVDCallback = void (*)(int32_t result, DVDFileInfo* fileInfo);

struct DVDFileInfo {
    int32_t entrynum;
    uint32_t length;
    DVDCallback callback;
    // Set by DVDFastOpen, cleared by DVDClose.
    bool open;
    // A read is in flight.
    bool busy;
};

// Finds the disc folder again and forgets every entry, open file and read.
void DVDInit();
// The entry of a file on the disc, or -1 when there is none (directories
// are no files).
int32_t DVDConvertPathToEntrynum(const char* path);
bool DVDFastOpen(int32_t entrynum, DVDFileInfo* fileInfo);
// Drops a read still in flight; false when the file is not open.
bool DVDClose(DVDFileInfo* fileInfo);
// Reads length bytes (a multiple of 32) at offset (a multiple of 4, inside
// the file) to addr (aligned to 32). The callback gets the bytes that lie
// in the file; nothing past its end is written. False, with no callback,
// when the request breaks these rules or the file already has a read in
// flight. Every read finishes by the next retrace, so the priority changes
// nothing here.
bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset,
                      DVDCallback callback, int32_t prio);
// The scripted state when one is set, else busy while reads are in flight
// and idle otherwise; no disc without the folder.
int32_t DVDGetDriveStatus();
// True while a disc is in the drive.
bool DVDCheckDisk();

namespace host {

// A new read-only descriptor of an entry's file, for readers that stream
// it themselves (movies); the caller closes it. -1 when there is no such
// entry or the file is no longer the one the lookup found.
int dvdOpenEntry(int32_t entrynum);

// What the input script's disc events do. A state of 0 or 1 clears the
// scripted state. While the state is an error other than fatal, reads in
// flight wait and finish once it clears; fatal fails them with
// DVD_RESULT_FATAL_ERROR. The usable states motor-stopped and pausing let
// reads go on.
void dvdSetDriveStatus(int32_t state);
// The next read issued turns the drive to state when it would finish.
void dvdFailNextRead(int32_t state);

struct DvdRead {
    int32_t entrynum;
    int32_t offset;
    int32_t length;
    void* addr;
};
// The reads accepted since DVDInit or the last clear, counted from 0. The
// log keeps only the latest dvdReadLogSize() of them; dvdRead of an older
// one, or of one never made, gives entrynum -1.
int dvdReadCount();
DvdRead dvdRead(int index);
void dvdClearReadLog();
int dvdReadLogSize();
// Reads in flight.
int dvdPendingReads();
// Reads on an I/O thread (the default in real-time mode) or in the retrace.
void dvdUseIoThread(bool on);

}  // namespace host
