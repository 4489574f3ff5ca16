#include "elem/bent/memory/MallocState.h"

#include <cstring>

#if defined(TANDREL_SANITIZE) && TANDREL_SANITIZE
#include <sanitizer/asan_interface.h>
// The allocator walks headers and free chunks that stay poisoned.
#define BENT_NO_ASAN __attribute__((no_sanitize("address")))
#else
#define BENT_NO_ASAN
#endif

#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace bent {

namespace {

using Chunk = MallocState::Chunk;

constexpr size_t kAlign = 16;
constexpr size_t kHeader = 16;
constexpr size_t kOverhead = 8;
constexpr size_t kMinChunk = 32;
constexpr size_t kFastMax = kMinChunk + kAlign * (MallocState::kFastBins - 1);
static_assert(kHeader == 16 && kOverhead == 8 && kMinChunk == 32 && kAlign == 16,
              "the fast paths in the header count on this layout");
constexpr size_t kLargeMin = 1024;
constexpr size_t kPinuse = 1;
constexpr size_t kSizeMask = ~(kAlign - 1);
constexpr size_t kMaxRequest = size_t(1) << 40;
// Freeing this much at once folds the fast bins back in.
constexpr size_t kConsolidateThreshold = 0x10000;
#if defined(TANDREL_SANITIZE) && TANDREL_SANITIZE
// Poisoned gap after every block, so overflows are caught in the arena.
constexpr size_t kRedZone = 16;
#else
constexpr size_t kRedZone = 0;
#endif

BENT_NO_ASAN inline size_t sizeOf(const Chunk* c) { return c->head & kSizeMask; }
BENT_NO_ASAN inline Chunk* at(Chunk* c, size_t offset) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(c) + offset);
}
BENT_NO_ASAN inline Chunk* before(Chunk* c, size_t offset) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(c) - offset);
}
BENT_NO_ASAN inline void* memOf(Chunk* c) { return reinterpret_cast<char*>(c) + kHeader; }
BENT_NO_ASAN inline Chunk* chunkOf(const void* mem) {
    return reinterpret_cast<Chunk*>(const_cast<char*>(static_cast<const char*>(mem)) - kHeader);
}
BENT_NO_ASAN inline size_t usableOf(size_t chunkSize) { return chunkSize - kOverhead - kRedZone; }
// 0 when the request can never be met.
BENT_NO_ASAN inline size_t requestToSize(size_t n) {
    if (n > kMaxRequest) return 0;
    size_t nb = (n + kOverhead + kRedZone + kAlign - 1) & kSizeMask;
    return nb < kMinChunk ? kMinChunk : nb;
}
BENT_NO_ASAN inline int fastIndex(size_t s) { return static_cast<int>(s >> 4) - 2; }
// Small bins hold one size each (16 apart); large bins four ranges per
// power of two, kept sorted by size.
BENT_NO_ASAN inline int binIndex(size_t s) {
    if (s < kLargeMin) return static_cast<int>(s >> 4);
    int b = 63 - __builtin_clzll(s);
    int i = 64 + (b - 10) * 4 + static_cast<int>((s >> (b - 2)) & 3);
    return i < MallocState::kBins ? i : MallocState::kBins - 1;
}

}  // namespace

BENT_NO_ASAN void MallocState::insertBin(Chunk* c, size_t s) {
    int i = binIndex(s);
    if (s < kLargeMin) {
        c->fd = bins[i];
        c->bk = nullptr;
        if (bins[i] != nullptr) bins[i]->bk = c;
        bins[i] = c;
    } else {
        Chunk* prev = nullptr;
        Chunk* n = bins[i];
        while (n != nullptr && sizeOf(n) < s) {
            prev = n;
            n = n->fd;
        }
        c->fd = n;
        c->bk = prev;
        if (n != nullptr) n->bk = c;
        if (prev != nullptr)
            prev->fd = c;
        else
            bins[i] = c;
    }
    binMap[i >> 6] |= uint64_t(1) << (i & 63);
}

BENT_NO_ASAN void MallocState::unlinkBin(Chunk* c, size_t s) {
    int i = binIndex(s);
    if (c->bk != nullptr)
        c->bk->fd = c->fd;
    else
        bins[i] = c->fd;
    if (c->fd != nullptr) c->fd->bk = c->bk;
    if (bins[i] == nullptr) binMap[i >> 6] &= ~(uint64_t(1) << (i & 63));
}

