/*
 * Loads resource files from disc through a chain of disc callbacks in which each step starts the
 * next: open, header, data, aux chunks copied to audio memory, metadata, then relocation and
 * checks. One file loads at a time. The others wait in s_pendingLoads, and s_activeLoad owns the
 * shared header buffer, staging buffer and cancel flag until startNextLoad hands them on. Bad
 * contents end in bent::die, while a file that cannot be opened gets a failed status. Loaded files
 * can be suspended, reloaded in place, closed or counted for statistics.
 */
#include "elem/mud/resource/ResourceFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/bent/memory/PackablePool.h"
#include "elem/mud/gamecube/AudioMemory.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/MetaInfoResource.h"
#include "elem/resdata/ResourceFileHeader.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "platform/os/OS.h"

namespace mud {

namespace {

// Long-lived objects (files, records, callbacks, buffers) are made with
// no heap current: "ScopedCurrentHeap none(-2)".
constexpr uint32_t kSector = 2048;
// A whole multiple of kSector (32 sectors) and of 32 bytes, so rounding a chunk up for a read or
// an upload cannot pass the end of the staging buffer.
constexpr uint32_t kAuxStagingSize = 0x10000;
// verifyAndSpecVersions skips this tag, so its version and alignment are neither compared nor
// declared.
constexpr uint32_t kLuaTag = twig::makeTag('l', 'u', 'a', '!');
constexpr uint32_t kMetaInfoTag = twig::makeTag('m', 'i', 'n', 'f');

// The mask works only when a is a power of two. For example alignUp(5000, 2048) adds 2047 to get
// 7047 and masks that down to 6144. The sum wraps for v near the top of 32 bits.
uint32_t alignUp(uint32_t v, uint32_t a) { return (v + a - 1) & ~(a - 1); }
// Used where a header size is still unchecked: 0xFFFFFFF0 rounded up to 32 gives 0x100000000 here,
// but would wrap to 0 in alignUp and pass a limit test.
uint64_t alignUp64(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }

void (*s_loadingCallback)(bool) = nullptr;
void (*s_errorCallback)() = nullptr;
void (*s_errorRecoveredCallback)() = nullptr;

void callLoadingCallback(bool loading) {
    if (s_loadingCallback != nullptr) s_loadingCallback(loading);
}
void callErrorCallback() {
    if (s_errorCallback != nullptr) s_errorCallback();
}
void callErrorRecoveredCallback() {
    if (s_errorRecoveredCallback != nullptr) s_errorRecoveredCallback();
}

// Serves files that were given neither a pool nor an allocator.
class DefaultAllocator : public ResFileAllocator {
public:
    void* allocate(unsigned int alignment, unsigned int size) override {
        bent::ScopedCurrentHeap none(-2);
        return bent::bent_aligned_malloc(alignment, size, -2, __FILE__, __LINE__);
    }
    void free(void* p) override { bent::bent_aligned_free(p); }
};

DefaultAllocator s_defaultAllocator;

// Indexed by the platform number in the header. Entry 3 is the one this loader accepts.
const char* const kPlatformNames[] = {"XBox", "PC", "PS2", "GameCube"};

// An address in a block that may move: base of the block plus an offset, or
// a plain address when there is no block.
struct RelocPtr {
    // When null, offset holds the full address instead of a distance, so a default RelocPtr yields
    // a null pointer.
    bent::PackablePool::Block* block = nullptr;
    uintptr_t offset = 0;

    // With a block, p must point into it. For a block at 0x80001000 and p at 0x80001420 the offset
    // is 0x420, and if the block moves to 0x80000400, get() returns 0x80000820.
    void set(bent::PackablePool::Block* b, void* p) {
        block = b;
        offset = b != nullptr
                     ? static_cast<uintptr_t>(static_cast<char*>(p) - static_cast<char*>(b->start))
                     : reinterpret_cast<uintptr_t>(p);
    }
    // The result is good only until the block moves, so callers fetch it again rather than keep
    // it.
    void* get() const {
        if (block != nullptr) return static_cast<char*>(block->start) + offset;
        return reinterpret_cast<void*>(offset);
    }
};

class ResourceFileImp;

// The node is a member of the file object, so queueing allocates nothing, and the back pointer
// leads from a list entry to its file.
struct QueueNode : bent::Circular {
    ResourceFileImp* file = nullptr;
};

// First in, first out: queueAndStart appends and startNextLoad takes the front.
bent::CircularList<QueueNode> s_pendingLoads;
// Every file object alive, for the statistics.
bent::CircularList<QueueNode> s_liveFiles;
// The file whose chain is running, or null when the loader is idle. A file waiting for a usable
// disc stays active and holds up the queue.
ResourceFileImp* s_activeLoad = nullptr;
// Set by internalClose for the active file and consumed by that file's next callback, so it must
// be cleared before another load starts.
bool s_cancelLoad = false;

// Holds the active load's header from the first read until onLoaded ends; the next load overwrites
// it. Nothing may rely on it for a file that has already finished loading.
alignas(32) uint8_t s_headerBuffer[twig::ResourceFileHeader::kSize];
const twig::ResourceFileHeader* const s_fileHeader = twig::ResourceFileHeader::at(s_headerBuffer);

// Made by the first load that needs it, shared by the loads queued behind it, and freed when the
// queue runs empty or the loader is reset.
uint8_t* s_auxDataBuffer = nullptr;
// Bytes of the aux section still to copy. It moves in step with the file position and upload
// address below; onAuxChunkRead updates all three together.
uint32_t s_auxRemaining = 0;
uint32_t s_auxFilePos = 0;
uint32_t s_auxUploadAddr = 0;

void startNextLoad();

// One file from open to close. The object deletes itself, either at once or after its disc handle
// has closed, so a caller must drop its pointer after close().
class ResourceFileImp : public ResourceFile {
public:
    enum CloseAction { CLOSE_SUSPEND = 0, CLOSE_CLOSE = 1 };
    using Step = void (ResourceFileImp::*)(int);

