/*
 * Runs memory card operations one at a time on a worker thread. A public call waits until the
 * previous operation has ended, fills the static object for its kind of operation and hands it
 * over through queue(). The worker calls run(), which for operations other than the probe mounts
 * the card, checks it where needed, does the specific step and unmounts again. The outcome comes
 * back through an atomic result that the game polls, while other output is written through the
 * caller's pointers. Card activity is bracketed by host::cardClientBegin and cardClientEnd, which
 * must stay paired across both threads.
 */
#include "elem/mud/gamecube/MemoryCard.h"

#include <cstdio>
#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/MD5.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/gamecube/MemoryCardFile.h"
#include "platform/card/CARD.h"
#include "platform/os/OS.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSThread.h"

namespace mud {
namespace mc {

namespace {

// The last byte is never copied to, so a source of 40 characters is cut to 31 and still ends in
// NUL. A null source gives an empty string. Clearing first matters because the operation objects
// are reused and would otherwise keep the tail of an earlier name.
void copyName(char (&dst)[NAME_LENGTH], const char* src) {
    std::memset(dst, 0, NAME_LENGTH);
    if (src != nullptr) std::strncpy(dst, src, NAME_LENGTH - 1);
}

// The game thread fills an operation's fields before queue(), and the worker then runs it without
// holding the mutex. From then until the result is final the fields belong to the worker.
class Operation {
public:
    virtual ~Operation() = default;
    virtual Result run() = 0;
    SlotIdentifier slot = 0;
};

// The mutex guards pending. Result and progress are atomic because the game thread polls them
// without the lock. They start as done and 1.0, so the first waitIdle() returns at once.
struct Worker {
    bool initialised = false;
    OSMutex mutex;
    OSCond operationAvailable;
    OSSemaphore retry;
    OSAlarm alarm;
    OSThread thread;
    Operation* pending = nullptr;
    std::atomic<int> result{RESULT_DONE};
    std::atomic<float> progress{1.0f};
    // The card library works in this area for as long as a card is mounted. One area is enough
    // because each operation unmounts before the next one starts.
    alignas(32) uint8_t workArea[CARD_WORKAREA_SIZE];
    uint8_t stack[4096];
};

// Never destroyed: the thread lives as long as the program.
Worker& worker() {
    static Worker* w = new Worker;
    return *w;
}

// Nothing is done on removal here: a card pulled out shows up as CARD_RESULT_NOCARD from a later
// card call, and the operation turns that into its result.
void detached(int32_t, int32_t) {}

// The alarm runs on the retrace: it announces the worker's next card call
// before waking it, so the retrace waits for that call.
void retryAlarm(OSAlarm*, void*) {
    host::cardClientBegin();
    OSSignalSemaphore(&worker().retry);
}

// Works without mounting, so it can report on an empty slot or a foreign device. The status is
// written only together with RESULT_DONE; on RESULT_OTHER_ERROR the caller's variable keeps its
// old value.
class ProbeSlot : public Operation {
public:
    Result run() override {
        for (;;) {
            int32_t mem = 0, sector = 0;
            int32_t r = CARDProbeEx(slot, &mem, &sector);
            // A busy slot is asked again after 16 ms, about one frame. While the worker sleeps it
            // must not count as a card client, so it ends its turn here and retryAlarm begins a
            // new one just before the wake-up. That keeps begin and end balanced however many
            // retries there are.
            if (r == CARD_RESULT_BUSY) {
                Worker& w = worker();
                OSSetAlarm(&w.alarm, OSSecondsToTicks(0.016), retryAlarm);
                host::cardClientEnd();
                OSWaitSemaphore(&w.retry);
                continue;
            }
            // A card whose sectors differ from CARD_SECTOR_SIZE is reported as another device,
            // even though the probe itself succeeded.
            switch (r) {
                case CARD_RESULT_READY:
                    *status = sector == CARD_SECTOR_SIZE ? SLOT_MEMORY_CARD : SLOT_OTHER_DEVICE;
                    return RESULT_DONE;
                case CARD_RESULT_WRONGDEVICE:
                    *status = SLOT_OTHER_DEVICE;
                    return RESULT_DONE;
                case CARD_RESULT_NOCARD:
                    *status = SLOT_EMPTY;
                    return RESULT_DONE;
                default:
                    return RESULT_OTHER_ERROR;
            }
        }
    }
    SlotStatus* status = nullptr;
};

// Template for operations on a mounted card: subclasses supply afterMount() and need not unmount,
// whatever they return.
class MountOperation : public Operation {
public:
    Result run() override {
        int32_t r = CARDMount(slot, worker().workArea, detached);
        switch (r) {
            case CARD_RESULT_READY:
            // Broken and wrongly encoded cards are let through on purpose: FormatCard must be able
            // to reach them, and CheckOperation gets the same condition again from CARDCheck and
            // reports it precisely.
            case CARD_RESULT_BROKEN:
            case CARD_RESULT_ENCODING:
                break;
            case CARD_RESULT_IOERROR:
                return RESULT_IO_ERROR;
            case CARD_RESULT_NOCARD:
            case CARD_RESULT_WRONGDEVICE:
                return RESULT_NO_CARD;
            default:
                return RESULT_OTHER_ERROR;
        }
        Result result = afterMount();
        // Reached after success and failure alike. WriteFile relies on it to discard a file it
        // left open after a failed write.
        CARDUnmount(slot);
        return result;
    }
    virtual Result afterMount() = 0;
};

// Derives from MountOperation and not CheckOperation, since a check would turn away the very cards
// that need formatting.
class FormatCard : public MountOperation {
public:
    Result afterMount() override {
        int32_t r = CARDFormat(slot);
        if (r == CARD_RESULT_READY) return RESULT_DONE;
        if (r == CARD_RESULT_NOCARD) return RESULT_NO_CARD;
        if (r == CARD_RESULT_IOERROR) return RESULT_IO_ERROR;
        return RESULT_OTHER_ERROR;
    }
};

// Adds the file system check between mounting and the actual work, so afterCheck() runs only on a
// card that CARDCheck found ready.
class CheckOperation : public MountOperation {
public:
    Result afterMount() override {
        switch (CARDCheck(slot)) {
            case CARD_RESULT_READY:
                return afterCheck();
            case CARD_RESULT_IOERROR:
                return RESULT_IO_ERROR;
            case CARD_RESULT_ENCODING:
                return RESULT_WRONG_ENCODING;
            case CARD_RESULT_BROKEN:
                return RESULT_BROKEN_CARD;
            case CARD_RESULT_NOCARD:
                return RESULT_NO_CARD;
            default:
                return RESULT_OTHER_ERROR;
        }
    }
    virtual Result afterCheck() = 0;
};

class FreeSpaceOperation : public CheckOperation {
protected:
    Result freeSpace(int32_t* bytes, int32_t* files) {
        int32_t r = CARDFreeBlocks(slot, bytes, files);
        if (r == CARD_RESULT_READY) return RESULT_DONE;
        return r == CARD_RESULT_NOCARD ? RESULT_NO_CARD : RESULT_OTHER_ERROR;
    }
};

class GetFreeSpace : public FreeSpaceOperation {
public:
    Result afterCheck() override {
        int32_t bytes = 0, files = 0;
        Result r = freeSpace(&bytes, &files);
        // The division drops a partial block: 483328 free bytes are 59 blocks of 8192. On failure
        // the output stays untouched.
        if (r == RESULT_DONE) *blocks = bytes / BLOCK_SIZE;
        return r;
    }
    int* blocks = nullptr;
};

class CheckForSpace : public FreeSpaceOperation {
public:
    Result afterCheck() override {
        int32_t bytes = 0, files = 0;
        Result r = freeSpace(&bytes, &files);
        // Both limits must hold, the bytes and the free directory entries. With 16384 bytes needed
        // for two files, a card with plenty of room but one free entry does not fit them. The sum
        // is kept in 64 bits so that many files cannot wrap it.
        if (r == RESULT_DONE) *fits = needed <= uint64_t(bytes) && count <= files;
        return r;
    }
    uint64_t needed = 0;
    int count = 0;
    bool* fits = nullptr;
};

class EnumFiles : public CheckOperation {
public:
    Result afterCheck() override {
        for (int32_t f = 0; f < CARD_MAX_FILE; ++f) {
            CARDStat stat;
            int32_t r = CARDGetStatus(slot, f, &stat);
            // Directory entries may be empty or belong to another game; both are skipped, and the
            // scan goes on because used entries need not be contiguous. Another error ends the
            // scan, with the names found so far left in the vector.
            if (r == CARD_RESULT_NOFILE || r == CARD_RESULT_NOPERM) continue;
            if (r != CARD_RESULT_READY) return RESULT_OTHER_ERROR;
            if (!matchesPattern(stat.fileName, pattern.text)) continue;
            CardName n;
            std::snprintf(n.text, sizeof n.text, "%s", stat.fileName);
            names->push_back(n);
        }
        return RESULT_DONE;
    }
    CardName pattern;
    std::vector<CardName>* names = nullptr;
};

// Builds a name from the prefix and characters taken from an MD5 digest, then tries to open it: a
// name that cannot be found is free. Up to ten candidates are tried before RESULT_NO_FILE. The
// name is not reserved, so it stays unique only until a file with that name is created.
class PickUniqueName : public CheckOperation {
public:
    Result afterCheck() override {
        for (uint32_t attempt = 0; attempt < 10; ++attempt) {
            // The attempt number goes into the seed as well as the time, so two attempts differ
            // even if the clock has not moved between them.
            uint8_t seed[12];
            bent::storeBE32(seed, attempt);
            const uint64_t t = static_cast<uint64_t>(OSGetTime());
            bent::storeBE32(seed + 4, uint32_t(t >> 32));
            bent::storeBE32(seed + 8, uint32_t(t));
            bent::MD5Digest d;
            bent::calcMD5(seed, sizeof seed, &d);
            CardName c;
            std::snprintf(c.text, sizeof c.text, "%s", prefix.text);
            size_t len = std::strlen(c.text);
            // Fills up to 16 characters but stops at 31 in total. A 4-character prefix gets 16
            // more, a 20-character prefix gets 11, and a 31-character prefix gets none, so its
            // candidates are all the same name. The terminator is there already, as CardName
            // starts zeroed.
            size_t extra = NAME_LENGTH - 1 - len < 16 ? NAME_LENGTH - 1 - len : 16;
            for (size_t i = 0; i < extra; ++i) {
                // The remainder gives codes 32 to 123. The three replacements have codes 124 to
                // 126, outside that range, so they cannot be confused with characters drawn
                // directly. Replacing '*' and '?' also keeps the generated part free of the
                // wildcards of matchesPattern().
                char ch = static_cast<char>(d.bytes[i] % 92 + 32);
                if (ch == '*') ch = '~';
                if (ch == '/') ch = '}';
                if (ch == '?') ch = '|';
                c.text[len + i] = ch;
            }
            CARDFileInfo fi;
            int32_t r = CARDOpen(slot, c.text, &fi);
            if (r == CARD_RESULT_NOFILE) {
                *out = c;
                return RESULT_DONE;
            }
            if (r == CARD_RESULT_READY) {
                CARDClose(&fi);
                continue;
            }
            return r == CARD_RESULT_NOCARD ? RESULT_NO_CARD : RESULT_OTHER_ERROR;
        }
        return RESULT_NO_FILE;
    }
    CardName prefix;
    CardName* out = nullptr;
};

// Reads just the start of the file and checks the header against the file's length. The contents
// and the digest are not verified, so success here does not promise that readFile() will succeed.
class GetFileInfo : public CheckOperation {
public:
    Result afterCheck() override {
        CARDFileInfo fi;
        int32_t r = CARDOpen(slot, name.text, &fi);
        if (r == CARD_RESULT_NOFILE) return RESULT_NO_FILE;
        if (r != CARD_RESULT_READY) return cardResult(r);
        // 512 bytes is the smallest unit CARDRead accepts. The shared buffer may be used because
        // the worker runs one operation at a time.
        r = CARDRead(&fi, ioBuffer(), 512, 0);
        Result result = RESULT_DONE;
        FileHeader h;
        if (r != CARD_RESULT_READY)
            result = cardResult(r);
        else if (parseHeader(ioBuffer(), uint32_t(fi.length), &h) != RESULT_DONE)
            result = RESULT_SIZE_MISMATCH;
        // The file is closed on the error paths too, and the first error wins: a failing close
        // counts only if the reading went well. The caller's info is filled last, so it changes
        // only on RESULT_DONE.
        int32_t c = CARDClose(&fi);
        if (result == RESULT_DONE && c != CARD_RESULT_READY) result = cardResult(c);
        if (result == RESULT_DONE) {
            info->dataLength = static_cast<int>(h.dataLength);
            info->idLength = static_cast<int>(h.idLength);
            std::memcpy(info->title, h.title, NAME_LENGTH);
            std::memcpy(info->comment, h.comment, NAME_LENGTH);
        }
        return result;
    }
    CardName name;
    FileInfo* info = nullptr;
};

uint8_t speedOf(int s) {
    return s == 1 ? CARD_STAT_SPEED_MIDDLE : s == 2 ? CARD_STAT_SPEED_FAST : CARD_STAT_SPEED_SLOW;
}

// Opens the file or creates it, fits the layout to its real size, writes the contents, then sets
// the directory entry and closes. The order matters: the status is set only once the contents are
// complete, and the close comes last because it makes the new contents current.
class WriteFile : public CheckOperation {
public:
    Result afterCheck() override {
        // A working copy, because pictures may be dropped from it below. The layout must be
        // recomputed after each drop, since writeFileContents() takes its offsets and picture
        // counts from it.
        WriteFileData d = data;
        FileLayout l = computeSize(d);
        CARDFileInfo fi;
        int32_t r = CARDOpen(slot, name.text, &fi);
        if (r == CARD_RESULT_NOCARD) return RESULT_NO_CARD;
        if (r == CARD_RESULT_NOFILE) {
            r = CARDCreate(slot, name.text, l.fileLength, &fi);
            switch (r) {
                case CARD_RESULT_READY:
                    break;
                case CARD_RESULT_IOERROR:
                    return RESULT_IO_ERROR;
                case CARD_RESULT_NOCARD:
                    return RESULT_NO_CARD;
                case CARD_RESULT_NOENT:
                case CARD_RESULT_INSSPACE:
                    return RESULT_NO_SPACE;
                default:
                    return RESULT_OTHER_ERROR;
            }
        } else if (r != CARD_RESULT_READY) {
            return RESULT_OTHER_ERROR;
        }
        CARDStat stat;
        // The size on the card decides, not the size asked for, since an existing file keeps its
        // length. A file just created has exactly the computed length and passes the tests below
        // unchanged.
        r = CARDGetStatus(slot, fi.fileNo, &stat);
        if (r != CARD_RESULT_READY) {
            CARDClose(&fi);
            return r == CARD_RESULT_NOCARD ? RESULT_NO_CARD : RESULT_OTHER_ERROR;
        }
        // A file made without the pictures (or with fewer) keeps its size:
        // it is written with what fits rather than refused, so it can still
        // be saved to. Only a file too short for the contents alone is.
        if (stat.length < l.fileLength) {
            d.icon.icon = nullptr;
            l = computeSize(d);
        }
        if (stat.length < l.fileLength) {
            d.icon.banner = nullptr;
            l = computeSize(d);
        }
        if (stat.length < l.fileLength) {
            CARDClose(&fi);
            return RESULT_NO_SPACE;
        }
        const Result written = writeFileContents(&fi, d, l);
        // These addresses must agree with writeFileContents(): the pictures start right after the
        // header, and the two 32-byte strings shown by the card manager, title and comment, lie
        // together at 24 and 56.
        stat.iconAddr = HEADER_SIZE;
        stat.commentAddr = 24;
        stat.bannerFormat = l.banner ? CARD_STAT_BANNER_C8 : CARD_STAT_BANNER_NONE;
        // Cleared first because the setters below change just one frame's bits at a time and the
        // entry may hold values from an earlier save.
        stat.iconFormat = stat.iconSpeed = 0;
        for (int i = 0; i < ICON_FRAMES; ++i) {
            bool on = i < l.iconCount;
            CARDSetIconFormat(&stat, i, on ? CARD_STAT_ICON_C8 : CARD_STAT_ICON_NONE);
            // Frames past the last picture get the END speed, which ends the animation. With three
            // icons, frames 0 to 2 have a real speed and frames 3 to 7 are marked END.
            CARDSetIconSpeed(&stat, i, on ? speedOf(d.icon.speed[i]) : CARD_STAT_SPEED_END);
        }
        stat.animType = d.icon.bounce ? CARD_STAT_ANIM_BOUNCE : CARD_STAT_ANIM_LOOP;
        if (written == RESULT_DONE) {
            r = CARDSetStatus(slot, fi.fileNo, &stat);
            if (r != CARD_RESULT_READY) {
                CARDClose(&fi);
                return r == CARD_RESULT_NOCARD    ? RESULT_NO_CARD
                       : r == CARD_RESULT_IOERROR ? RESULT_IO_ERROR
                                                  : RESULT_OTHER_ERROR;
            }
        }
        // Closing switches the card to the new contents, so a file that was
        // not written whole is never closed: the unmount drops it.
        if (written != RESULT_DONE) return written;
        r = CARDClose(&fi);
        if (r == CARD_RESULT_NOCARD) return RESULT_NO_CARD;
        if (r == CARD_RESULT_INSSPACE) return RESULT_NO_SPACE;
        if (r == CARD_RESULT_IOERROR) return RESULT_IO_ERROR;
        if (r != CARD_RESULT_READY) return RESULT_OTHER_ERROR;
        return written;
    }
    CardName name;
    WriteFileData data;
};

class ReadFile : public CheckOperation {
public:
    Result afterCheck() override {
        CARDFileInfo fi;
        int32_t r = CARDOpen(slot, name.text, &fi);
        switch (r) {
            case CARD_RESULT_READY:
                break;
            case CARD_RESULT_BROKEN:
                return RESULT_IO_ERROR;
            case CARD_RESULT_NOFILE:
                return RESULT_NO_FILE;
            case CARD_RESULT_NOCARD:
                return RESULT_NO_CARD;
            default:
                return RESULT_OTHER_ERROR;
        }
        CARDStat stat;
        r = CARDGetStatus(slot, fi.fileNo, &stat);
        if (r != CARD_RESULT_READY) {
            CARDClose(&fi);
            return r == CARD_RESULT_NOCARD ? RESULT_NO_CARD : RESULT_OTHER_ERROR;
        }
        // The length from the directory bounds the reading. A failure to close replaces the result
        // of the reading, even a successful one, so the buffer counts as valid only if both went
        // well.
        Result result = readFileContents(&fi, stat.length, buffer, length, idOnly);
        r = CARDClose(&fi);
        if (r == CARD_RESULT_NOCARD) return RESULT_NO_CARD;
        if (r != CARD_RESULT_READY) return RESULT_OTHER_ERROR;
        return result;
    }
    CardName name;
    unsigned char* buffer = nullptr;
    int length = 0;
    bool idOnly = false;
};

class DeleteFile : public CheckOperation {
public:
    Result afterCheck() override {
        switch (CARDDelete(slot, name.text)) {
            case CARD_RESULT_NOFILE:
                return RESULT_NO_FILE;
            case CARD_RESULT_IOERROR:
                return RESULT_IO_ERROR;
            case CARD_RESULT_NOCARD:
                return RESULT_NO_CARD;
            case CARD_RESULT_READY:
                return RESULT_DONE;
            default:
                return RESULT_OTHER_ERROR;
        }
    }
    CardName name;
};

// The mutex is held at the top of each round and released while the operation runs. Testing
// pending before waiting means an operation queued before this thread first ran is not missed.
void* workerMain(void*) {
    Worker& w = worker();
    OSLockMutex(&w.mutex);
    for (;;) {
        while (w.pending == nullptr) OSWaitCond(&w.operationAvailable, &w.mutex);
        Operation* op = w.pending;
        OSUnlockMutex(&w.mutex);
        Result r = op->run();
        OSLockMutex(&w.mutex);
        // The result is stored after the operation has written its outputs and pending has been
        // cleared. Seeing a final result therefore tells the game thread that it may read the
        // outputs and refill the operation objects.
        w.pending = nullptr;
        w.progress.store(1.0f);
        w.result.store(r);
        host::cardClientEnd();
    }
    return nullptr;
}

// Starts the card library and the thread on first use. The synchronisation objects must be ready
// before the thread is resumed, as workerMain() locks the mutex at once. The stack is passed by
// its upper end because it grows downwards.
void ensureInit() {
    Worker& w = worker();
    if (w.initialised) return;
    w.initialised = true;
    CARDInit();
    OSInitMutex(&w.mutex);
    OSInitCond(&w.operationAvailable);
    OSInitSemaphore(&w.retry, 0);
    OSCreateAlarm(&w.alarm);
    OSCreateThread(&w.thread, workerMain, nullptr, w.stack + sizeof w.stack, sizeof w.stack, 16, 1);
    OSResumeThread(&w.thread);
}

// One static object for each operation type, reused by later calls. A public function must
// therefore set each field its operation reads, or a value from the previous call would be used.
template <class Op>
Op& instance() {
    static Op op;
    return op;
}

// The operation must not be the one running: callers fill it only after
// waitIdle.
void queue(Operation& op) {
    Worker& w = worker();
    OSLockMutex(&w.mutex);
    w.pending = &op;
    // Set before the worker is woken, so a getResult() right after the call cannot return the
    // previous result. The client begin here is matched by the end in workerMain().
    w.result.store(RESULT_PENDING);
    w.progress.store(0.0f);
    host::cardClientBegin();
    OSSignalCond(&w.operationAvailable);
    OSUnlockMutex(&w.mutex);
}

// Before an operation object is refilled, the one before it has ended.
void waitIdle() {
    ensureInit();
    if (worker().result.load() == RESULT_PENDING) getResultBlocking();
}

}  // namespace

void probeSlot(SlotIdentifier slot, SlotStatus* status) {
    waitIdle();
    ProbeSlot& op = instance<ProbeSlot>();
    op.slot = slot;
    op.status = status;
    queue(op);
}

void formatCard(SlotIdentifier slot) {
    waitIdle();
    FormatCard& op = instance<FormatCard>();
    op.slot = slot;
    queue(op);
}

void getFreeSpace(SlotIdentifier slot, int* blocks) {
    waitIdle();
    GetFreeSpace& op = instance<GetFreeSpace>();
    op.slot = slot;
    op.blocks = blocks;
    queue(op);
}

void checkForSpace(SlotIdentifier slot, int count, const WriteFileData* files, bool* fits) {
    waitIdle();
    CheckForSpace& op = instance<CheckForSpace>();
    op.slot = slot;
    op.needed = 0;
    // Sizes are taken on the calling thread, so the descriptions need not outlive this call. Each
    // file is rounded up to whole blocks by itself, as it will be on the card.
    for (int i = 0; i < count; ++i) op.needed += computeSize(files[i]).fileLength;
    op.count = count;
    op.fits = fits;
    queue(op);
}

void enumFiles(SlotIdentifier slot, const char* pattern, std::vector<CardName>* names) {
    waitIdle();
    EnumFiles& op = instance<EnumFiles>();
    op.slot = slot;
    copyName(op.pattern.text, pattern);
    op.names = names;
    queue(op);
}

void pickUniqueName(SlotIdentifier slot, const char* prefix, CardName* name) {
    waitIdle();
    PickUniqueName& op = instance<PickUniqueName>();
    op.slot = slot;
    copyName(op.prefix.text, prefix);
    op.out = name;
    queue(op);
}

void getFileInfo(SlotIdentifier slot, const char* name, FileInfo* info) {
    waitIdle();
    GetFileInfo& op = instance<GetFileInfo>();
    op.slot = slot;
    copyName(op.name.text, name);
    op.info = info;
    queue(op);
}

void writeFile(SlotIdentifier slot, const char* name, const WriteFileData& data) {
    waitIdle();
    WriteFile& op = instance<WriteFile>();
    op.slot = slot;
    copyName(op.name.text, name);
    op.data = data;
    queue(op);
}

void readFile(SlotIdentifier slot, const char* name, unsigned char* buffer, int length,
              bool idOnly) {
    waitIdle();
    ReadFile& op = instance<ReadFile>();
    op.slot = slot;
    copyName(op.name.text, name);
    op.buffer = buffer;
    op.length = length;
    op.idOnly = idOnly;
    queue(op);
}

void deleteFile(SlotIdentifier slot, const char* name) {
    waitIdle();
    DeleteFile& op = instance<DeleteFile>();
    op.slot = slot;
    copyName(op.name.text, name);
    queue(op);
}

int blocksNeededFor(const WriteFileData& data) {
    // Exact, since computeSize() rounds the length up to whole blocks.
    return static_cast<int>(computeSize(data).fileLength / BLOCK_SIZE);
}

Result getResult(float* progress) {
    Worker& w = worker();
    if (progress != nullptr) *progress = w.progress.load();
    return static_cast<Result>(w.result.load());
}

// Must not be called from an operation: the worker would wait for a result that it stores itself
// only after run() returns.
Result getResultBlocking() {
    while (worker().result.load() == RESULT_PENDING) bent::waitForNextFrame();
    return getResult(nullptr);
}

// The whole name has to match, so "ab" does not match "abc", and an empty pattern matches just an
// empty name. For '*' the rest of the pattern is tried at each position: "*.sav" against "a.sav"
// fails at 'a' and succeeds one character later. Each '*' adds a level of recursion.
bool matchesPattern(const char* name, const char* pattern) {
    for (;;) {
        char p = *pattern;
        if (p == '\0') return *name == '\0';
        if (p == '*') {
            // Shortest run first.
            for (const char* n = name;; ++n) {
                if (matchesPattern(n, pattern + 1)) return true;
                if (*n == '\0') return false;
            }
        }
        if (p == '?') {
            if (*name != '\0') ++name;
            ++pattern;
            continue;
        }
        if (*name != p) return false;
        ++name;
        ++pattern;
    }
}

}  // namespace mc
}  // namespace mud
