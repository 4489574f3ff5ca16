/*
 * Loads resource files by name into four caches and decides when their memory is given up. A
 * request first searches the caches' file lists; a new file flushes its cache, picks a memory
 * source and is opened from there. Two flags steer a record's life: pending marks a preload not
 * yet taken up, active a file in use, and a record with neither goes at its cache's next flush. A
 * cache with a pool can also be suspended, which turns the pool's memory into a temporary heap
 * until the matching resume. The manager must be initialised before files are loaded, and waiting
 * for loads or unloads can pass whole frames.
 */
#include "elem/mud/resource/TDResourceManager.h"

#include <strings.h>

#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Disk.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/bent/memory/PackablePool.h"
#include "elem/mud/resource/UnusedEffects.h"
#include "elem/mud/sound/Sound.h"
#include "elem/resdata/IndexResource.h"
#include "platform/os/OS.h"
#include "platform/vm/VM.h"

namespace tandrel {

namespace {

// Long-lived objects (files, records, callbacks, buffers) are made with
// no heap current: "ScopedCurrentHeap none(-2)".
TDResourceManager* sResourceMgr = nullptr;

bent::DebugOption s_report("resource mgr reporting", 0, 0, 2, nullptr);

// Takes aligned blocks from the game heap (heap 0), falling back to the
// system allocator as every heap allocation does.
class GameHeapAllocator : public mud::ResFileAllocator {
public:
    void* allocate(unsigned int alignment, unsigned int size) override {
        bent::ScopedCurrentHeap game(0);
        return bent::bent_aligned_malloc(alignment, size, -1, __FILE__, __LINE__);
    }
    void free(void* p) override { bent::bent_aligned_free(p); }
};

GameHeapAllocator s_gameHeapAllocator;

// The record owns this copy, so the caller's string need not outlive the call; freeRecord deletes
// it.
char* copyName(const char* name) {
    bent::ScopedCurrentHeap none(-2);
    size_t n = std::strlen(name) + 1;
    char* copy = new char[n];
    if (copy == nullptr) bent::die("Out of memory -- allocation of %d bytes failed.", (int)n);
    std::memcpy(copy, name, n);
    return copy;
}

void freeRecord(TDResourceFile* record) {
    bent::ScopedCurrentHeap none(-2);
    delete[] record->name;
    delete record;
}

TDResourceFile* newRecord(const char* name) {
    bent::ScopedCurrentHeap none(-2);
    TDResourceFile* r = new TDResourceFile;
    r->name = copyName(name);
    return r;
}

// Lets go of a file's memory (waiting while listeners hold on), closes it
// and frees its record. A load still in flight ends first: cancelled, it
// would outlive the record and write into memory that may change hands.
void unloadWait(TDResourceFile* record) {
    mud::ResourceFile* file = record->file;
    if (file != nullptr) {
        mud::ResourceFile::waitForLoad(file);
        // Ends when the file has no range to unload or when the unload succeeds. After a refusal
        // one frame passes, so that listeners can let go, and then the range is asked for again.
        while (bent::MonitoredMemoryRange* range = file->getMonitoredMemoryRange()) {
            if (range->unload(bent::UNLOAD_FAST)) break;
            bent::Scheduler* system = bent::getSystemScheduler();
            // Fixes the tick at 1/60 s, the same rate as the 60 ticks per second below, before the
            // frame is waited for.
            system->secondsPerTick = 1.0f / 60.0f;
            system->ticksPerSecond = 60.0f;
            bent::waitForNextFrame();
            // Finished effects may be among those holding the memory, so they are deleted before
            // the next attempt.
            unloadUnusedEffects();
        }
        file->close();
    }
    freeRecord(record);
}

struct Found {
    TDResourceFile* record = nullptr;
    int cache = -1;
    int index = -1;
};

// Searches caches 0 to 3 in order and returns the first match. The suspended lists are not
// searched, so a file set aside by suspendCache is not found until its cache is resumed. Without a
// manager, a name or a match, record stays null and the indices stay -1.
Found findRecord(const char* name) {
    Found f;
    if (sResourceMgr == nullptr || name == nullptr) return f;
    for (int c = 0; c < kResourceCaches; ++c) {
        std::vector<TDResourceFile*>& files = sResourceMgr->caches[c].files;
        for (size_t i = 0; i < files.size(); ++i) {
            if (strcasecmp(files[i]->name, name) == 0) {
                f.record = files[i];
                f.cache = c;
                f.index = static_cast<int>(i);
                return f;
            }
        }
    }
    return f;
}

TDResourceFileCache& cacheAt(int cache) {
    if (sResourceMgr == nullptr) bent::die("Resource manager not started.");
    if (cache < 0 || cache >= kResourceCaches)
        bent::die("Resource cache %d does not exist.", cache);
    return sResourceMgr->caches[cache];
}

// Takes a found file up: waits for a load in flight, then marks it active
// when it loaded. The wait passes whole frames, retrace included: the disc
// completes its reads there.
void takeUp(TDResourceFile* record) {
    // A disk status other than 0 also ends the wait. A record whose file is not loaded by then
    // ends up neither pending nor active, so the next flush of its cache removes it.
    mud::ResourceFile* file = record->file;
    while (file->getStatus() == mud::RESFILE_STATUS_LOADING && bent::disk::getStatus() == 0)
        bent::waitForNextFrame();
    record->pending = false;
    if (file->getStatus() == mud::RESFILE_STATUS_LOADED) record->active = true;
}

struct Memory {
    bent::PackablePool* pool;
    mud::ResFileAllocator* allocator;
};

// The order matters. A suspended cache must use the temporary heap even though it still has a
// pool, because that heap now runs over the pool's memory. RESFILE_GAME_HEAP therefore counts only
// for a cache that is not suspended and has no pool. With neither pool nor allocator, the choice
// is left to ResourceFile::open.
Memory chooseMemory(TDResourceFileCache& cache, int flags) {
    if (cache.suspendDepth > 0) return Memory{nullptr, cache.tempAllocator};
    if (cache.pool != nullptr) return Memory{cache.pool, nullptr};
    if ((flags & RESFILE_GAME_HEAP) != 0) return Memory{nullptr, &s_gameHeapAllocator};
    return Memory{nullptr, nullptr};
}

void reserveRecords(std::vector<TDResourceFile*>& v, size_t n) {
    bent::ScopedCurrentHeap none(-2);
    v.reserve(n);
}

void appendRecord(std::vector<TDResourceFile*>& v, TDResourceFile* r) {
    bent::ScopedCurrentHeap none(-2);
    v.push_back(r);
}

// Loading over memory that is lent out would overwrite the borrower's.
void refuseLent(int cacheIndex, const char* name) {
    // cacheAt also rejects a bad cache index here, before the callers make a record for the file.
    if (cacheAt(cacheIndex).lent)
        bent::die("Resource cache %d is lent out; cannot load \"%s\".", cacheIndex, name);
}

void openInto(int cacheIndex, TDResourceFile* record, int flags, bool synchronous) {
    TDResourceFileCache& cache = cacheAt(cacheIndex);
    // Flushing first makes the memory of given-up files available to the one about to be opened.
    // The new record is not in the list yet, so this flush cannot take it although neither of its
    // flags is set.
    cache.Flush();
    Memory m = chooseMemory(cache, flags);
    // The mask passes on the four open flags and drops RESFILE_GAME_HEAP, which chooseMemory has
    // already used: 0x10002 arrives as 2, RESFILE_STREAM_AUX.
    record->file =
        mud::ResourceFile::open(record->name, flags & 0xF, synchronous, m.pool, m.allocator);
    appendRecord(cache.files, record);
}

}  // namespace

// --- caches ---------------------------------------------------------------

TDResourceFileCache::ResPoolAllocator::ResPoolAllocator(void* base, unsigned size) {
    bent::ScopedCurrentHeap none(-2);
    heap_ = new MallocHeap(size, static_cast<unsigned char*>(base));
}

TDResourceFileCache::ResPoolAllocator::~ResPoolAllocator() {
    bent::ScopedCurrentHeap none(-2);
    delete heap_;
}

void* TDResourceFileCache::ResPoolAllocator::allocate(unsigned int alignment, unsigned int size) {
    return heap_->memalign(alignment, size);
}

void TDResourceFileCache::ResPoolAllocator::free(void* p) { heap_->free(p); }

void TDResourceFileCache::Flush() {
    // Compacts the list in place and keeps its order. With A active, B idle and C pending, A stays
    // at 0, B is unloaded, C moves to 1 and the list is cut to two.
    size_t out = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        TDResourceFile* r = files[i];
        if (!r->active && !r->pending) {
            unloadWait(r);
            continue;
        }
        files[out++] = r;
    }
    files.resize(out);
}