BENT_NO_ASAN Chunk* MallocState::takeFromBins(size_t nb) {
    int i = binIndex(nb);
    if (nb < kLargeMin) {
        if (Chunk* c = bins[i]) {
            unlinkBin(c, nb);
            return c;
        }
    } else {
        for (Chunk* c = bins[i]; c != nullptr; c = c->fd) {
            if (sizeOf(c) >= nb) {
                unlinkBin(c, sizeOf(c));
                return c;
            }
        }
    }
    // Any chunk of a higher bin is big enough; the first of a sorted bin
    // is its smallest.
    for (int j = i + 1; j < kBins;) {
        uint64_t word = binMap[j >> 6] & (~uint64_t(0) << (j & 63));
        if (word == 0) {
            j = (j | 63) + 1;
            continue;
        }
        int k = (j & ~63) + __builtin_ctzll(word);
        if (k >= kBins) break;
        Chunk* c = bins[k];
        unlinkBin(c, sizeOf(c));
        return c;
    }
    return nullptr;
}

BENT_NO_ASAN Chunk* MallocState::splitOff(Chunk* c, size_t nb) {
    size_t s = sizeOf(c);
    size_t rest = s - nb;
    if (rest >= kMinChunk) {
        c->head = nb | (c->head & kPinuse);
        Chunk* r = at(c, nb);
        r->head = rest | kPinuse;
        at(r, rest)->prevSize = rest;
        insertBin(r, rest);
    } else {
        at(c, s)->head |= kPinuse;
    }
    return c;
}

BENT_NO_ASAN bool MallocState::obtain(size_t nb) {
    obtained = true;
    void* b = morecore(this, static_cast<long>(nb));
    if (b == reinterpret_cast<void*>(-1) || b == nullptr) return false;
    void* e = morecore(this, 0);
    if (e == reinterpret_cast<void*>(-1)) return false;
    uintptr_t start = (reinterpret_cast<uintptr_t>(b) + kAlign - 1) & kSizeMask;
    uintptr_t end = reinterpret_cast<uintptr_t>(e) & kSizeMask;
    if (end < start + kMinChunk) return false;
    regionStart = start;
    regionEnd = end;
    top = reinterpret_cast<Chunk*>(start);
    top->prevSize = 0;
    top->head = (end - start) | kPinuse;
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(start), end - start);
    return true;
}

BENT_NO_ASAN Chunk* MallocState::allocChunk(size_t nb) {
    if (nb <= kFastMax) {
        int f = fastIndex(nb);
        if (Chunk* c = fastBins[f]) {
            fastBins[f] = c->fd;
            --fastCount[f];
            fastBytes -= nb;
            return c;
        }
    }
    if (nb < kLargeMin) {
        if (Chunk* c = bins[nb >> 4]) {
            unlinkBin(c, nb);
            at(c, nb)->head |= kPinuse;
            return c;
        }
    } else if (fastBytes != 0) {
        consolidate();
    }
    for (;;) {
        if (Chunk* c = takeFromBins(nb)) return splitOff(c, nb);
        if (top != nullptr && sizeOf(top) >= nb + kMinChunk) {
            Chunk* c = top;
            size_t s = sizeOf(top);
            top = at(c, nb);
            top->head = (s - nb) | kPinuse;
            c->head = nb | (c->head & kPinuse);
            return c;
        }
        if (!obtained) {
            if (!obtain(nb)) return nullptr;
            continue;
        }
        if (fastBytes != 0) {
            consolidate();
            continue;
        }
        return nullptr;
    }
}

BENT_NO_ASAN void MallocState::freeChunk(Chunk* c) {
    size_t s = sizeOf(c);
    if ((c->head & kPinuse) == 0) {
        size_t ps = c->prevSize;
        Chunk* p = before(c, ps);
        unlinkBin(p, ps);
        s += ps;
        c = p;
    }
    Chunk* n = at(c, s);
    if (n == top) {
        c->head = (s + sizeOf(top)) | kPinuse;
        top = c;
        return;
    }
    size_t ns = sizeOf(n);
    if ((at(n, ns)->head & kPinuse) == 0) {
        unlinkBin(n, ns);
        s += ns;
    } else {
        n->head &= ~kPinuse;
    }
    c->head = s | kPinuse;
    at(c, s)->prevSize = s;
    insertBin(c, s);
}

BENT_NO_ASAN void MallocState::releaseChunk(Chunk* c) {
    size_t s = sizeOf(c);
    if (s <= kFastMax) {
        int f = fastIndex(s);
        if (fastCount[f] < kFastBinLimit) {
            c->fd = fastBins[f];
            fastBins[f] = c;
            ++fastCount[f];
            fastBytes += s;
            return;
        }
    }
    freeChunk(c);
    if (s >= kConsolidateThreshold && fastBytes != 0) consolidate();
}