    // The object joins the live list here but the pending list only in queueAndStart. The name is
    // copied, so the caller's string need not outlive the call.
    ResourceFileImp(const char* name, int flags, bent::PackablePool* pool, ResFileAllocator* alloc)
        : permanent_((flags & RESFILE_PERMANENT) != 0),
          streaming_((flags & RESFILE_STREAM_AUX) != 0),
          pool_(pool),
          allocator_(alloc != nullptr ? alloc : &s_defaultAllocator),
          noRange_((flags & RESFILE_NO_RANGE) != 0),
          audioHigh_((flags & RESFILE_AUDIO_HIGH) != 0) {
        queue_.file = this;
        live_.file = this;
        s_liveFiles.pushBack(&live_);
        bent::strlcpy(name_, name, sizeof name_);
    }

    // Memory goes back the way it came: to the allocator without a pool, or to the pool for a
    // movable block. A permanent pool allocation has no block_ and is left to the pool.
    ~ResourceFileImp() override {
        void* data = data_.get();
        if (data != nullptr) {
            if (pool_ == nullptr) {
                allocator_->free(data);
            } else if (block_ != nullptr) {
                pool_->freeMovableBlock(block_);
            }
        }
        // For a movable block, range_ is the block itself, which the pool has just taken back.
        // Only a range made separately in onHeaderRead is deleted here.
        if (range_ != nullptr && range_ != block_) {
            bent::ScopedCurrentHeap none(-2);
            delete range_;
        }
        if (audioBlock_ != nullptr) gamecube::audioMemFree(audioBlock_);
        // Both lists hold pointers into this object, so it must leave them before its memory goes.
        queue_.removeNode();
        live_.removeNode();
    }

    int getStatus() override { return status_; }
    const char* getFilename() override { return name_; }

    // Null until the load has finished, and also while the range is in state 3. The address is
    // worked out on each call because compaction may have moved the block.
    twig::IndexResource* getIndex() override {
        if (status_ != RESFILE_STATUS_LOADED) return nullptr;
        if (range_ != nullptr && range_->state == 3) return nullptr;
        return static_cast<twig::IndexResource*>(index_.get());
    }

    bent::MonitoredMemoryRange* getMonitoredMemoryRange() override { return range_; }

    // The offset counts from the start of the aux section: with the section at 0x8000, offset
    // 0x800 reads at 0x8800. This needs the handle that a streamed file keeps open after loading.
    // Without it, or with a negative offset, the callback gets -1 before this method returns.
    void readAuxData(int offset, void* dst, int size, bent::disk::Callback* cb) override {
        if (handle_ < 0 || offset < 0) {
            (*cb)(-1);
            return;
        }
        bent::disk::read(handle_, static_cast<int>(auxFileOffset_) + offset, dst, size, cb);
    }

    void getResourceUsage(ResourceUsageInfo* info) override;

    void suspend() override { internalClose(CLOSE_SUSPEND); }
    bool resume() override;
    void close() override { internalClose(CLOSE_CLOSE); }

    void queueAndStart();
    void waitSynchronously();
    void start();

    // Steps of the load chain, run from the disc callbacks.
    [[noreturn]] void fatalError(const char* message) {
        // The checks in the load chain rely on this not returning, so none of them has a path for
        // carrying on afterwards.
        bent::die("load of \"%s\" failed: %s\n", name_, message);
    }

    void onOpened(int handle);
    void onHeaderRead(int result);
    void onDataRead(int result);
    void readAuxChunk();
    void onAuxChunkRead(int result);
    void readMetaData();
    void onMetaRead(int result);
    void onLoaded(int result);
    void onCancel();
    void internalClose(CloseAction action);
    void checkHeader();
    void validateRecords();
    void validateResources();
    // Takes an unused int so that it fits Step and can run as the result of a disc close.
    void destroyAfterCloseStep(int) { delete this; }
    bool abandoned() const { return abandoned_; }
    bool suspended() const { return suspended_; }
    // Used by resetLoader. The flag must be set before the close, because the callbacks that run
    // during it test the flag, and the object must live until the close returns.
    void abandon() {
        // The close below ends this file's queued reads; their steps must
        // not run.
        abandoned_ = true;
        if (handle_ >= 0) {
            struct Ignore : bent::disk::Callback {
                void operator()(int) override {}
            } ignore;
            bent::disk::close(handle_, &ignore);
            handle_ = -1;
        }
        delete this;
    }

private:
    // Wraps the step in an RFLoadCallback, so a pending cancel is noticed between any two reads of
    // the chain.
    void issueRead(int offset, void* dst, int length, Step step);