void TDResourceFileCache::Clear() {
    // Active and pending records go too, so pointers to their files or resources must not be used
    // afterwards.
    for (TDResourceFile* r : files) unloadWait(r);
    files.clear();
}

// --- manager --------------------------------------------------------------

TDResourceManager* getResourceManager() { return sResourceMgr; }

void initResourceManager() {
    if (sResourceMgr != nullptr) return;
    bent::ScopedCurrentHeap none(-2);
    sResourceMgr = new TDResourceManager;
    sResourceMgr->caches[1].pool = bent::PackablePool::make(kCache1PoolSize, kCachePoolBlocks);
    sResourceMgr->caches[2].pool = bent::PackablePool::make(kCache2PoolSize, kCachePoolBlocks);
    // Rounds the size up to a multiple of 4096 and places the pool so that it ends at 0x7E800000.
    // 0x300000 is already a multiple, so the pool starts at 0x7E500000. The range must be
    // allocated before the pool is made over it.
    unsigned size = (kCache3PoolSize + 4095u) & ~4095u;
    uint32_t address = 0x7E800000u - size;
    VMAlloc(address, size);
    sResourceMgr->caches[3].pool =
        bent::PackablePool::make(reinterpret_cast<void*>(static_cast<uintptr_t>(address)),
                                 static_cast<int>(size), kCachePoolBlocks);
    for (int c = 1; c < kResourceCaches; ++c)
        reserveRecords(sResourceMgr->caches[c].files, kCachePoolBlocks);
}