BENT_NO_ASAN void MallocState::consolidate() {
    for (int f = 0; f < kFastBins; ++f) {
        Chunk* c = fastBins[f];
        fastBins[f] = nullptr;
        fastCount[f] = 0;
        while (c != nullptr) {
            Chunk* next = c->fd;
            freeChunk(c);
            c = next;
        }
    }
    fastBytes = 0;
}

BENT_NO_ASAN void* MallocState::mallocSlow(size_t size) {
    size_t nb = requestToSize(size);
    if (nb == 0) return nullptr;
    Chunk* c = allocChunk(nb);
    if (c == nullptr) return nullptr;
    inUse += sizeOf(c);
    void* mem = memOf(c);
    ASAN_UNPOISON_MEMORY_REGION(mem, usableOf(sizeOf(c)));
    return mem;
}

BENT_NO_ASAN void* MallocState::memalign(size_t alignment, size_t size) {
    if (alignment <= kAlign) return malloc(size);
    if ((alignment & (alignment - 1)) != 0) {
        size_t a = kAlign * 2;
        while (a < alignment) a <<= 1;
        alignment = a;
    }
    size_t nb = requestToSize(size);
    if (nb == 0 || alignment > kMaxRequest) return nullptr;
    Chunk* c = allocChunk(nb + alignment + kMinChunk);
    if (c == nullptr) return nullptr;
    uintptr_t mem = reinterpret_cast<uintptr_t>(memOf(c));
    if ((mem & (alignment - 1)) != 0) {
        uintptr_t aligned = (mem + alignment - 1) & ~(alignment - 1);
        Chunk* ac = chunkOf(reinterpret_cast<void*>(aligned));
        // The piece in front must be a chunk of its own.
        if (static_cast<size_t>(reinterpret_cast<char*>(ac) - reinterpret_cast<char*>(c)) <
            kMinChunk)
            ac = at(ac, alignment);
        size_t lead = reinterpret_cast<char*>(ac) - reinterpret_cast<char*>(c);
        size_t total = sizeOf(c);
        ac->head = (total - lead) | kPinuse;
        c->head = lead | (c->head & kPinuse);
        freeChunk(c);
        c = ac;
    }
    size_t s = sizeOf(c);
    if (s >= nb + kMinChunk) {
        Chunk* r = at(c, nb);
        c->head = nb | (c->head & kPinuse);
        r->head = (s - nb) | kPinuse;
        freeChunk(r);
    }
    inUse += sizeOf(c);
    ASAN_UNPOISON_MEMORY_REGION(memOf(c), usableOf(sizeOf(c)));
    return memOf(c);
}

BENT_NO_ASAN void MallocState::freeSlow(void* mem) {
    if (mem == nullptr) return;
    Chunk* c = chunkOf(mem);
    size_t s = sizeOf(c);
    ASAN_POISON_MEMORY_REGION(mem, usableOf(s));
    inUse -= s;
    releaseChunk(c);
}

BENT_NO_ASAN void* MallocState::realloc(void* mem, size_t size) {
    if (mem == nullptr) return malloc(size);
    if (size == 0) {
        free(mem);
        return nullptr;
    }
    size_t nb = requestToSize(size);
    if (nb == 0) return nullptr;
    Chunk* c = chunkOf(mem);
    size_t s = sizeOf(c);
    if (nb <= s) {
        if (s - nb >= kMinChunk) {
            ASAN_POISON_MEMORY_REGION(mem, usableOf(s));
            Chunk* r = at(c, nb);
            c->head = nb | (c->head & kPinuse);
            r->head = (s - nb) | kPinuse;
            inUse -= s - nb;
            freeChunk(r);
            ASAN_UNPOISON_MEMORY_REGION(mem, usableOf(nb));
        }
        return mem;
    }
    if (at(c, s) == top && sizeOf(top) >= nb - s + kMinChunk) {
        size_t ts = sizeOf(top);
        c->head = nb | (c->head & kPinuse);
        top = at(c, nb);
        top->head = (ts - (nb - s)) | kPinuse;
        inUse += nb - s;
        ASAN_UNPOISON_MEMORY_REGION(mem, usableOf(nb));
        return mem;
    }
    void* moved = malloc(size);
    if (moved == nullptr) return nullptr;
    size_t keep = usableOf(s);
    std::memcpy(moved, mem, keep < size ? keep : size);
    free(mem);
    return moved;
}

BENT_NO_ASAN size_t MallocState::usableSize(const void* mem) const {
    if (mem == nullptr) return 0;
    Chunk* c = chunkOf(mem);
    size_t s = sizeOf(c);
    return (at(c, s)->head & kPinuse) != 0 ? usableOf(s) : 0;
}

BENT_NO_ASAN void MallocState::releaseBlock() {
    if (regionEnd > regionStart)
        ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(regionStart), regionEnd - regionStart);
}

}  // namespace bent
