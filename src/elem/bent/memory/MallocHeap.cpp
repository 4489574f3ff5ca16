#include "elem/bent/memory/MallocHeap.h"

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"

bent::HeapLock MallocHeap::sm_lock;

namespace {

void* heapMorecore(bent::MallocState* state, long increment) {
    return static_cast<MallocHeap*>(state->owner)->morecore(static_cast<int>(increment));
}

}  // namespace

MallocHeap::MallocHeap(unsigned size, unsigned char* block)
    : state(new bent::MallocState()), size(size), base(block), bytesInUse(0), blockGiven(false) {
    if (block == nullptr && size != 0) bent::die("MallocHeap of %u bytes over no memory.", size);
    state->morecore = heapMorecore;
    state->owner = this;
}

MallocHeap::~MallocHeap() {
    bent::unregisterHeap(this);
    releaseBlock();
    delete state;
}

void MallocHeap::releaseBlock() {
    std::lock_guard<bent::HeapLock> lock(sm_lock);
    if (blockGiven) state->releaseBlock();
    blockGiven = false;
}

void* MallocHeap::morecore(int increment) {
    if (!blockGiven) {
        blockGiven = true;
        return base;
    }
    if (increment == 0) return base + size;
    return reinterpret_cast<void*>(-1);
}

void MallocHeap::outOfMemory() {}

void* MallocHeap::mallocLocked(unsigned n) {
    void* p = state->malloc(n);
    if (p == nullptr) {
        outOfMemory();
        return nullptr;
    }
    bytesInUse += static_cast<unsigned>(state->usableSize(p));
    return p;
}

void* MallocHeap::memalignLocked(unsigned alignment, unsigned n) {
    void* p = state->memalign(alignment, n);
    if (p == nullptr) {
        outOfMemory();
        return nullptr;
    }
    bytesInUse += static_cast<unsigned>(state->usableSize(p));
    return p;
}

void MallocHeap::freeLocked(void* p) {
    if (p == nullptr) return;
    bytesInUse -= static_cast<unsigned>(state->usableSize(p));
    state->free(p);
}

unsigned MallocHeap::msizeLocked(void* p) { return static_cast<unsigned>(state->usableSize(p)); }

void* MallocHeap::malloc(unsigned n) {
    std::lock_guard<bent::HeapLock> lock(sm_lock);
    bent::countAllocation();
    return mallocLocked(n);
}

void* MallocHeap::memalign(unsigned alignment, unsigned n) {
    std::lock_guard<bent::HeapLock> lock(sm_lock);
    bent::countAllocation();
    return memalignLocked(alignment, n);
}

void MallocHeap::free(void* p) {
    std::lock_guard<bent::HeapLock> lock(sm_lock);
    freeLocked(p);
}

unsigned MallocHeap::msize(void* p) {
    std::lock_guard<bent::HeapLock> lock(sm_lock);
    return msizeLocked(p);
}

void MallocHeap::getInfo(unsigned& used, unsigned& free, unsigned& total, bool& empty) {
    std::lock_guard<bent::HeapLock> lock(sm_lock);
    used = static_cast<unsigned>(state->usedBytes());
    free = static_cast<unsigned>(state->freeBytes());
    total = size;
    empty = bytesInUse == 0;
}

namespace {

unsigned char* allocateBlock(unsigned size) {
    void* p = bent::bent_malloc(size, -1, __FILE__, __LINE__);
    if (p == nullptr) bent::die("Out of memory -- allocation of %d bytes failed.", size);
    return static_cast<unsigned char*>(p);
}

}  // namespace

AllocatingMallocHeap::AllocatingMallocHeap(unsigned size) : MallocHeap(size, allocateBlock(size)) {}

AllocatingMallocHeap::~AllocatingMallocHeap() {
    bent::unregisterHeap(this);
    releaseBlock();
    bent::bent_free(base);
}