void shutdownResourceManager() {
    if (sResourceMgr == nullptr) return;
    // Files are unloaded before the allocator and pool that hold their data are deleted, and the
    // temporary allocator goes before the pool whose memory it manages.
    for (int c = kResourceCaches - 1; c >= 0; --c) {
        TDResourceFileCache& cache = sResourceMgr->caches[c];
        cache.Clear();
        for (TDResourceFile* r : cache.suspended) unloadWait(r);
        cache.suspended.clear();
        bent::ScopedCurrentHeap none(-2);
        delete cache.tempAllocator;
        cache.tempAllocator = nullptr;
        delete cache.pool;
        cache.pool = nullptr;
    }
    bent::ScopedCurrentHeap none(-2);
    delete sResourceMgr;
    sResourceMgr = nullptr;
}

// Nothing is freed or cleared: the caller takes charge of the returned manager, and later lookups
// see the new one.
TDResourceManager* exchangeResourceManager(TDResourceManager* manager) {
    TDResourceManager* previous = sResourceMgr;
    sResourceMgr = manager;
    return previous;
}

void loadResFile(const char* name, int cache, int flags) {
    Found f = findRecord(name);
    // A known file is taken up in the cache it already sits in, whatever cache and flags say now.
    // This is also how a preload becomes active, and how a file unloaded but not yet flushed is
    // revived without a read.
    if (f.record != nullptr) {
        if (!f.record->active) takeUp(f.record);
        return;
    }
    refuseLent(cache, name);
    TDResourceFile* record = newRecord(name);
    openInto(cache, record, flags, true);
    takeUp(record);
}

void preloadResFile(const char* name, int cache, int flags) {
    if (findRecord(name).record != nullptr) return;
    refuseLent(cache, name);
    TDResourceFile* record = newRecord(name);
    openInto(cache, record, flags, false);
    // Protects the record from flushes until loadResFile takes it up. The load finishing does not
    // make it active by itself.
    record->pending = true;
}

int getResFileStatus(const char* name) {
    Found f = findRecord(name);
    // An unknown name gives the same answer as a load that failed.
    return f.record != nullptr ? f.record->file->getStatus() : mud::RESFILE_STATUS_FAILED;
}

bool isResFileActive(const char* name) {
    Found f = findRecord(name);
    return f.record != nullptr && f.record->active;
}

mud::ResourceFile* findResourceFile(const char* name) {
    Found f = findRecord(name);
    return f.record != nullptr ? f.record->file : nullptr;
}

twig::IndexResource* getResourceFileIndex(const char* name) {
    Found f = findRecord(name);
    return f.record != nullptr ? f.record->file->getIndex() : nullptr;
}

bool isDiskBusy() {
    if (sResourceMgr == nullptr) return false;
    // Looks at the current file lists only; suspended files need no check because suspendCache
    // waits for their loads first.
    for (TDResourceFileCache& cache : sResourceMgr->caches)
        for (TDResourceFile* r : cache.files)
            if (r->file->getStatus() == mud::RESFILE_STATUS_LOADING) return true;
    return false;
}