    QueueNode queue_;
    QueueNode live_;
    char name_[260];
    bool permanent_;
    bool streaming_;
    // Starts as loading even while the file is merely queued; waitSynchronously polls it until a
    // step changes it.
    int status_ = RESFILE_STATUS_LOADING;
    bent::PackablePool* pool_;
    // Set only for movable pool memory. Null means the data area came from the allocator or from a
    // permanent pool allocation and stays where it is.
    bent::PackablePool::Block* block_ = nullptr;
    // Either the same object as block_, a separate range owned by this file, or null when
    // RESFILE_NO_RANGE was given.
    bent::MonitoredMemoryRange* range_ = nullptr;
    // The rounded size of data plus metadata. A reload must arrive at the same figure, since it
    // reuses the area.
    uint32_t dataAreaSize_ = 0;
    RelocPtr data_, index_, meta_;
    gamecube::AudioMemoryBlock* audioBlock_ = nullptr;
    uint32_t audioSize_ = 0;
    // Filled in only for streamed files, where readAuxData adds it to the caller's offset.
    uint32_t auxFileOffset_ = 0;
    // Negative when no disc file is open. The closing code clears it before it asks for the close,
    // so a handle is not closed twice.
    int handle_ = -1;
    ResFileAllocator* allocator_;
    bool suspended_ = false;
    bool noRange_;
    bool audioHigh_;
    // True while resume() reloads into the memory kept from the first load; the steps then skip
    // audio allocation, range activation, version checks and load hooks.
    bool resuming_ = false;
    // Loaded at least once: a reload keeps its data area, range and audio.
    bool loadedOnce_ = false;
    // The open found no file while the drive had no usable disc: a blocking
    // wait shows the disc message and opens again once the drive is ready.
    bool awaitingDisc_ = false;
    bool abandoned_ = false;
    // Zero if the length could not be read. checkHeader then stops the load, because metadata of
    // at least 8 bytes cannot fit.
    uint32_t fileLength_ = 0;
};

// Runs one step of a load with the result of a disc request, then frees
// itself. A pending cancel request runs the cancel step instead.
struct RFLoadCallback final : bent::disk::Callback {
    RFLoadCallback(ResourceFileImp* f, ResourceFileImp::Step s) : file(f), step(s) {}
    void operator()(int result) override;
    ResourceFileImp* file;
    ResourceFileImp::Step step;
};

// A step that runs whatever the cancel request says (open, and closes
// outside a load).
struct RFCallback final : bent::disk::Callback {
    RFCallback(ResourceFileImp* f, ResourceFileImp::Step s) : file(f), step(s) {}
    void operator()(int result) override;
    ResourceFileImp* file;
    ResourceFileImp::Step step;
};

// A new callback is made for each request and frees itself when it runs, so the caller keeps no
// pointer to it.
template <class T>
T* makeCallback(ResourceFileImp* f, ResourceFileImp::Step s) {
    bent::ScopedCurrentHeap none(-2);
    return new T(f, s);
}

template <class T>
void freeCallback(T* cb) {
    bent::ScopedCurrentHeap none(-2);
    delete cb;
}

}  // namespace

namespace {

// The members are copied to locals first because freeCallback destroys this object. The file's own
// test for abandonment comes before the cancel flag, so an abandoned file does not use up a
// request.
void RFLoadCallback::operator()(int result) {
    ResourceFileImp* f = file;
    ResourceFileImp::Step s = step;
    freeCallback(this);
    if (f->abandoned()) return;
    // Cleared before onCancel, which starts the next load; a flag left standing would cancel that
    // one too.
    if (s_cancelLoad) {
        s_cancelLoad = false;
        f->onCancel();
        return;
    }
    (f->*s)(result);
}

// Leaves s_cancelLoad alone. onOpened has to store its new handle before it honours a cancel, and
// the closing step must delete the file in any case.
void RFCallback::operator()(int result) {
    ResourceFileImp* f = file;
    ResourceFileImp::Step s = step;
    freeCallback(this);
    if (f->abandoned()) return;
    (f->*s)(result);
}

// Each load ends here, whether it succeeded, failed to open or was cancelled. Leaving out the call
// would stall the files still queued.
void startNextLoad() {
    s_activeLoad = nullptr;
    if (!s_pendingLoads.empty()) {
        QueueNode* node = s_pendingLoads.front();
        bent::CircularList<QueueNode>::remove(node);
        s_activeLoad = node->file;
        s_activeLoad->start();
        return;
    }
    // Kept while files are pending, so a run of loads with aux data shares one allocation.
    if (s_auxDataBuffer != nullptr) {
        bent::bent_aligned_free(s_auxDataBuffer);
        s_auxDataBuffer = nullptr;
    }
}

}  // namespace

// --- the load chain -------------------------------------------------------

void ResourceFileImp::queueAndStart() {
    // With another load active the file just waits; startNextLoad reaches it in its turn.
    s_pendingLoads.pushBack(&queue_);
    if (s_activeLoad == nullptr) startNextLoad();
}

// Also called again by waitSynchronously when an earlier open found no usable disc.
void ResourceFileImp::start() {
    bent::disk::open(name_, makeCallback<RFCallback>(this, &ResourceFileImp::onOpened));
}

void ResourceFileImp::issueRead(int offset, void* dst, int length, Step step) {
    bent::disk::read(handle_, offset, dst, length, makeCallback<RFLoadCallback>(this, step));
}

// A failed open has two outcomes. If the drive is not ready, the status stays loading and the file
// stays active until waitSynchronously retries. If the drive is ready, the file really is missing,
// so it is marked failed and the queue moves on.
void ResourceFileImp::onOpened(int handle) {
    if (handle < 0) {
        if (bent::disk::getStatus() != bent::disk::DRIVE_READY) {
            awaitingDisc_ = true;
            return;
        }
        status_ = RESFILE_STATUS_FAILED;
        startNextLoad();
        return;
    }
    handle_ = handle;
    // Tested after handle_ is stored, so that onCancel can close the file just opened.
    if (s_cancelLoad) {
        s_cancelLoad = false;
        onCancel();
        return;
    }
    // Lives on the stack and is read right after getLength, which must therefore have run the
    // callback by the time it returns.
    struct LengthCallback : bent::disk::Callback {
        void operator()(int result) override { length = result; }
        int length = 0;
    } length;
    bent::disk::getLength(handle_, &length);
    fileLength_ = length.length > 0 ? static_cast<uint32_t>(length.length) : 0;
    issueRead(0, s_headerBuffer, twig::ResourceFileHeader::kSize, &ResourceFileImp::onHeaderRead);
}

// Checks the header before its sizes drive an allocation or a read.
void ResourceFileImp::checkHeader() {
    const twig::ResourceFileHeader* h = s_fileHeader;
    if (!h->magicOK()) bent::die("Resource file \"%s\" appears to be corrupted", name_);
    if (h->majorVersion() != 7 || h->minorVersion() != 0)
        bent::die("Mismatched resource file version in \"%s\", expected %d.%d but found %d.%d",
                  name_, 7, 0, h->majorVersion(), h->minorVersion());
    // Testing for less than 3 keeps the index inside the name table; larger numbers are reported
    // as they are.
    if (h->platform() != 3) {
        if (h->platform() < 3)
            bent::die("Resource file \"%s\" is for the %s, but this is a %s", name_,
                      kPlatformNames[h->platform()], kPlatformNames[3]);
        bent::die("Resource file \"%s\" is for a bogus architecture (%d)", name_, h->platform());
    }
    if (h->typeCount() > twig::ResourceFileHeader::kMaxTypes) fatalError("bad type table");
    if (h->metaSize() < 8) fatalError("bad meta data size");
    // A section cut short by the file's end fails as its read would, before
    // its size drives an allocation.
    auto within = [this](uint64_t offset, uint64_t size) { return offset + size <= fileLength_; };
    // The sums are made in 64 bits: offset 0xFFFFF000 with size 0x2000 gives 0x100001000 and
    // fails, where a 32-bit sum would wrap to 0x1000 and might pass.
    if (!within(h->dataOffset(), h->dataSize()))
        fatalError("premature EOF while reading resources");
    // The aux section of a streamed file is left out because the load does not read it.
    if (!streaming_ && h->auxSize() != 0 && !within(h->auxOffset(), h->auxSize()))
        fatalError("premature EOF while reading aux data");
    if (!within(h->metaOffset(), h->metaSize()))
        fatalError("premature EOF while reading meta data");
    // At least 8 bytes of the index must fit in the data. With a data size of 0x1000, offset 0xFF8
    // passes and 0xFFC does not.
    if (static_cast<uint64_t>(h->indexOffset()) + 8 > h->dataSize())
        fatalError("index resource outside the data section");
    // The data area must stay addressable by 32-bit sizes.
    if (alignUp64(h->dataSize(), 32) + alignUp64(h->metaSize(), kSector) > 0x7FFFFFFFu)
        fatalError("couldn't allocate data area");
}

// Sizes the data area as the data rounded to 32 plus the metadata rounded to whole sectors. For
// 5000 bytes of data and 300 of metadata that is 5024 + 2048 = 7072 bytes, with the metadata
// starting at 5024.
void ResourceFileImp::onHeaderRead(int result) {
    if (result < static_cast<int>(twig::ResourceFileHeader::kSize))
        fatalError("premature EOF while reading header");
    checkHeader();
    const twig::ResourceFileHeader* h = s_fileHeader;
    const uint32_t dataSize = h->dataSize();
    const uint32_t metaSize = h->metaSize();
    const uint32_t areaSize = alignUp(dataSize, 32) + alignUp(metaSize, kSector);

    void* data = data_.get();
    // A reload arrives with its old area and reuses it. If the file's rounded size has changed
    // since, the load stops, since the area is not reallocated.
    if (data == nullptr || dataAreaSize_ != areaSize) {
        if (data != nullptr) fatalError("couldn't allocate data area");
        if (pool_ == nullptr) {
            data = allocator_->allocate(32, areaSize);
        } else if (permanent_) {
            data = pool_->allocPermanent(static_cast<int>(areaSize));
        } else {
            block_ = pool_->allocMovableBlock(static_cast<int>(areaSize));
            data = block_ != nullptr ? block_->start : nullptr;
        }
        if (data == nullptr) fatalError("couldn't allocate data area");
        dataAreaSize_ = areaSize;
    }
    // A reload keeps the audio block it has, and a streamed file leaves its aux data on disc.
    if (!resuming_ && !streaming_ && h->auxSize() != 0) {
        audioBlock_ = gamecube::audioMemAlloc(h->auxSize(), audioHigh_);
        if (audioBlock_ == nullptr) fatalError("couldn't allocate audio memory");
        audioSize_ = h->auxSize();
    }
    // A movable block serves as its own range; other memory gets a separate object that the
    // destructor deletes.
    if (!noRange_ && range_ == nullptr) {
        if (block_ != nullptr) {
            range_ = block_;
        } else {
            bent::ScopedCurrentHeap none(-2);
            range_ = new bent::MonitoredMemoryRange(data, static_cast<int>(areaSize));
        }
    }
    // Index and metadata are stored relative to the same block as the data, so all three follow
    // when it moves.
    data_.set(block_, data);
    index_.set(block_, static_cast<char*>(data) + h->indexOffset());
    meta_.set(block_, static_cast<char*>(data) + alignUp(dataSize, 32));
    // The length is rounded to sectors and may run into the metadata's place: 5000 bytes are read
    // as 6144, past the metadata start at 5024. It still fits, as the metadata takes at least one
    // sector, but the metadata must be read after the data or it would be overwritten.
    issueRead(static_cast<int>(h->dataOffset()), data, static_cast<int>(alignUp(dataSize, kSector)),
              &ResourceFileImp::onDataRead);
}

// The request was rounded up, and the file may end inside the last sector, so only the section's
// real size is required of the result.
void ResourceFileImp::onDataRead(int result) {
    if (result < static_cast<int>(s_fileHeader->dataSize()))
        fatalError("premature EOF while reading resources");
    if (!streaming_ && s_fileHeader->auxSize() != 0) {
        if (s_auxDataBuffer == nullptr) {
            bent::ScopedCurrentHeap none(-2);
            s_auxDataBuffer = static_cast<uint8_t*>(
                bent::bent_aligned_malloc(32, kAuxStagingSize, -2, __FILE__, __LINE__));
            if (s_auxDataBuffer == nullptr) fatalError("couldn't allocate aux data staging area");
        }
        s_auxRemaining = s_fileHeader->auxSize();
        s_auxFilePos = s_fileHeader->auxOffset();
        // On a reload this is the audio block from the first load, so the aux data returns to the
        // same address.
        s_auxUploadAddr = audioBlock_ != nullptr ? audioBlock_->address : 0;
        readAuxChunk();
        return;
    }
    readMetaData();
}

// Splits the section into staging-sized pieces. An aux section of 150000 bytes is read as 65536,
// 65536 and 18928 bytes, the last one rounded up to 20480.
void ResourceFileImp::readAuxChunk() {
    uint32_t chunk = std::min(s_auxRemaining, kAuxStagingSize);
    issueRead(static_cast<int>(s_auxFilePos), s_auxDataBuffer,
              static_cast<int>(alignUp(chunk, kSector)), &ResourceFileImp::onAuxChunkRead);
}

// Works out the same chunk size as readAuxChunk did, which holds because s_auxRemaining has not
// changed in between.
void ResourceFileImp::onAuxChunkRead(int result) {
    uint32_t chunk = std::min(s_auxRemaining, kAuxStagingSize);
    if (result < static_cast<int>(chunk)) fatalError("premature EOF while reading aux data");
    gamecube::audioMemUpload(s_auxUploadAddr, s_auxDataBuffer,
                             static_cast<int>(alignUp(chunk, 32)));
    // The last read can return padding beyond the section. With 18928 bytes left and 20480 read,
    // 18928 are counted, so the remainder lands on zero instead of wrapping round.
    uint32_t n = std::min(static_cast<uint32_t>(result), s_auxRemaining);
    s_auxRemaining -= n;
    s_auxFilePos += n;
    s_auxUploadAddr += n;
    if (s_auxRemaining > 0) {
        readAuxChunk();
        return;
    }
    readMetaData();
}

// onHeaderRead reserved whole sectors for the metadata, so the rounded length stays inside the
// data area.
void ResourceFileImp::readMetaData() {
    issueRead(static_cast<int>(s_fileHeader->metaOffset()), meta_.get(),
              static_cast<int>(alignUp(s_fileHeader->metaSize(), kSector)),
              &ResourceFileImp::onMetaRead);
}

// An ordinary file is closed first and onLoaded runs when the close completes. A streamed file
// keeps its handle for readAuxData and goes on at once.
void ResourceFileImp::onMetaRead(int result) {
    if (result < static_cast<int>(s_fileHeader->metaSize()))
        fatalError("premature EOF while reading meta data");
    if (!streaming_) {
        int handle = handle_;
        // Cleared before the close because a cancel may run onCancel in place of onLoaded; it then
        // finds no handle and deletes the file directly.
        handle_ = -1;
        bent::disk::close(handle, makeCallback<RFLoadCallback>(this, &ResourceFileImp::onLoaded));
        return;
    }
    auxFileOffset_ = s_fileHeader->auxOffset();
    onLoaded(0);
}

// Every record and fixup slot lies inside its section. Relocation cannot
// change the metadata, so this holds before it runs.
void ResourceFileImp::validateRecords() {
    const twig::ResourceFileHeader* h = s_fileHeader;
    const uint8_t* meta = static_cast<const uint8_t*>(meta_.get());
    const uintptr_t metaStart = reinterpret_cast<uintptr_t>(meta);
    const uint32_t metaSize = h->metaSize();
    // Compares by subtraction so that no sum can wrap. With 100 bytes of metadata and p at offset
    // 90, n = 10 passes and n = 11 fails.
    auto inMeta = [&](const uint8_t* p, uint64_t n) {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return a >= metaStart && a - metaStart <= metaSize && n <= metaSize - (a - metaStart);
    };
    const twig::ResourceFileMetaData* md = twig::ResourceFileMetaData::at(meta);
    uint32_t count = md->count();
    if (count != 0) {
        const uint8_t* records = md->records();
        if (records == nullptr || !inMeta(records, static_cast<uint64_t>(count) *
                                                       twig::ResourceFileMetaData::kRecordSize))
            fatalError("resource records outside the meta data");
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* r = records + twig::ResourceFileMetaData::kRecordSize * i;
            uint32_t loc = twig::ResourceFileMetaData::recordLocation(r);
            uint32_t size = twig::ResourceFileMetaData::recordSize(r);
            uint64_t sectionSize =
                twig::ResourceFileMetaData::recordIsAux(r) ? h->auxSize() : h->dataSize();
            // The low bit of the location is not counted in the position, and the 64-bit sum keeps
            // a large size from wrapping.
            if (static_cast<uint64_t>(loc & ~1u) + size > sectionSize)
                fatalError("resource outside its section");
            int32_t fixups = twig::ResourceFileMetaData::recordFixupCount(r);
            if (fixups < 0) fatalError("bad fixup count");
            if (fixups == 0) continue;
            const uint8_t* words = twig::ResourceFileMetaData::recordFixups(r);
            if (words == nullptr || !inMeta(words, static_cast<uint64_t>(fixups) * 4))
                fatalError("fixups outside the meta data");
            if (twig::ResourceFileMetaData::recordIsAux(r)) continue;  // refused by the fixups
            for (int32_t k = 0; k < fixups; ++k) {
                uint32_t word = bent::loadBE32(words + 4 * k);
                // The mask drops the top bit and the low two bits, which applyAbsoluteFixups reads
                // as kind and target. In a 16-byte resource the word 0x8000000C names slot 12 and
                // just fits; a slot at 16 does not.
                if (static_cast<uint64_t>(word & 0x7FFFFFFCu) + 4 > size)
                    fatalError("fixup outside its resource");
            }
        }
    }
}

