/*
 * Divides the audio RAM above the VM library's part into blocks and copies main memory into it
 * through ARQ. The blocks form a list in address order that covers the region without gaps:
 * allocating splits a free block, freeing merges it with free neighbours, and spare descriptors
 * wait on a small stack. The mutex guards list and stack, while uploads claim one of four request
 * slots by an atomic flag. The first allocation or upload sets everything up.
 */
#include "elem/mud/gamecube/AudioMemory.h"

#include <atomic>

#include "platform/ar/AR.h"
#include "platform/ar/ARQ.h"
#include "platform/os/OSThread.h"

namespace gamecube {

namespace {

constexpr uint32_t kVirtualMemoryBytes = 0x800000;  // below: the VM library's
constexpr uint32_t kDeadSpace = 0x10000;            // at the top
constexpr int kDescriptors = 64;
constexpr uint32_t kMinSplit = 1024;
constexpr int kRequests = 4;

OSMutex s_audiomem_lock;
bool s_initialised = false;
AudioMemoryBlock* s_leftmostBlock = nullptr;
AudioMemoryBlock* s_rightmostBlock = nullptr;
AudioMemoryBlock* s_unallocatedBlocks[kDescriptors];
// Index of the top spare; -1 when the stack is empty.
int s_nextBlock = -1;
uint32_t s_regionStart = 0;
uint32_t s_regionSize = 0;

struct UploadRequest {
    ARQRequest request;
    std::atomic<bool> busy{false};
    void (*callback)(void*) = nullptr;
    void* context = nullptr;
};
UploadRequest s_arqRequests[kRequests];

class Lock {
public:
    Lock() { OSLockMutex(&s_audiomem_lock); }
    ~Lock() { OSUnlockMutex(&s_audiomem_lock); }
};

// A reused descriptor keeps its old address and size, so the caller must fill in every field.
AudioMemoryBlock* popSpare() {
    if (s_nextBlock >= 0) return s_unallocatedBlocks[s_nextBlock--];
    return new AudioMemoryBlock{};
}

// A full stack deletes the surplus descriptor.
void pushSpare(AudioMemoryBlock* b) {
    b->state = AudioMemoryBlock::SPARE;
    b->previous = b->next = nullptr;
    if (s_nextBlock + 1 < kDescriptors)
        s_unallocatedBlocks[++s_nextBlock] = b;
    else
        delete b;
}

void initializeAudioMemory() {
    if (s_initialised) return;
    s_initialised = true;
    ARInit(nullptr, 0);
    ARQInit();
    OSInitMutex(&s_audiomem_lock);
    for (int i = 0; i < kDescriptors; ++i) pushSpare(new AudioMemoryBlock{});
    s_regionStart = ARGetBaseAddress() + kVirtualMemoryBytes;
    // Rounded down to 32 bytes: 16 MB of audio RAM gives 0x1000000 - 0x800000 - 0x10000 =
    // 0x7F0000.
    s_regionSize = (ARGetSize() - kVirtualMemoryBytes - kDeadSpace) & ~31u;
    AudioMemoryBlock* b = popSpare();
    *b = AudioMemoryBlock{AudioMemoryBlock::FREE, nullptr, nullptr, s_regionStart, s_regionSize};
    s_leftmostBlock = s_rightmostBlock = b;
}

// The caller holds the mutex. Merging at once keeps free blocks from being neighbours, so one look
// each way is enough: with sizes 2048, 1024 and 4096 and the middle one freed, a single block of
// 7168 and two spare descriptors result.
void freeLocked(AudioMemoryBlock* block) {
    AudioMemoryBlock* below = block->previous;
    AudioMemoryBlock* above = block->next;
    if (below != nullptr && below->state == AudioMemoryBlock::FREE) {
        below->size += block->size;
        below->next = above;
        if (above != nullptr)
            above->previous = below;
        else
            s_rightmostBlock = below;
        pushSpare(block);
        if (above != nullptr && above->state == AudioMemoryBlock::FREE) {
            below->size += above->size;
            below->next = above->next;
            if (above->next != nullptr)
                above->next->previous = below;
            else
                s_rightmostBlock = below;
            pushSpare(above);
        }
    } else if (above != nullptr && above->state == AudioMemoryBlock::FREE) {
        above->address = block->address;
        above->size += block->size;
        above->previous = below;
        if (below != nullptr)
            below->next = above;
        else
            s_leftmostBlock = above;
        pushSpare(block);
    } else {
        block->state = AudioMemoryBlock::FREE;
    }
}

void arqCallback(ARQRequest* request) {
    for (UploadRequest& r : s_arqRequests) {
        if (&r.request == request) {
            // Called before the slot is released, so a new upload cannot replace the callback and
            // context while they are read.
            if (r.callback != nullptr) r.callback(r.context);
            r.busy.store(false);
            return;
        }
    }
}

void setFlag(void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }

}  // namespace

AudioMemoryBlock* audioMemAlloc(unsigned int size, bool fromHigh) {
    if (!s_initialised) initializeAudioMemory();
    Lock lock;
    // Rounds up to 32: 100 becomes 128. Sizes above 0xFFFFFFE0 wrap to 0 and are refused.
    uint32_t want = (size + 31u) & ~31u;
    if (want < size) return nullptr;  // wrapped
    AudioMemoryBlock* b = fromHigh ? s_rightmostBlock : s_leftmostBlock;
    for (; b != nullptr; b = fromHigh ? b->previous : b->next)
        if (b->state == AudioMemoryBlock::FREE && b->size >= want) break;
    if (b == nullptr) return nullptr;
    // The block is then handed out whole and is larger than asked: 2048 free and 1056 wanted would
    // leave 992, under 1024.
    if (b->size - want < kMinSplit) {
        b->state = AudioMemoryBlock::ALLOCATED;
        return b;
    }
    AudioMemoryBlock* n = popSpare();
    n->state = AudioMemoryBlock::ALLOCATED;
    n->size = want;
    // A free block of 0x1000 bytes at 0x900000, asked for 0x400, gives 0x900000 from the low side
    // or 0x900C00 from the high side.
    if (!fromHigh) {
        n->address = b->address;
        b->address += want;
        n->previous = b->previous;
        n->next = b;
        if (b->previous != nullptr)
            b->previous->next = n;
        else
            s_leftmostBlock = n;
        b->previous = n;
    } else {
        n->address = b->address + b->size - want;
        n->next = b->next;
        n->previous = b;
        if (b->next != nullptr)
            b->next->previous = n;
        else
            s_rightmostBlock = n;
        b->next = n;
    }
    // Comes last because the high branch computes its address from the old size.
    b->size -= want;
    return n;
}

void audioMemFree(AudioMemoryBlock* block) {
    if (block == nullptr) return;
    Lock lock;
    // The block must be allocated. Its descriptor may be merged away and reused, so the caller's
    // pointer is dead after this.
    freeLocked(block);
}

void audioMemFree(unsigned int address) {
    if (!s_initialised) return;
    Lock lock;
    for (AudioMemoryBlock* b = s_leftmostBlock; b != nullptr; b = b->next) {
        // A block is found by its start address; an address inside it frees nothing.
        if (b->address == address) {
            if (b->state == AudioMemoryBlock::ALLOCATED) freeLocked(b);
            return;
        }
    }
}

void audioMemUploadAsync(unsigned int destination, const void* source, int size,
                         void (*callback)(void*), void* context) {
    if (!s_initialised) initializeAudioMemory();
    for (int i = 0;; i = (i + 1) % kRequests) {
        // Reset on each try, since a failed exchange writes true into it. With all four slots busy
        // the loop spins until arqCallback frees one.
        bool expected = false;
        UploadRequest& r = s_arqRequests[i];
        if (!r.busy.compare_exchange_strong(expected, true)) continue;
        r.callback = callback;
        r.context = context;
        // The transfer may still be reading source after this returns, so source must stay valid
        // until the callback.
        ARQPostRequest(&r.request, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW,
                       reinterpret_cast<uintptr_t>(source), destination,
                       static_cast<uint32_t>(size), arqCallback);
        return;
    }
}

void audioMemUpload(unsigned int destination, const void* source, int size) {
    std::atomic<bool> done{false};
    audioMemUploadAsync(destination, source, size, setFlag, &done);
    // done lives in this stack frame, so returning earlier would leave setFlag writing to a dead
    // variable.
    while (!done.load()) {
    }
}

// Start and size are both 0 until the first allocation or upload has set up the region.
uint32_t audioMemRegionStart() { return s_regionStart; }
uint32_t audioMemRegionSize() { return s_regionSize; }

}  // namespace gamecube
