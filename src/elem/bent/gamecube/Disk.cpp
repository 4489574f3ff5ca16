#include "elem/bent/gamecube/Disk.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "platform/dvd/DVD.h"

namespace bent {

int g_FatalErrorHit = 0;

namespace disk {

namespace {

constexpr int kDiscPriority = 2;
// Virtual memory lies out of the disc hardware's reach.
constexpr uintptr_t kVirtualMemoryStart = 0x7E000000u;
constexpr uintptr_t kVirtualMemoryEnd = 0x80000000u;

struct ReadRequest : Circular {
    int offset;
    uint8_t* destination;
    int remaining;
    int room;
    int result;
    Callback* callback;
};

struct FileSlot {
    DVDFileInfo info;
    int32_t inUse;
    uint8_t* stagingBuffer;
    int bufferedOffset;
    // Written by the completions, which the console runs at interrupt level.
    std::atomic<int> bufferedCount;
    Circular requests;
    std::atomic<int32_t> busy;
};

class ReaderTask : public Task {
public:
    ReaderTask() : Task(getSystemScheduler(), 8) {}
    void updateTask() override;
};

FileSlot s_fileInfos[kMaxOpenFiles];
Circular s_readRequestFreeList;
ReaderTask s_readerTask;

ReadRequest* firstRequest(FileSlot& s) { return static_cast<ReadRequest*>(s.requests.next); }

// The four staging buffers, made together on the first open and kept for
// the program's life. No heap is current for them: a heap may go away.
void makeStagingBuffers() {
    if (s_fileInfos[0].stagingBuffer != nullptr) return;
    ScopedCurrentHeap none(-2);
    for (FileSlot& s : s_fileInfos) {
        s.stagingBuffer = static_cast<uint8_t*>(
            bent_aligned_malloc(32, kStagingBufferSize, -1, __FILE__, __LINE__));
        if (s.stagingBuffer == nullptr)
            die("Out of memory -- allocation of %d bytes failed.", kStagingBufferSize);
    }
}

FileSlot* slotOf(DVDFileInfo* info) {
    for (FileSlot& s : s_fileInfos)
        if (&s.info == info) return &s;
    return nullptr;
}

FileSlot& openSlot(int slot) {
    if (slot < 0 || slot >= kMaxOpenFiles || !s_fileInfos[slot].inUse)
        die("Disc file %d is not open.", slot);
    return s_fileInfos[slot];
}

ReadRequest* takeRequest() {
    if (!s_readRequestFreeList.alone()) {
        Circular* node = s_readRequestFreeList.next;
        node->removeNode();
        return static_cast<ReadRequest*>(node);
    }
    // Requests are recycled, never freed, so they come from the system
    // allocator rather than a heap that may go away.
    void* mem = bent_malloc(sizeof(ReadRequest), -2, __FILE__, __LINE__);
    if (mem == nullptr)
        die("Out of memory -- allocation of %d bytes failed.",
            static_cast<int>(sizeof(ReadRequest)));
    return new (mem) ReadRequest();
}

// Completion of a read straight into the request's destination.
void straightReadDone(int32_t result, DVDFileInfo* info) {
    FileSlot* s = slotOf(info);
    // A failed read leaves the slot busy; the drive status tells the game.
    if (s == nullptr || result < 0) return;
    ReadRequest* r = firstRequest(*s);
    r->offset += result;
    r->destination += result;
    r->remaining -= result;
    r->room -= result;
    s->busy.store(false, std::memory_order_release);
}

void stagingReadDone(int32_t result, DVDFileInfo* info) {
    FileSlot* s = slotOf(info);
    if (s == nullptr || result < 0) return;
    s->bufferedCount.store(result, std::memory_order_release);
    s->busy.store(false, std::memory_order_release);
}

int alignUp32(int n) { return (n + 31) & ~31; }

void issue(FileSlot& s, void* dst, int length, int offset, DVDCallback done) {
    // Busy first: the completion may come from another context at any time.
    s.busy.store(true, std::memory_order_release);
    if (!DVDReadAsyncPrio(&s.info, dst, length, offset, done, kDiscPriority))
        die("DVDReadAsyncPrio failed.");
}

// One step on the slot's first request: a copy from the staging buffer, or
// one disc read.
void do_some_reading(FileSlot& s, ReadRequest& r) {
    const int held = s.bufferedCount.load(std::memory_order_acquire);
    if (s.bufferedOffset >= 0 && r.offset >= s.bufferedOffset &&
        r.offset < s.bufferedOffset + held) {
        const int a = s.bufferedOffset + held - r.offset;
        const uintptr_t dst = reinterpret_cast<uintptr_t>(r.destination);
        int amount;
        if (a >= r.remaining) {
            amount = r.remaining;
        } else if ((dst - static_cast<uintptr_t>(r.offset)) % 4 == 0) {
            // Stop at a 32-byte boundary so the rest can go straight there.
            amount = static_cast<int>(((dst + a) & ~uintptr_t(31)) - dst);
        } else {
            amount = a;
        }
        if (amount > 0) {
            std::memcpy(r.destination, s.stagingBuffer + (r.offset - s.bufferedOffset),
                        static_cast<size_t>(amount));
            r.offset += amount;
            r.destination += amount;
            r.remaining -= amount;
            r.room -= amount;
            return;
        }
    }

    const int n = alignUp32(r.remaining);
    const uintptr_t dst = reinterpret_cast<uintptr_t>(r.destination);
    const bool inVirtualMemory = dst >= kVirtualMemoryStart && dst < kVirtualMemoryEnd;
    if (r.offset % 4 == 0 && dst % 32 == 0 && !inVirtualMemory &&
        (n > kStagingBufferSize || n <= r.room)) {
        int length = r.room & ~31;
        if (n < length) length = n;
        issue(s, r.destination, length, r.offset, straightReadDone);
        return;
    }

    s.bufferedOffset = r.offset & ~3;
    s.bufferedCount.store(0, std::memory_order_release);
    int length = alignUp32(static_cast<int>(s.info.length) - s.bufferedOffset);
    if (length > kStagingBufferSize) length = kStagingBufferSize;
    issue(s, s.stagingBuffer, length, s.bufferedOffset, stagingReadDone);
}

void ReaderTask::updateTask() {
    bool pending = false;
    for (FileSlot& s : s_fileInfos) {
        while (!s.requests.alone()) {
            if (s.busy.load(std::memory_order_acquire)) {
                pending = true;
                break;
            }
            ReadRequest* r = firstRequest(s);
            if (r->remaining <= 0) {
                Callback* callback = r->callback;
                const int result = r->result;
                s_readRequestFreeList.insertPrev(r);
                // May queue the next read, which schedules this task.
                if (callback != nullptr) (*callback)(result);
                continue;
            }
            do_some_reading(s, *r);
        }
    }
    // A callback above may have scheduled the task already.
    if (pending && !isScheduled()) scheduleNextFrame();
}

}  // namespace

void open(const char* path, Callback* callback) {
    int32_t entry = DVDConvertPathToEntrynum(path);
    if (entry == -1) {
        if (callback != nullptr) (*callback)(-1);
        return;
    }
    int slot = 0;
    while (slot < kMaxOpenFiles && s_fileInfos[slot].inUse) ++slot;
    if (slot == kMaxOpenFiles) die("Too many open files.");
    makeStagingBuffers();
    FileSlot& s = s_fileInfos[slot];
    if (!DVDFastOpen(entry, &s.info)) die("DVDFastOpen failed.");
    s.inUse = true;
    s.busy.store(false);
    s.bufferedOffset = -1;
    s.bufferedCount.store(0);
    if (callback != nullptr) (*callback)(slot);
}

void getLength(int slot, Callback* callback) {
    FileSlot& s = openSlot(slot);
    if (callback != nullptr) (*callback)(static_cast<int>(s.info.length));
}

void read(int slot, int offset, void* destination, int length, Callback* callback) {
    FileSlot& s = openSlot(slot);
    ReadRequest* r = takeRequest();
    const int fileLength = static_cast<int>(s.info.length);
    r->offset = offset;
    r->destination = static_cast<uint8_t*>(destination);
    if (offset < 0 || length < 0 || offset >= fileLength)
        r->remaining = 0;
    else
        r->remaining = length < fileLength - offset ? length : fileLength - offset;
    r->room = length;
    r->result = r->remaining;
    r->callback = callback;
    s.requests.insertPrev(r);
    if (!s_readerTask.isScheduled()) s_readerTask.scheduleNextFrame();
}

void readUnaligned(int slot, int offset, void* destination, int length, Callback* callback) {
    read(slot, offset, destination, length, callback);
}

void close(int slot, Callback* callback) {
    FileSlot& s = openSlot(slot);
    if (!DVDClose(&s.info)) die("DVDClose failed");
    s.inUse = false;
    s.busy.store(false);
    s.bufferedOffset = -1;
    s.bufferedCount.store(0);
    // Every read still queued (the one in flight too, which the close drops)
    // ends with its callback, cancelled. They leave the slot first: a
    // callback may open a file, which can take this slot again.
    Circular cancelled;
    while (!s.requests.alone()) cancelled.insertPrev(s.requests.next);
    while (!cancelled.alone()) {
        ReadRequest* r = static_cast<ReadRequest*>(cancelled.next);
        Callback* queued = r->callback;
        s_readRequestFreeList.insertPrev(r);
        if (queued != nullptr) (*queued)(kReadCancelled);
    }
    if (callback != nullptr) (*callback)(0);
}

DriveStatus getStatus() {
    switch (DVDGetDriveStatus()) {
        case DVD_STATE_END:
        case DVD_STATE_BUSY:
        case DVD_STATE_MOTOR_STOPPED:
        case DVD_STATE_PAUSING:
            return DRIVE_READY;
        case DVD_STATE_COVER_OPEN:
            return DRIVE_COVER_OPEN;
        case DVD_STATE_NO_DISK:
            return DRIVE_NO_DISC;
        case DVD_STATE_WRONG_DISK:
            return DRIVE_WRONG_DISC;
        case DVD_STATE_FATAL_ERROR:
            g_FatalErrorHit = 1;
            return DRIVE_FATAL;
        default:
            return DRIVE_OTHER;
    }
}

}  // namespace disk
}  // namespace bent