// The structures lookups follow: checked after relocation, which may have
// written into them.
void ResourceFileImp::validateResources() {
    const twig::ResourceFileHeader* h = s_fileHeader;
    const uint8_t* data = static_cast<const uint8_t*>(data_.get());
    if (const char* fault = twig::IndexResource::validate(index_.get(), data, h->dataSize()))
        fatalError(fault);
    const twig::ResourceFileMetaData* md = twig::ResourceFileMetaData::at(meta_.get());
    // Lookups reach resources through the index, load hooks and the checks
    // below through the records: every entry with data must name a record
    // of its tag at its place.
    const twig::IndexResource* index = twig::IndexResource::at(index_.get());
    if (index->getCount() != 0) {
        bent::ScopedCurrentHeap none(-2);
        // Each key has the location in its high half and the tag in its low half, so location
        // 0x120 with tag 0x11 becomes 0x0000012000000011. Once sorted, one binary search tests
        // both at the same time.
        std::vector<uint64_t> places;
        places.reserve(md->count());
        for (uint32_t i = 0; i < md->count(); ++i) {
            const uint8_t* r = md->records() + twig::ResourceFileMetaData::kRecordSize * i;
            // Index entries are compared by their distance from the start of the data section, so
            // aux records have no place in this list.
            if (twig::ResourceFileMetaData::recordIsAux(r)) continue;
            places.push_back(uint64_t{twig::ResourceFileMetaData::recordLocation(r)} << 32 |
                             twig::ResourceFileMetaData::recordTag(r));
        }
        std::sort(places.begin(), places.end());
        for (uint32_t i = 0; i < index->getCount(); ++i) {
            const twig::IndexResource::Entry* e = index->getEntry(i);
            const uint8_t* at = static_cast<const uint8_t*>(e->getData());
            // An entry without data names no place and has nothing to match.
            if (at == nullptr) continue;
            uint64_t place = uint64_t{static_cast<uint32_t>(at - data)} << 32 | e->getTag();
            if (!std::binary_search(places.begin(), places.end(), place))
                fatalError("index entry names no resource of its type");
        }
    }
    for (uint32_t i = 0; i < md->count(); ++i) {
        const uint8_t* r = md->records() + twig::ResourceFileMetaData::kRecordSize * i;
        if (twig::ResourceFileMetaData::recordTag(r) != kMetaInfoTag ||
            twig::ResourceFileMetaData::recordIsAux(r))
            continue;
        if (const char* fault = twig::MetaInfoResource::validate(
                data + twig::ResourceFileMetaData::recordLocation(r),
                twig::ResourceFileMetaData::recordSize(r)))
            fatalError(fault);
    }
}

