#pragma once

#include <vector>

#include "elem/mud/resource/ResourceFile.h"

namespace bent {
class PackablePool;
}
namespace twig {
class IndexResource;
}
class MallocHeap;

// The game's resource caches: cache 0 without a pool, caches 1 to 3 with a
// packable pool each. A file is loaded once, found by name without regard
// to case, and its memory reclaimed only when its cache next loads a file.
namespace tandrel {

// Selects the game heap for a file of a cache without a pool.
constexpr int RESFILE_GAME_HEAP = 0x10000;

constexpr int kResourceCaches = 4;
constexpr unsigned kCache1PoolSize = 0x700000;
constexpr unsigned kCache2PoolSize = 0x140000;
constexpr unsigned kCache3PoolSize = 0x300000;
constexpr int kCachePoolBlocks = 64;

struct TDResourceFile {
    mud::ResourceFile* file = nullptr;
    char* name = nullptr;
    bool active = false;
    bool pending = false;
};

class TDResourceFileCache {
public:
    // A MallocHeap over the pool's whole memory while the cache is lent out.
    class ResPoolAllocator : public mud::ResFileAllocator {
    public:
        ResPoolAllocator(void* base, unsigned size);
        ~ResPoolAllocator() override;
        void* allocate(unsigned int alignment, unsigned int size) override;
        void free(void* p) override;

    private:
        MallocHeap* heap_;
    };

    bent::PackablePool* pool = nullptr;
    ResPoolAllocator* tempAllocator = nullptr;
    std::vector<TDResourceFile*> files;
    std::vector<TDResourceFile*> suspended;
    // Suspends not yet resumed: only the last resume takes the memory back.
    int suspendDepth = 0;
    bool lent = false;

    // Gives up every record that is neither active nor pending.
    void Flush();
    // Gives up every record.
    void Clear();
};

struct TDResourceManager {
    TDResourceFileCache caches[kResourceCaches];
};

void initResourceManager();
void shutdownResourceManager();
// The manager, or null before start-up (for lookups).
TDResourceManager* getResourceManager();
// Puts another manager (or none) in place of the running one and hands back
// the one it replaces: a test sets the game's manager aside for its own.
TDResourceManager* exchangeResourceManager(TDResourceManager* manager);

void loadResFile(const char* name, int cache, int flags);
void preloadResFile(const char* name, int cache, int flags);
int getResFileStatus(const char* name);
bool isResFileActive(const char* name);
mud::ResourceFile* findResourceFile(const char* name);
twig::IndexResource* getResourceFileIndex(const char* name);
bool isDiskBusy();
void unloadResFile(const char* name);
void unloadCache(int cache);
// Counted: a suspend of a suspended cache only counts; a resume undoes one
// suspend, and only the last one takes the memory back and reloads the
// suspended files (a nested one frees the files unloaded since). A resume
// without a suspend does nothing and answers false.
bool suspendCache(int cache);
bool resumeCache(int cache);
bent::PackablePool* borrowFreePool();
void returnFreePool(bent::PackablePool* pool);

}  // namespace tandrel

namespace mud {
// Loads a file into cache 0 with no heap current.
void dbgLoadResourceFile(const char* name);
// Entry points of the engine's own resource manager, unused by the game.
void loadResourceFileSet(const char* name);
const char* getCurrentResourceFileSet();
int loadResourceFilePermanently(const char* name);
int resourceFilesLoading();
}  // namespace mud

void* getRMInfo();
void setupBuiltInFont();
