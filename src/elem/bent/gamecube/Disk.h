#pragma once

namespace bent {

// Set when the drive has reported a fatal error; a reset is refused after.
extern int g_FatalErrorHit;

// Asynchronous reads of up to four open disc files. Reads are queued per
// file and served in order by the disc reader task of the system
// scheduler, which calls each request's callback on the game thread.
namespace disk {

class Callback {
public:
    // Called once, when the operation completes.
    virtual void operator()(int result) = 0;

protected:
    ~Callback() = default;
};

enum DriveStatus {
    DRIVE_READY = 0,
    DRIVE_COVER_OPEN = 1,
    DRIVE_NO_DISC = 2,
    DRIVE_WRONG_DISC = 3,
    DRIVE_OTHER = 4,
    DRIVE_FATAL = 5,
};

constexpr int kMaxOpenFiles = 4;
constexpr int kStagingBufferSize = 16384;
// The result of a queued read that its file's close cancelled.
constexpr int kReadCancelled = -1;

// Calls back before it returns: with the file's slot (0-3), or -1 when the
// path is not on the disc.
void open(const char* path, Callback* callback);
// Calls back at once with the file's length.
void getLength(int slot, Callback* callback);
// Queues a read; the callback later gets the bytes read (the length cut to
// the file's end, 0 at or past it).
void read(int slot, int offset, void* destination, int length, Callback* callback);
void readUnaligned(int slot, int offset, void* destination, int length, Callback* callback);
// Calls back with 0 at once. Reads still queued for the file end first,
// each with its callback and kReadCancelled.
void close(int slot, Callback* callback);
DriveStatus getStatus();

}  // namespace disk
}  // namespace bent
