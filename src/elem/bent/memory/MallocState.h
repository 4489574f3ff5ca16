#pragma once

#include <cstddef>
#include <cstdint>

namespace bent {

// A boundary-tag allocator over one fixed block of memory: bins of free
// chunks by size, fast bins for small chunks, coalescing of free neighbours
// and a top chunk. It takes its whole block from its source on first use and
// never grows. A zeroed state is ready to use once its source is set.
// Callers serialise access (MallocHeap::sm_lock).
class MallocState {
public:
    // The source of memory, called like sbrk: the first call hands out the
    // start of the block, a later call with increment 0 its end, any other
    // increment fails with (void*)-1.
    using MoreCore = void* (*)(MallocState* state, long increment);

    static constexpr int kFastBins = 32;
    // Chunks a fast bin keeps before frees coalesce again.
    static constexpr unsigned kFastBinLimit = 32;
    static constexpr int kBins = 152;

    struct Chunk;

    void* malloc(size_t size);
    // alignment is raised to a power of two.
    void* memalign(size_t alignment, size_t size);
    void free(void* mem);
    void* realloc(void* mem, size_t size);
    // Bytes the caller may use in a block, 0 when it is not in use.
    size_t usableSize(const void* mem) const;
    bool contains(const void* mem) const {
        uintptr_t p = reinterpret_cast<uintptr_t>(mem);
        return p >= regionStart && p < regionEnd;
    }

    // Bytes in blocks handed out and bytes not handed out, of the block.
    size_t usedBytes() const { return inUse; }
    size_t freeBytes() const { return (regionEnd - regionStart) - inUse; }
    size_t obtainedBytes() const { return regionEnd - regionStart; }

    // Poisoning of the block is lifted (sanitizer builds); the state is
    // not usable afterwards.
    void releaseBlock();

    MoreCore morecore;
    Chunk* fastBins[kFastBins];
    unsigned fastCount[kFastBins];
    Chunk* bins[kBins];
    uint64_t binMap[(kBins + 63) / 64];
    Chunk* top;
    uintptr_t regionStart;
    uintptr_t regionEnd;
    size_t inUse;
    size_t fastBytes;
    bool obtained;
    // Whoever the source works for (the owning heap).
    void* owner;

private:
    Chunk* allocChunk(size_t nb);
    Chunk* takeFromBins(size_t nb);
    Chunk* splitOff(Chunk* c, size_t nb);
    void releaseChunk(Chunk* c);
    void freeChunk(Chunk* c);
    void insertBin(Chunk* c, size_t size);
    void unlinkBin(Chunk* c, size_t size);
    void consolidate();
    bool obtain(size_t nb);
};

}  // namespace bent