// The order matters. Records are checked before the fixups write through them, and the index and
// meta info are checked after the fixups have put real addresses in them. A check that fails does
// not return.
void ResourceFileImp::onLoaded(int) {
    status_ = RESFILE_STATUS_LOADED;
    validateRecords();
    if (!resuming_) {
        if (range_ != nullptr) range_->activate();
        verifyAndSpecVersions(name_, s_fileHeader);
    }
    applyAbsoluteFixups(s_fileHeader, twig::ResourceFileMetaData::at(meta_.get()), data_.get(),
                        audioBlock_ != nullptr ? audioBlock_->address : 0);
    validateResources();
    loadedOnce_ = true;
    if (!resuming_) {
        const twig::ResourceFileMetaData* md = twig::ResourceFileMetaData::at(meta_.get());
        uint8_t* data = static_cast<uint8_t*>(data_.get());
        // The name is set just for this loop and cleared after it. A reload skips the hooks, so
        // they see a file once however often it is suspended and resumed.
        setNotedFileName(name_);
        for (uint32_t i = 0; i < md->count(); ++i) {
            const uint8_t* r = md->records() + twig::ResourceFileMetaData::kRecordSize * i;
            noteLoad(twig::ResourceFileMetaData::recordTag(r),
                     data + twig::ResourceFileMetaData::recordLocation(r),
                     static_cast<int>(twig::ResourceFileMetaData::recordSize(r)));
        }
        setNotedFileName(nullptr);
    }
    // Comes last because the next load may reuse s_headerBuffer, which the steps above still read.
    startNextLoad();
}

