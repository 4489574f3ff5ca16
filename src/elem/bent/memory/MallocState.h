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

    // The size of the chunk before (valid only while that one is free),
    // this chunk's size with the "previous in use" bit, then the user's
    // bytes. Free chunks keep their bin links where the user's bytes were;
    // the last word of an in-use chunk's neighbour header belongs to the
    // user.
    struct Chunk {
        size_t prevSize;
        size_t head;
        Chunk* fd;
        Chunk* bk;
    };

    // Small blocks that a fast bin can give or take are handled here,
    // without a call: they are most of a program's traffic.
    void* malloc(size_t size) {
        if (void* p = mallocFromFastBin(size)) return p;
        return mallocSlow(size);
    }
    // alignment is raised to a power of two.
    void* memalign(size_t alignment, size_t size);
    void free(void* mem) {
        if (!freeToFastBin(mem)) freeSlow(mem);
    }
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
    static constexpr size_t kFastMaxChunk = 32 + 16 * (kFastBins - 1);

    // The first chunk of a fast bin when the request's chunk size has one;
    // null otherwise. In sanitizer builds every block takes the slow path,
    // which poisons and unpoisons it.
    void* mallocFromFastBin(size_t size) {
#if !(defined(TANDREL_SANITIZE) && TANDREL_SANITIZE)
        if (size > kFastMaxChunk - 8) return nullptr;
        size_t nb = (size + 8 + 15) & ~size_t(15);
        if (nb < 32) nb = 32;
        const int f = static_cast<int>(nb >> 4) - 2;
        Chunk* c = fastBins[f];
        if (c == nullptr) return nullptr;
        fastBins[f] = c->fd;
        --fastCount[f];
        fastBytes -= nb;
        inUse += nb;
        return reinterpret_cast<char*>(c) + 16;
#else
        (void)size;
        return nullptr;
#endif
    }
    // False, doing nothing, when the block's fast bin is full or it has
    // none.
    bool freeToFastBin(void* mem) {
#if !(defined(TANDREL_SANITIZE) && TANDREL_SANITIZE)
        if (mem == nullptr) return false;
        Chunk* c = reinterpret_cast<Chunk*>(static_cast<char*>(mem) - 16);
        const size_t s = c->head & ~size_t(15);
        if (s > kFastMaxChunk) return false;
        const int f = static_cast<int>(s >> 4) - 2;
        if (fastCount[f] >= kFastBinLimit) return false;
        inUse -= s;
        c->fd = fastBins[f];
        fastBins[f] = c;
        ++fastCount[f];
        fastBytes += s;
        return true;
#else
        (void)mem;
        return false;
#endif
    }
    void* mallocSlow(size_t size);
    void freeSlow(void* mem);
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
