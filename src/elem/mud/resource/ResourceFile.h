#pragma once

#include <cstdint>

#include "elem/bent/gamecube/Disk.h"

namespace bent {
class MonitoredMemoryRange;
class PackablePool;
}  // namespace bent

namespace twig {
class IndexResource;
class ResourceFileHeader;
class ResourceFileMetaData;
}  // namespace twig

namespace mud {

enum ResourceFileStatus {
    RESFILE_STATUS_LOADING = 0,
    RESFILE_STATUS_FAILED = 1,
    RESFILE_STATUS_LOADED = 2
};

// Open flags.
enum {
    RESFILE_PERMANENT = 1 << 0,   // data area from the pool's permanent memory
    RESFILE_STREAM_AUX = 1 << 1,  // aux section read on demand; the disc file stays open
    RESFILE_NO_RANGE = 1 << 2,    // no memory range: unload notification does not apply
    RESFILE_AUDIO_HIGH = 1 << 3,  // aux section from the high end of audio memory
};

// Where a file's data area comes from when it has no pool.
class ResFileAllocator {
public:
    virtual void* allocate(unsigned int alignment, unsigned int size) = 0;
    virtual void free(void* p) = 0;
    virtual ~ResFileAllocator() {}
};

struct ResourceUsageInfo {
    struct TypeUsageInfo {
        uint32_t tag;
        uint32_t dataCount;
        uint32_t dataBytes;
        uint32_t auxCount;
        uint32_t auxBytes;
    };
    static constexpr int kMaxTypes = 24;

    uint32_t dataAreaBytes;
    uint32_t audioBytes;
    uint32_t dataResourceCount;
    uint32_t dataResourceBytes;
    uint32_t auxResourceCount;
    uint32_t auxResourceBytes;
    uint32_t typeCount;
    TypeUsageInfo types[kMaxTypes];

    void reset();
    // The entry of a tag (binary search); with create, a zeroed entry is
    // inserted at its sorted place. Null when absent or the table is full.
    TypeUsageInfo* getType(uint32_t tag, bool create);
    void merge(const ResourceUsageInfo& other);
};

// A resource file loaded, asynchronously and one at a time, into memory.
class ResourceFile {
public:
    virtual ~ResourceFile();
    virtual int getStatus() = 0;
    virtual const char* getFilename() = 0;
    // Null unless loaded and its memory range, if any, is not unloaded.
    virtual twig::IndexResource* getIndex() = 0;
    virtual bent::MonitoredMemoryRange* getMonitoredMemoryRange() = 0;
    // Reads from the aux section of a file opened with RESFILE_STREAM_AUX;
    // the callback gets the byte count, or below 1 on failure.
    virtual void readAuxData(int offset, void* dst, int size, bent::disk::Callback* cb) = 0;
    virtual void getResourceUsage(ResourceUsageInfo* info) = 0;
    // Keeps the data area and closes the disc file. Suspending the load in
    // progress cancels it instead, which destroys the file.
    virtual void suspend() = 0;
    // Reloads a suspended file synchronously. A reload that does not end
    // loaded closes (destroys) the file; the result says whether it lives.
    virtual bool resume() = 0;
    // Closes and destroys the file (at once, or when its disc work ends).
    virtual void close() = 0;

    // Never returns null: a load that fails leaves a file of status 1.
    static ResourceFile* open(const char* name, int flags, bool synchronous,
                              bent::PackablePool* pool = nullptr,
                              ResFileAllocator* allocator = nullptr);
    static void verifyAndSpecVersions(const char* name, const twig::ResourceFileHeader* header);
    static void applyAbsoluteFixups(const twig::ResourceFileHeader* header,
                                    const twig::ResourceFileMetaData* meta, void* data,
                                    unsigned int auxAddress);

    // Waits, as a synchronous open does, while the file is loading.
    static void waitForLoad(ResourceFile* file);

    // Forgets every load in flight and closes its disc file. Only for a
    // process that goes on after a fatal error it caught (tests, fuzzing).
    static void resetLoader();

    static bent::PackablePool* allocationPool;
    static void setAllocationPool(bent::PackablePool* pool);
    static void createAllocationPool(int size, int blocks);
    static void destroyAllocationPool();
    static void compactAllocationPool();
    // Reports the usage of every file and the totals by type through the
    // debug output.
    static void dumpStats();
    static void convertPathsToISO9660(bool on);
};

void registerSynchronousLoadingCallback(void (*callback)(bool loading));
void registerSynchronousErrorCallback(void (*callback)());
void registerSynchronousErrorRecoveredCallback(void (*callback)());

}  // namespace mud