// Deletes the file, after the close if a handle is open. startNextLoad is a free function that
// works on shared state, so calling it is valid even when this object is already gone.
void ResourceFileImp::onCancel() {
    if (handle_ >= 0) {
        int handle = handle_;
        handle_ = -1;
        bent::disk::close(handle,
                          makeCallback<RFCallback>(this, &ResourceFileImp::destroyAfterCloseStep));
    } else {
        delete this;
    }
    startNextLoad();
}

// --- close, suspend, resume -------------------------------------------------

void ResourceFileImp::internalClose(CloseAction action) {
    // The active file cannot be deleted here, as a disc callback still points to it. The request
    // is left for that callback, and the object lives on for a while after this returns.
    if (status_ == RESFILE_STATUS_LOADING) {
        if (s_activeLoad == this) {
            s_cancelLoad = true;
            return;
        }
        // Queued but not started, so no callback refers to it. Once out of the list it can be
        // suspended or deleted like any other file.
        queue_.removeNode();
    } else if (status_ == RESFILE_STATUS_LOADED && action == CLOSE_CLOSE) {
        // The unload hooks need the metadata and resources in place, so they run before the range
        // is unloaded and the object deleted.
        const twig::ResourceFileMetaData* md = twig::ResourceFileMetaData::at(meta_.get());
        uint8_t* data = static_cast<uint8_t*>(data_.get());
        for (uint32_t i = 0; i < md->count(); ++i) {
            const uint8_t* r = md->records() + twig::ResourceFileMetaData::kRecordSize * i;
            noteUnload(twig::ResourceFileMetaData::recordTag(r),
                       data + twig::ResourceFileMetaData::recordLocation(r),
                       static_cast<int>(twig::ResourceFileMetaData::recordSize(r)));
        }
        if (range_ != nullptr) range_->unload(bent::UNLOAD_IMMEDIATE);
    }
    // Keeps the data area, range and audio block, and gives up only the disc handle. No unload
    // hooks run.
    if (action == CLOSE_SUSPEND) {
        if (handle_ >= 0) {
            struct Ignore : bent::disk::Callback {
                void operator()(int) override {}
            } ignore;
            int handle = handle_;
            handle_ = -1;
            bent::disk::close(handle, &ignore);
        }
        suspended_ = true;
        return;
    }
    // The deletion waits for the close to finish, so this can return before the object is gone.
    if (handle_ >= 0) {
        int handle = handle_;
        handle_ = -1;
        bent::disk::close(handle,
                          makeCallback<RFCallback>(this, &ResourceFileImp::destroyAfterCloseStep));
        return;
    }
    delete this;
}

// Blocks until the reload ends. A file that was not suspended just reports whether it is loaded.
// If the reload fails, the file closes itself, so after that false result the caller must not
// touch the object again.
bool ResourceFileImp::resume() {
    if (!suspended_) return status_ == RESFILE_STATUS_LOADED;
    status_ = RESFILE_STATUS_LOADING;
    // A file that never loaded (it failed, or was suspended while queued)
    // keeps nothing to reload into: it loads afresh.
    resuming_ = loadedOnce_;
    queueAndStart();
    waitSynchronously();
    resuming_ = false;
    suspended_ = false;
    if (status_ != RESFILE_STATUS_LOADED) {
        close();
        return false;
    }
    return true;
}

// Polls once per frame while the disc callbacks advance the load. A file that is still queued also
// waits for the loads ahead of it.
void ResourceFileImp::waitSynchronously() {
    callLoadingCallback(true);
    bool errorSeen = false;
    while (status_ == RESFILE_STATUS_LOADING) {
        if (bent::disk::getStatus() != 0) {
            callErrorCallback();
            errorSeen = true;
        } else if (awaitingDisc_) {
            // Cleared before start(), since the new open may set it again. The loop then retests
            // the status without waiting for a frame.
            awaitingDisc_ = false;
            start();
            continue;
        } else {
            callLoadingCallback(true);
        }
        bent::waitForNextFrame();
    }
    callLoadingCallback(false);
    // Reported once at the end, however many frames showed the error.
    if (errorSeen) callErrorRecoveredCallback();
}

// For a suspended file info is left untouched, not cleared, so callers must not read it as that
// file's usage. A loading or failed file gives all zeros.
void ResourceFileImp::getResourceUsage(ResourceUsageInfo* info) {
    if (info == nullptr || suspended_) return;
    info->reset();
    if (status_ != RESFILE_STATUS_LOADED) return;
    info->dataAreaBytes = dataAreaSize_;
    info->audioBytes = audioSize_;
    const twig::ResourceFileMetaData* md = twig::ResourceFileMetaData::at(meta_.get());
    for (uint32_t i = 0; i < md->count(); ++i) {
        const uint8_t* r = md->records() + twig::ResourceFileMetaData::kRecordSize * i;
        uint32_t size = twig::ResourceFileMetaData::recordSize(r);
        ResourceUsageInfo::TypeUsageInfo* t =
            info->getType(twig::ResourceFileMetaData::recordTag(r), true);
        if (twig::ResourceFileMetaData::recordIsAux(r)) {
            ++info->auxResourceCount;
            info->auxResourceBytes += size;
            // Null when the type table is full; the resource then counts in the file totals but
            // under no type.
            if (t != nullptr) {
                ++t->auxCount;
                t->auxBytes += size;
            }
        } else {
            ++info->dataResourceCount;
            info->dataResourceBytes += size;
            if (t != nullptr) {
                ++t->dataCount;
                t->dataBytes += size;
            }
        }
    }
}

