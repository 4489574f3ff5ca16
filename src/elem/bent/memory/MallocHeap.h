#pragma once

#include <mutex>

#include "elem/bent/memory/HeapLock.h"
#include "elem/bent/memory/MallocState.h"

// A heap: one fixed block of memory under an allocator state of its own. A
// request it cannot place fails (null) and never grows the heap.
class MallocHeap {
public:
    MallocHeap(unsigned size, unsigned char* block);
    MallocHeap(const MallocHeap&) = delete;
    MallocHeap& operator=(const MallocHeap&) = delete;
    // Frees the state, not the block; a registered heap leaves the registry.
    virtual ~MallocHeap();

    void* malloc(unsigned size);
    void* memalign(unsigned alignment, unsigned size);
    void free(void* p);
    unsigned msize(void* p);

    bool ownsPtr(const void* p) const {
        return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base) < size;
    }
    void getInfo(unsigned& used, unsigned& free, unsigned& size, bool& empty);

    // The allocator's source: the whole block on the first call, then only
    // its end.
    void* morecore(int increment);
    void outOfMemory();

    // The same operations for callers that hold sm_lock.
    void* mallocLocked(unsigned size);
    void* memalignLocked(unsigned alignment, unsigned size);
    void freeLocked(void* p);
    unsigned msizeLocked(void* p);

    bent::MallocState* state;
    unsigned size;
    unsigned char* base;
    unsigned bytesInUse;
    bool blockGiven;

    // Guards every heap, the registry and the system allocator: host
    // threads (the memory-card worker, the test framework) allocate too.
    static bent::HeapLock sm_lock;

protected:
    // Lifts the sanitizer's poisoning of the block before it is reused.
    void releaseBlock();
};

// A heap that allocates its own block (from the current heap or the system
// allocator) and frees it at destruction. Failing to get the block is fatal.
class AllocatingMallocHeap : public MallocHeap {
public:
    explicit AllocatingMallocHeap(unsigned size);
    ~AllocatingMallocHeap() override;
};