void unloadResFile(const char* name) {
    Found f = findRecord(name);
    // A preload not yet taken up is not active, so this leaves it alone.
    if (f.record == nullptr || !f.record->active) return;
    f.record->active = false;
    f.record->pending = false;
    // Cache 0 gives the memory back at once. In the other caches the record stays until the next
    // flush, and loading the file again before then reuses it.
    if (f.cache == 0) sResourceMgr->caches[0].Flush();
}

void unloadCache(int cache) {
    // Clears flags without flushing, for cache 0 as well. Preloads still pending are kept.
    for (TDResourceFile* r : cacheAt(cache).files) {
        if (r->active) {
            r->active = false;
            r->pending = false;
        }
    }
}

bool suspendCache(int cacheIndex) {
    TDResourceFileCache& cache = cacheAt(cacheIndex);
    if (cache.pool == nullptr) bent::die("Resource cache %d has no pool to suspend.", cacheIndex);
    // Nested: the memory is lent out already, and the files loaded into it
    // since belong to the suspender below; they stay where they are.
    if (cache.suspendDepth++ > 0) return true;
    // Room for the whole list is reserved first, so the appends in the loop need not reallocate.
    reserveRecords(cache.suspended, cache.suspended.size() + cache.files.size());
    for (TDResourceFile* r : cache.files) {
        // Suspending a load in flight would cancel (destroy) the file, and its
        // reads would land in the memory about to be lent out.
        mud::ResourceFile::waitForLoad(r->file);
        r->file->suspend();
        appendRecord(cache.suspended, r);
    }
    cache.files.clear();
    void* base = nullptr;
    unsigned size = 0;
    // By now the cache's files have been suspended, so the pool's whole backing store can be
    // handed to a temporary heap.
    cache.pool->getBackingStore(base, size);
    bent::ScopedCurrentHeap none(-2);
    delete cache.tempAllocator;
    cache.tempAllocator = new TDResourceFileCache::ResPoolAllocator(base, size);
    return true;
}

bool resumeCache(int cacheIndex) {
    TDResourceFileCache& cache = cacheAt(cacheIndex);
    if (cache.suspendDepth == 0) {
        OSReport("Resource cache %d resumed without a suspend; nothing done.\n", cacheIndex);
        return false;
    }
    // A nested resume gives back only what its own user unloaded.
    if (--cache.suspendDepth > 0) {
        cache.Flush();
        return true;
    }
    // Files loaded during the suspension live in the temporary heap, so they must go before its
    // allocator is deleted and the pool's memory is filled again.
    cache.Clear();
    if (cache.pool != nullptr) {
        void* base = nullptr;
        unsigned size = 0;
        cache.pool->getBackingStore(base, size);
        // Sounds whose data lies in this memory must be released before the reloads overwrite it.
        mud::releaseAllSoundsInRange(base, static_cast<int>(size));
    }
    {
        bent::ScopedCurrentHeap none(-2);
        delete cache.tempAllocator;
        cache.tempAllocator = nullptr;
    }
    std::vector<TDResourceFile*> suspended;
    // The list is emptied before the reloads, and each record that survives goes back to files in
    // its old order with its flags unchanged. The depth is already 0, so new loads choose the pool
    // again.
    suspended.swap(cache.suspended);
    for (TDResourceFile* r : suspended) {
        // A file whose reload fails is closed by the reader; its record must
        // not stay behind pointing at it.
        if (!r->file->resume()) {
            r->file = nullptr;
            freeRecord(r);
            continue;
        }
        appendRecord(cache.files, r);
    }
    return true;
}

bent::PackablePool* borrowFreePool() {
    TDResourceFileCache& cache = cacheAt(1);
    // Unloads even active files of cache 1. From here until returnFreePool, loading a new file
    // into that cache ends in refuseLent's fatal error.
    cache.Clear();
    cache.lent = true;
    return cache.pool;
}

void returnFreePool(bent::PackablePool* pool) {
    if (sResourceMgr == nullptr || pool == nullptr) return;
    // The cache is found by its pool pointer; a pool that belongs to no cache changes nothing.
    for (TDResourceFileCache& cache : sResourceMgr->caches)
        if (cache.pool == pool) cache.lent = false;
}

}  // namespace tandrel

namespace mud {

void dbgLoadResourceFile(const char* name) {
    bent::ScopedCurrentHeap none(-2);
    tandrel::loadResFile(name, 0, 0);
}

void loadResourceFileSet(const char*) {}
const char* getCurrentResourceFileSet() { return nullptr; }
int loadResourceFilePermanently(const char*) { return 0; }
int resourceFilesLoading() { return 0; }

}  // namespace mud

void* getRMInfo() { return nullptr; }
void setupBuiltInFont() {}