// --- statics ----------------------------------------------------------------

ResourceFile::~ResourceFile() {}

// Used by open() when the caller passes no pool. While it is set, such files ignore their
// allocator.
bent::PackablePool* ResourceFile::allocationPool = nullptr;

// A file that cannot be opened still yields an object, with a failed status, so callers must test
// getStatus(). The allocator is used only when there is neither a pool argument nor an
// allocationPool.
ResourceFile* ResourceFile::open(const char* name, int flags, bool synchronous,
                                 bent::PackablePool* pool, ResFileAllocator* allocator) {
    ResourceFileImp* file;
    {
        bent::ScopedCurrentHeap none(-2);
        file = new ResourceFileImp(name, flags, pool != nullptr ? pool : allocationPool, allocator);
    }
    file->queueAndStart();
    if (synchronous) file->waitSynchronously();
    return file;
}

// The first file to bring an unknown type declares its version and alignment, and later files must
// agree. If one file declares version 3, a later file with version 4 stops with "expected 3 but
// found 4".
void ResourceFile::verifyAndSpecVersions(const char* name, const twig::ResourceFileHeader* h) {
    if (!h->magicOK()) bent::die("Resource file \"%s\" appears to be corrupted", name);
    if (h->majorVersion() != 7 || h->minorVersion() != 0)
        bent::die("Mismatched resource file version in \"%s\", expected %d.%d but found %d.%d",
                  name, 7, 0, h->majorVersion(), h->minorVersion());
    if (h->platform() != 3) {
        if (h->platform() < 3)
            bent::die("Resource file \"%s\" is for the %s, but this is a %s", name,
                      kPlatformNames[h->platform()], kPlatformNames[3]);
        bent::die("Resource file \"%s\" is for a bogus architecture (%d)", name, h->platform());
    }
    uint32_t count = std::min<uint32_t>(h->typeCount(), twig::ResourceFileHeader::kMaxTypes);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag = h->typeTag(i);
        if (tag == kLuaTag) continue;
        int version = static_cast<int>(h->typeVersion(i));
        int alignment = static_cast<int>(h->typeAlignment(i));
        // The tag's bytes from high to low, with a closing zero, so that it prints as text.
        char t[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                     static_cast<char>(tag >> 8), static_cast<char>(tag), 0};
        if (twig::ResourceTypeInfo* info = twig::ResourceTypeInfo::findz(tag)) {
            if (info->version != version)
                bent::die(
                    "Mismatched resource versions for '%.4s' in \"%s\": expected %d but "
                    "found %d",
                    t, name, info->version, version);
            if (info->alignment != alignment)
                bent::die(
                    "Mismatched resource alignments for '%.4s' in \"%s\": expected %d but "
                    "found %d",
                    t, name, info->alignment, alignment);
        } else {
            twig::ResourceTypeInfo::declare(tag, version, alignment);
        }
    }
}

// In a fixup word the top bit marks an absolute fixup, the low two bits pick the target (1 is aux,
// 3 is refused, the rest mean data) and the other bits give the slot's offset in the resource.
// Word 0x80000010 in a resource at 0x100 names the slot at data + 0x110; if that holds 0x40 and
// the data lies at 0x80300000, it becomes 0x80300040. Run it once per read, since it replaces
// offsets with addresses.
void ResourceFile::applyAbsoluteFixups(const twig::ResourceFileHeader* header,
                                       const twig::ResourceFileMetaData* meta, void* data,
                                       unsigned int auxAddress) {
    const uint32_t dataSize = header->dataSize();
    const uint32_t auxSize = header->auxSize();
    uint8_t* base = static_cast<uint8_t*>(data);
    const uintptr_t dataAddress = reinterpret_cast<uintptr_t>(data);
    for (uint32_t i = 0; i < meta->count(); ++i) {
        const uint8_t* r = meta->records() + twig::ResourceFileMetaData::kRecordSize * i;
        int32_t count = twig::ResourceFileMetaData::recordFixupCount(r);
        if (count <= 0) continue;
        if (twig::ResourceFileMetaData::recordIsAux(r))
            bent::die("Can't resolve fixups in the auxilary resource section.");
        const uint8_t* words = twig::ResourceFileMetaData::recordFixups(r);
        uint8_t* res = base + twig::ResourceFileMetaData::recordLocation(r);
        for (int32_t k = 0; k < count; ++k) {
            uint32_t word = bent::loadBE32(words + 4 * k);
            // Slots lie far apart in a large file: fetch ahead to overlap
            // the cache misses.
            constexpr int32_t kAhead = 16;
            // The test keeps the look-ahead inside the list of words. The second argument asks for
            // the cache line with a write in mind.
            if (k + kAhead < count)
                __builtin_prefetch(res + (bent::loadBE32(words + 4 * (k + kAhead)) & 0x7FFFFFFCu),
                                   1);
            uint8_t* slot = res + (word & 0x7FFFFFFCu);
            uint32_t target = word & 3u;
            if ((word & 0x80000000u) != 0) {
                if (target == 3) bent::die("Can't handle extern fixups yet.");
                uint64_t value = bent::loadBE32(slot);
                // The slot holds an offset into its target section.
                if (value >= (target == 1 ? auxSize : dataSize))
                    bent::die("Absolute fixup points outside its section.");
                value += target == 1 ? auxAddress : dataAddress;
                // Absolute slots hold 32-bit addresses.
                if (value > 0xFFFFFFFFu) bent::die("Absolute fixup does not fit in 32 bits.");
                bent::storeBE32(slot, static_cast<uint32_t>(value));
            } else {
                // A relative fixup needs no change to its slot; only unsupported targets are
                // refused.
                if (target == 1)
                    bent::die("Can't handle relative fixups into the auxiliary section.");
                if (target == 3) bent::die("Can't handle extern fixups yet.");
            }
        }
    }
}

// Deletes the queued files and the active one, so pointers to them held elsewhere become invalid.
// Files that have finished loading are not affected.
void ResourceFile::resetLoader() {
    while (!s_pendingLoads.empty()) {
        QueueNode* node = s_pendingLoads.front();
        bent::CircularList<QueueNode>::remove(node);
        node->file->abandon();
    }
    if (s_activeLoad != nullptr) s_activeLoad->abandon();
    s_activeLoad = nullptr;
    s_cancelLoad = false;
    setNotedFileName(nullptr);
    // Freed after the active load is abandoned, because a read into this buffer may have been
    // under way until its handle was closed.
    if (s_auxDataBuffer != nullptr) {
        bent::bent_aligned_free(s_auxDataBuffer);
        s_auxDataBuffer = nullptr;
    }
}

void ResourceFile::setAllocationPool(bent::PackablePool* pool) { allocationPool = pool; }

void ResourceFile::createAllocationPool(int size, int blocks) {
    allocationPool = bent::PackablePool::make(size, blocks);
}

// Files with movable blocks in the pool must be closed first, as their destructor gives the block
// back through the pool.
void ResourceFile::destroyAllocationPool() {
    delete allocationPool;
    allocationPool = nullptr;
}

// Blocks may move, so addresses taken earlier from getIndex() must be fetched again.
void ResourceFile::compactAllocationPool() {
    if (allocationPool != nullptr) allocationPool->compactMovableBlocks();
}

// Returns at once for a file that is loaded or failed; the caller tests which it is.
void ResourceFile::waitForLoad(ResourceFile* file) {
    auto* f = static_cast<ResourceFileImp*>(file);
    if (f->getStatus() == RESFILE_STATUS_LOADING) f->waitSynchronously();
}

namespace {

void reportUsage(const char* lead, const ResourceUsageInfo& u) {
    OSReport(
        "%sdata area %u bytes, audio %u bytes, %u data resources (%u bytes), %u aux "
        "resources (%u bytes)\n",
        lead, u.dataAreaBytes, u.audioBytes, u.dataResourceCount, u.dataResourceBytes,
        u.auxResourceCount, u.auxResourceBytes);
}

}  // namespace

// The usage of every file, then the totals by type, to the debug output.
void ResourceFile::dumpStats() {
    // Indexed by getStatus(), so the order must follow the values of the RESFILE_STATUS constants.
    static const char* const kStatus[] = {"loading", "failed", "loaded"};
    ResourceUsageInfo total, one;
    total.reset();
    OSReport("resource files: %d\n", s_liveFiles.size());
    for (QueueNode* node : s_liveFiles) {
        ResourceFileImp* f = node->file;
        // Must be skipped: getResourceUsage would leave one as the previous file filled it, and
        // the merge would count those numbers twice.
        if (f->suspended()) {
            OSReport("  \"%s\": suspended\n", f->getFilename());
            continue;
        }
        f->getResourceUsage(&one);
        char lead[300];
        std::snprintf(lead, sizeof lead, "  \"%s\": %s, ", f->getFilename(),
                      kStatus[f->getStatus()]);
        reportUsage(lead, one);
        total.merge(one);
    }
    reportUsage("total: ", total);
    for (uint32_t i = 0; i < total.typeCount; ++i) {
        const ResourceUsageInfo::TypeUsageInfo& t = total.types[i];
        OSReport("  '%c%c%c%c': %u data (%u bytes), %u aux (%u bytes)\n",
                 static_cast<char>(t.tag >> 24), static_cast<char>(t.tag >> 16),
                 static_cast<char>(t.tag >> 8), static_cast<char>(t.tag), t.dataCount, t.dataBytes,
                 t.auxCount, t.auxBytes);
    }
}

void ResourceFile::convertPathsToISO9660(bool on) {
    bent::g_convertNativePathsToISO9660 = on ? 1 : 0;
}

// One callback of each kind is kept; a new one replaces the old, and null turns it off.
void registerSynchronousLoadingCallback(void (*callback)(bool)) { s_loadingCallback = callback; }
void registerSynchronousErrorCallback(void (*callback)()) { s_errorCallback = callback; }
void registerSynchronousErrorRecoveredCallback(void (*callback)()) {
    s_errorRecoveredCallback = callback;
}

// --- usage statistics -------------------------------------------------------

void ResourceUsageInfo::reset() { std::memset(this, 0, sizeof *this); }

// The table stays sorted by tag, and a failed search ends with low at the place to insert. With
// tags 10, 20 and 40, a search for 30 stops at 2, so 40 moves to slot 3 and 30 takes slot 2. The
// returned pointer holds only until a later insertion shifts the entries.
ResourceUsageInfo::TypeUsageInfo* ResourceUsageInfo::getType(uint32_t tag, bool create) {
    uint32_t low = 0, high = typeCount;
    while (low < high) {
        uint32_t middle = (low + high) / 2;
        if (types[middle].tag == tag) return &types[middle];
        if (types[middle].tag < tag)
            low = middle + 1;
        else
            high = middle;
    }
    // Statistics of tags beyond the table are left out.
    if (!create || typeCount >= static_cast<uint32_t>(kMaxTypes)) return nullptr;
    std::memmove(&types[low + 1], &types[low], (typeCount - low) * sizeof(TypeUsageInfo));
    types[low] = TypeUsageInfo{tag, 0, 0, 0, 0};
    ++typeCount;
    return &types[low];
}

// Types that no longer fit in this table are dropped from the breakdown, yet their resources stay
// in the totals added above.
void ResourceUsageInfo::merge(const ResourceUsageInfo& other) {
    dataAreaBytes += other.dataAreaBytes;
    audioBytes += other.audioBytes;
    dataResourceCount += other.dataResourceCount;
    dataResourceBytes += other.dataResourceBytes;
    auxResourceCount += other.auxResourceCount;
    auxResourceBytes += other.auxResourceBytes;
    for (uint32_t i = 0; i < other.typeCount; ++i) {
        const TypeUsageInfo& o = other.types[i];
        if (TypeUsageInfo* t = getType(o.tag, true)) {
            t->dataCount += o.dataCount;
            t->dataBytes += o.dataBytes;
            t->auxCount += o.auxCount;
            t->auxBytes += o.auxBytes;
        }
    }
}

}  // namespace mud
