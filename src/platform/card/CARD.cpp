/*
 * Emulates the memory card slots on image files in a host folder. A mount loads the image into
 * memory and the file calls work on that copy; a close, a delete or a format writes it back
 * through commit, and an unmount drops what was not committed. The calls after CARDInit go through
 * call(), which runs them at once on the init thread and hands those of other threads to cardPump,
 * at most one for each retrace. One mutex guards the card state and another the hand-over. Script
 * events set the faults that later calls report.
 */
#include "platform/card/CARD.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/BigEndian.h"
#include "platform/os/Host.h"
#include "platform/os/InputScript.h"
#include "platform/os/OS.h"

namespace {

// The image: block 0 the header, block 1 the directory, block 2 the block
// table, blocks 3 and 4 unused, then the user blocks. Big-endian.
constexpr uint32_t kVersion = 1;
constexpr char kMagic[8] = {'T', 'N', 'D', 'R', 'C', 'A', 'R', 'D'};
// Byte offsets into block 0. The serial and the sum take 8 bytes each, so the sum fills bytes 28
// to 35, outside the two blocks it covers: storing it does not change it.
constexpr size_t kHdrVersion = 8, kHdrBlocks = 12, kHdrEncoding = 16, kHdrSerial = 20, kHdrSum = 28;
constexpr size_t kDirBlock = 1, kBatBlock = 2;
constexpr size_t kEntrySize = 64;
// Byte offsets into a directory entry. The name runs from 8 to 39, kEntCount counts blocks and not
// bytes, and a nonzero byte at 60 marks the entry as taken.
constexpr size_t kEntGame = 0, kEntCompany = 4, kEntBanner = 6, kEntAnim = 7, kEntName = 8,
                 kEntTime = 40, kEntIconAddr = 44, kEntIconFormat = 48, kEntIconSpeed = 50,
                 kEntComment = 52, kEntFirst = 56, kEntCount = 58, kEntUsed = 60;
// The block table has one 16-bit word for each block: a marker from this line, or the number of
// the file's next block. Block 0 is a system block and never a file's next one, so 0 can mean
// free.
constexpr uint16_t kBatFree = 0, kBatEnd = 0xFFFF, kBatSystem = 0xFFFE;
// The cap keeps real block numbers far below the two markers at the top of the 16-bit range.
constexpr int32_t kMaxUserBlocks = 4096 - CARD_SYSTEM_BLOCKS;

using host::loadBE16;
using host::loadBE32;
using host::storeBE16;
using host::storeBE32;

// Xors each byte in and multiplies, modulo 2^64. The sums stored in card images depend on both
// constants: with another value, images already on the host would fail validImage.
uint64_t fnv(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// One slot and the card in it. The scripted faults change what calls report and not the image
// bytes, so clearing them brings the card back as it was. dropImage clears the image part and
// keeps the names and the faults.
struct Slot {
    // The card in the slot.
    bool inserted = false;
    // A bare name: imagePath adds the folder and the ".card" ending.
    std::string image;  // the image's name
    std::string defaultImage;
    // Faults of the input script.
    bool full = false, wrongDevice = false, wrongRegion = false, broken = false;
    bool ioError = false, fatal = false;
    int damaged = 0;  // 1 data, 2 header
    // How many more probes answer BUSY; each such probe takes one off.
    int busyProbes = 0;
    // The image in memory, loaded at the first mount after an insert.
    std::vector<uint8_t> img;
    bool loaded = false;
    bool corrupt = false;  // the host image is not a card we can read
    bool fresh = false;    // never written to the host
    std::vector<uint8_t> dirtyBlocks;
    // Raised by changes in memory and lowered once a new copy is in place on the host. While it is
    // false, commit writes nothing.
    bool dirty = false;
    bool mounted = false;
    // Copied into each handle at open or create. Raising it makes the handles given out before
    // stale, which handleFault checks.
    uint32_t mountSerial = 0;
    CARDCallback detach = nullptr;
};

// State shared by the slots. The mutex is not recursive: code inside a function passed to call()
// already holds it and must use the helpers here, not the public CARD calls.
struct State {
    std::mutex m;  // the card state; taken by every call
    Slot slots[CARD_NUM_CHANS];
    std::string folder = "card";
    // The size of a card made new; a card loaded from the host brings its own size in its header.
    int32_t userBlocks = 59;
    uint8_t gameName[4] = {'G', 'T', 'D', 'E'};
    uint8_t company[2] = {'5', '2'};
    std::thread::id initThread;
    bool initDone = false;
    // The step at which the next commit fails, or -1 for none; see cardFailNextCommit.
    int failCommitStep = -1;
    uint64_t bytesWritten = 0;
    uint32_t serialCounter = 0;
    host::InputCursor cursor;
    bool pumpAdded = false;
    // Keeps the strings alive whose pointers cardImagePath hands out.
    std::string pathBuf[CARD_NUM_CHANS];
    bool slotsSet = false;
};

// The hand-over between client threads and the retrace.
struct Pump {
    // Guards the hand-over and not the card state; cardPump lets go of it before it takes
    // State::m.
    std::mutex m;
    std::condition_variable cv;
    // Threads between cardClientBegin and cardClientEnd. While it is above zero, the retrace waits
    // for their next call.
    int clients = 0;
    // Points at the waiting caller's own function object; null when no call is pending.
    const std::function<int32_t()>* posted = nullptr;
    // Each posted call takes the next serial and is answered once doneSerial has reached it.
    uint64_t postedSerial = 0, doneSerial = 0;
    int32_t result = 0;
    uint32_t pumped = 0;
};

State& st() {
    static State s;
    return s;
}
Pump& pump() {
    static Pump p;
    return p;
}

std::string imagePath(const Slot& s) { return st().folder + "/" + s.image + ".card"; }

size_t blockCount(const Slot& s) { return s.img.size() / CARD_SECTOR_SIZE; }
uint8_t* block(Slot& s, size_t b) { return s.img.data() + b * CARD_SECTOR_SIZE; }
uint8_t* entry(Slot& s, int32_t fileNo) {
    return block(s, kDirBlock) + static_cast<size_t>(fileNo) * kEntrySize;
}
uint16_t bat(Slot& s, size_t b) { return loadBE16(block(s, kBatBlock) + 2 * b); }
void setBat(Slot& s, size_t b, uint16_t v) { storeBE16(block(s, kBatBlock) + 2 * b, v); }
void markDirty(Slot& s, size_t b) {
    s.dirty = true;
    if (b < s.dirtyBlocks.size()) s.dirtyBlocks[b] = 1;
}

// Builds an empty card in memory. Zeroed table words already mean free, so just the system blocks
// need a mark. The sum is not set here: sealImage must run before the image can pass validImage.
void formatImage(Slot& s, int32_t userBlocks) {
    State& g = st();
    s.img.assign(static_cast<size_t>(userBlocks + CARD_SYSTEM_BLOCKS) * CARD_SECTOR_SIZE, 0);
    uint8_t* h = block(s, 0);
    std::memcpy(h, kMagic, 8);
    storeBE32(h + kHdrVersion, kVersion);
    storeBE32(h + kHdrBlocks, static_cast<uint32_t>(userBlocks));
    storeBE32(h + kHdrEncoding, 0);
    // The counter goes into the top 16 bits, so two cards formatted at the same clock reading
    // still get different serials.
    uint64_t serial = static_cast<uint64_t>(OSGetTime()) ^ (uint64_t(++g.serialCounter) << 48);
    storeBE32(h + kHdrSerial, uint32_t(serial >> 32));
    storeBE32(h + kHdrSerial + 4, uint32_t(serial));
    for (size_t b = 0; b < CARD_SYSTEM_BLOCKS; ++b) setBat(s, b, kBatSystem);
    s.dirtyBlocks.assign(blockCount(s), 1);
    s.dirty = true;
    s.corrupt = false;
}

// The sum covers the directory and the block table, so this must run after the last change to
// either. The file data is not summed.
void sealImage(Slot& s) {
    uint64_t sum = fnv(block(s, kDirBlock), 2 * CARD_SECTOR_SIZE);
    storeBE32(block(s, 0) + kHdrSum, uint32_t(sum >> 32));
    storeBE32(block(s, 0) + kHdrSum + 4, uint32_t(sum));
    markDirty(s, 0);
}

// The file's blocks in order; false when its chain is not sound.
bool fileBlocks(Slot& s, int32_t fileNo, std::vector<uint16_t>* out) {
    const uint8_t* e = entry(s, fileNo);
    uint16_t b = loadBE16(e + kEntFirst);
    uint16_t n = loadBE16(e + kEntCount);
    if (out != nullptr) out->clear();
    const size_t total = blockCount(s);
    // With first block 5 and count 3, a sound table reads 5 -> 6 -> 9 -> kBatEnd, for example. An
    // end marker that comes too early fails the range test on the next step; a chain that goes on
    // after the third block fails the test at i + 1 == n.
    for (uint16_t i = 0; i < n; ++i) {
        if (b < CARD_SYSTEM_BLOCKS || b >= total) return false;
        if (out != nullptr) out->push_back(b);
        uint16_t next = bat(s, b);
        if (i + 1 == n) return next == kBatEnd;
        b = next;
    }
    return false;  // a file has at least one block
}

// Header, sums, and chains that neither cross nor leave the card.
bool validImage(Slot& s) {
    // The size is tested first, since the reads below need all the system blocks to be there.
    if (s.img.size() < CARD_SYSTEM_BLOCKS * size_t(CARD_SECTOR_SIZE)) return false;
    const uint8_t* h = block(s, 0);
    if (std::memcmp(h, kMagic, 8) != 0 || loadBE32(h + kHdrVersion) != kVersion) return false;
    uint32_t ub = loadBE32(h + kHdrBlocks);
    // The range test also keeps the sum and product that follow from wrapping; the image must then
    // have exactly the size its header states.
    if (ub < 1 || ub > uint32_t(kMaxUserBlocks) ||
        (ub + CARD_SYSTEM_BLOCKS) * size_t(CARD_SECTOR_SIZE) != s.img.size())
        return false;
    uint64_t sum = (uint64_t(loadBE32(h + kHdrSum)) << 32) | loadBE32(h + kHdrSum + 4);
    if (sum != fnv(block(s, kDirBlock), 2 * CARD_SECTOR_SIZE)) return false;
    // One mark for each block. A second claim on a block refuses the image, whether it comes from
    // another file or from a chain that runs back into itself.
    std::vector<uint8_t> seen(blockCount(s), 0);
    std::vector<uint16_t> blocks;
    for (int32_t f = 0; f < CARD_MAX_FILE; ++f) {
        if (entry(s, f)[kEntUsed] == 0) continue;
        if (!fileBlocks(s, f, &blocks)) return false;
        for (uint16_t b : blocks) {
            if (seen[b]) return false;
            seen[b] = 1;
        }
    }
    return true;
}

// The host keeps the header, directory and block table, then only the
// blocks in use, in order: a card file is written as its own size.
constexpr size_t kStoredSystemBlocks = 3;

// Block numbers in the order they are written. expandImage walks the table in the same order, so
// the two must change together. With user blocks 5, 6 and 9 in use, the list is 0, 1, 2, 5, 6, 9:
// six sectors on the host.
std::vector<size_t> storedBlocks(Slot& s) {
    std::vector<size_t> blocks;
    for (size_t b = 0; b < kStoredSystemBlocks; ++b) blocks.push_back(b);
    for (size_t b = CARD_SYSTEM_BLOCKS; b < blockCount(s); ++b)
        if (bat(s, b) != kBatFree) blocks.push_back(b);
    return blocks;
}

// The whole card from the host's compact form; false when it is not one.
bool expandImage(Slot& s, const std::vector<uint8_t>& raw) {
    // Cleared first, so an early refusal leaves an image of zero blocks.
    s.img.clear();
    if (raw.size() < kStoredSystemBlocks * CARD_SECTOR_SIZE || raw.size() % CARD_SECTOR_SIZE != 0)
        return false;
    const uint32_t ub = loadBE32(raw.data() + kHdrBlocks);
    if (std::memcmp(raw.data(), kMagic, 8) != 0 || ub < 1 || ub > uint32_t(kMaxUserBlocks))
        return false;
    s.img.assign((ub + CARD_SYSTEM_BLOCKS) * size_t(CARD_SECTOR_SIZE), 0);
    // The table has to be in place before the loop, which asks it which blocks the host stored.
    std::memcpy(s.img.data(), raw.data(), kStoredSystemBlocks * CARD_SECTOR_SIZE);
    size_t k = kStoredSystemBlocks;
    for (size_t b = CARD_SYSTEM_BLOCKS; b < blockCount(s); ++b) {
        // Free blocks are not in the host's form and stay zero from the assign above.
        if (bat(s, b) == kBatFree) continue;
        if ((k + 1) * CARD_SECTOR_SIZE > raw.size()) return false;
        std::memcpy(block(s, b), raw.data() + k * CARD_SECTOR_SIZE, CARD_SECTOR_SIZE);
        ++k;
    }
    // Sectors left over refuse the image just as missing ones do.
    return k * CARD_SECTOR_SIZE == raw.size() && validImage(s);
}

// A full host disk is reported as a card without room, other errors as an I/O error.
int32_t hostError(int err) { return err == ENOSPC ? CARD_RESULT_INSSPACE : CARD_RESULT_IOERROR; }

// The game sees only a card it cannot use; the user is told which file of
// the host refused and why, once for each file and reason.
int32_t refused(const std::string& file, int err, const char* doing) {
    // A fixed buffer: the heap current here may be a level's.
    static char s_last[600];
    char said[sizeof s_last];
    std::snprintf(said, sizeof said, "%s\n%d", file.c_str(), err);
    if (std::strcmp(said, s_last) != 0) {
        std::memcpy(s_last, said, sizeof s_last);
        std::fprintf(stderr,
                     "host: cannot %s the memory card image \"%s\" (%s); the game sees a card "
                     "it cannot use (TANDREL_CARD names the folder of the card images, which "
                     "must be a folder that can be written)\n",
                     doing, file.c_str(), std::strerror(err));
        OSReport("host: cannot %s \"%s\" (%s)\n", doing, file.c_str(), std::strerror(err));
    }
    return hostError(err);
}

// Loads the slot's image from the host, or makes a new card.
int32_t loadImage(Slot& s) {
    // An image stays in memory across an unmount, so a second mount does not read the host again.
    if (s.loaded) return CARD_RESULT_READY;
    State& g = st();
    const std::string path = imagePath(s);
    ::unlink((path + ".new").c_str());  // a copy whose switch never happened
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is not an error but a card that was never written. Any other reason must
        // not lead to a format, or a card that could not be opened would be taken for an empty
        // one.
        if (errno != ENOENT) return refused(path, errno, "read");
        formatImage(s, g.userBlocks);
        sealImage(s);
        s.dirty = false;  // written out at its first change
        s.fresh = true;
        s.loaded = true;
        return CARD_RESULT_READY;
    }
    struct stat sb;
    if (fstat(fd, &sb) != 0) {
        ::close(fd);
        return CARD_RESULT_IOERROR;
    }
    const size_t maxSize = size_t(kMaxUserBlocks + CARD_SYSTEM_BLOCKS) * CARD_SECTOR_SIZE;
    size_t size = sb.st_size < 0 ? 0 : static_cast<size_t>(sb.st_size);
    // At most the largest valid size is read; a longer file is marked corrupt below whatever its
    // contents are.
    std::vector<uint8_t> raw(size > maxSize ? maxSize : size, 0);
    size_t got = 0;
    while (got < raw.size()) {
        ssize_t n = ::pread(fd, raw.data() + got, raw.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // loaded is still false here, so the next mount tries the read again.
    if (got != raw.size()) return CARD_RESULT_IOERROR;
    // A bad image counts as loaded all the same: the mount can then answer BROKEN and leave the
    // card mounted, which CARDFormat needs. An empty host file ends here too, as expandImage
    // refuses it.
    s.corrupt = size > maxSize || !expandImage(s, raw);
    s.dirtyBlocks.assign(blockCount(s), 0);
    s.dirty = false;
    s.fresh = false;
    s.loaded = true;
    return CARD_RESULT_READY;
}

void dropImage(Slot& s) {
    s.img.clear();
    s.img.shrink_to_fit();
    s.dirtyBlocks.clear();
    s.loaded = s.dirty = s.fresh = s.corrupt = false;
    s.mounted = false;
    // The handles that point into the dropped image must not match the next mount.
    ++s.mountSerial;
}

bool writeAll(int fd, const uint8_t* p, size_t n, off_t at) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::pwrite(fd, p + done, n - done, at + static_cast<off_t>(done));
        // A signal can interrupt the write before any byte is moved; that is a retry, not a
        // failure.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write of zero bytes does not set errno, but the caller reads it to report the
            // reason.
            if (w == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

// Forgets the changes not written: the card is what the host holds.
void revert(Slot& s) {
    // The mount is kept, and so is its serial: after a failed commit, other open handles go on
    // working if their file is also in the host's copy.
    const bool mounted = s.mounted;
    s.loaded = false;
    loadImage(s);
    s.mounted = mounted;
}

int32_t writeImage(Slot& s, bool rewrite);

// Writes the image crash-safely: a new copy, synced, renamed over the old
// one, then the folder synced. A rewrite needs room for its new copy, which
// a full card lacks; a delete or a format frees room. Changes that could
// not be written are dropped, so nothing writes them later.
int32_t commit(Slot& s, bool rewrite) {
    if (!s.dirty) return CARD_RESULT_READY;
    int32_t r = writeImage(s, rewrite);
    // Still dirty means that the host kept its old copy, so memory has to go back to it. When just
    // the folder sync failed, the flag is already down and the new contents stay in memory.
    if (s.dirty) revert(s);
    return r;
}

int32_t writeImage(Slot& s, bool rewrite) {
    State& g = st();
    if (!s.dirty) return CARD_RESULT_READY;
    // Tested before anything is sealed or written, so a scripted full card leaves the host
    // untouched and an armed failure step stays armed.
    if (rewrite && s.full) return CARD_RESULT_INSSPACE;
    sealImage(s);
    // Taken and disarmed at once: one armed step spoils one commit, even if that commit fails
    // earlier for another reason.
    const int failAt = g.failCommitStep;
    g.failCommitStep = -1;
    ::mkdir(g.folder.c_str(), 0777);
    const std::string path = imagePath(s);
    const std::string tmp = path + ".new";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return refused(tmp, errno, "write");
    // Closes the new copy and removes it. The caller passes the error in, because close and unlink
    // can overwrite errno.
    auto fail = [&](int err, bool unlinkTmp) {
        ::close(fd);
        if (unlinkTmp) ::unlink(tmp.c_str());
        return hostError(err);
    };
    // Step 0 acts as a host disk with no room, before any byte is written.
    if (failAt == 0) return fail(ENOSPC, true);
    off_t at = 0;
    for (size_t b : storedBlocks(s)) {
        if (!writeAll(fd, block(s, b), CARD_SECTOR_SIZE, at)) {
            const int err = errno;
            fail(err, true);
            return refused(tmp, err, "write");
        }
        at += CARD_SECTOR_SIZE;
        g.bytesWritten += CARD_SECTOR_SIZE;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the card's
    // name on a copy with holes.
    if (failAt == 1 || ::fsync(fd) != 0) return fail(failAt == 1 ? EIO : errno, true);
    ::close(fd);
    if (failAt == 2) {
        ::unlink(tmp.c_str());
        return hostError(EIO);
    }
    // The rename replaces the old file in one step, so a crash leaves either the whole old card or
    // the whole new one.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return refused(path, err, "write");
    }
    // The new copy is in place: from here on it is the card's state.
    s.dirty = false;
    s.fresh = false;
    std::fill(s.dirtyBlocks.begin(), s.dirtyBlocks.end(), 0);
    int dfd = ::open(g.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without the folder sync the rename itself could be lost in a crash, so its failure is
    // reported although the new file is already in place.
    bool synced = dfd >= 0 && failAt != 3 && ::fsync(dfd) == 0;
    if (dfd >= 0) ::close(dfd);
    return synced ? CARD_RESULT_READY : CARD_RESULT_IOERROR;
}

bool validChan(int32_t chan) { return chan >= 0 && chan < CARD_NUM_CHANS; }

// The faults every call on a mounted card reports.
int32_t mountedFault(int32_t chan) {
    if (!validChan(chan)) return CARD_RESULT_FATAL_ERROR;
    Slot& s = st().slots[chan];
    // A card that is in the slot but not mounted also answers NOCARD. The order of these tests
    // decides which fault is seen when several are set.
    if (!s.inserted || !s.mounted) return CARD_RESULT_NOCARD;
    if (s.fatal) return CARD_RESULT_FATAL_ERROR;
    if (s.wrongDevice) return CARD_RESULT_WRONGDEVICE;
    if (s.ioError) return CARD_RESULT_IOERROR;
    return CARD_RESULT_READY;
}

// As mountedFault, and the card must be readable.
int32_t fileFault(int32_t chan) {
    int32_t r = mountedFault(chan);
    if (r != CARD_RESULT_READY) return r;
    Slot& s = st().slots[chan];
    if (s.wrongRegion) return CARD_RESULT_ENCODING;
    // Kept apart from mountedFault so that CARDFormat can still work on a broken card or one of
    // the wrong region.
    if (s.broken || s.corrupt) return CARD_RESULT_BROKEN;
    return CARD_RESULT_READY;
}

// An entry belongs to the running game when both the game and the company code match. findFile
// skips the others, so two games can use the same file name on one card.
bool ownFile(Slot& s, int32_t f) {
    const uint8_t* e = entry(s, f);
    const State& g = st();
    return e[kEntUsed] != 0 && std::memcmp(e + kEntGame, g.gameName, 4) == 0 &&
           std::memcmp(e + kEntCompany, g.company, 2) == 0;
}

int32_t findFile(Slot& s, const char* name) {
    for (int32_t f = 0; f < CARD_MAX_FILE; ++f) {
        if (!ownFile(s, f)) continue;
        const char* n = reinterpret_cast<const char*>(entry(s, f) + kEntName);
        // The bounded compare stops at the end of the name field, even if a name from a host image
        // has no terminator.
        if (strncmp(n, name, CARD_FILENAME_MAX) == 0) return f;
    }
    return -1;
}

int32_t handleFault(const CARDFileInfo* info) {
    if (info == nullptr) return CARD_RESULT_FATAL_ERROR;
    int32_t r = fileFault(info->chan);
    if (r != CARD_RESULT_READY) return r;
    Slot& s = st().slots[info->chan];
    // A handle opened under serial 7 fails once a new mount has made it 8. The number and owner
    // tests catch a handle already closed, whose fileNo is -1, and one whose file was deleted.
    if (info->mountSerial != s.mountSerial || info->fileNo < 0 || info->fileNo >= CARD_MAX_FILE ||
        !ownFile(s, info->fileNo))
        return CARD_RESULT_NOCARD;  // the card went away under the handle
    return CARD_RESULT_READY;
}

uint32_t nowSeconds() { return static_cast<uint32_t>(OSGetTime() / OS_TIMER_CLOCK); }

void applyCardEvent(const host::InputEvent& ev, void*) {
    host::cardApplyEvent(ev.port, ev.value, ev.arg, ev.name);
}

// Runs at a retrace. Script events go first, so the call carried out afterwards already sees the
// faults of this retrace.
void cardPump(uint32_t retrace, void*) {
    State& g = st();
    // Must come before any lock is taken: cardApplyEvent locks the card mutex itself. The cursor
    // remembers how far the script has been taken.
    host::takeInputEvents(retrace, host::INPUT_CARD_EVENTS, &g.cursor, applyCardEvent, nullptr);
    Pump& p = pump();
    std::unique_lock<std::mutex> lock(p.m);
    // A client is between two calls: its next call belongs to this retrace.
    if (p.clients > 0 && p.posted == nullptr) {
        // Waiting here ties a call to a retrace whatever the thread timing is. The limit keeps a
        // client that hangs from stopping the retrace for good.
        bool came = p.cv.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return p.posted != nullptr || p.clients == 0; });
        if (!came) OSReport("host: card client sent no call within 10 seconds\n");
    }
    if (p.posted == nullptr) return;
    const std::function<int32_t()>* fn = p.posted;
    // The pointer stays good without the lock, since the client that owns the function sleeps in
    // call() until doneSerial moves.
    lock.unlock();
    int32_t r;
    {
        std::lock_guard<std::mutex> cardLock(g.m);
        r = (*fn)();
    }
    lock.lock();
    p.result = r;
    p.posted = nullptr;
    // Set under the lock before the notify, so the woken client finds its answer complete.
    p.doneSerial = p.postedSerial;
    ++p.pumped;
    p.cv.notify_all();
    // What the client does with the answer happens in this retrace too: it
    // makes its next call (carried out next retrace) or ends.
    const uint64_t answered = p.doneSerial;
    // If call 4 was just answered, this waits until serial 5 is posted or no client is left. Call
    // 5 is not run here but at the next retrace.
    bool moved = p.cv.wait_for(lock, std::chrono::seconds(10),
                               [&] { return p.clients == 0 || p.postedSerial > answered; });
    if (!moved) OSReport("host: card client did not go on within 10 seconds\n");
}

// Runs a call now on the init thread, else hands it to the retrace.
int32_t call(const std::function<int32_t()>& fn) {
    State& g = st();
    // Before CARDInit there is no retrace to hand calls to, so they run on whichever thread makes
    // them.
    if (!g.initDone || std::this_thread::get_id() == g.initThread) {
        std::lock_guard<std::mutex> lock(g.m);
        return fn();
    }
    Pump& p = pump();
    std::unique_lock<std::mutex> lock(p.m);
    // There is room for one call: a second client waits until the first has been carried out.
    p.cv.wait(lock, [&] { return p.posted == nullptr; });
    // Only the address is passed on. The wait for doneSerial below keeps fn alive until the pump
    // is through with it.
    p.posted = &fn;
    const uint64_t serial = ++p.postedSerial;
    p.cv.notify_all();
    p.cv.wait(lock, [&] { return p.doneSerial >= serial; });
    return p.result;
}

// The start: a card in slot A, slot B empty, no faults.
void resetSlots() {
    State& g = st();
    for (int c = 0; c < CARD_NUM_CHANS; ++c) {
        Slot& s = g.slots[c];
        dropImage(s);
        s = Slot{};
        s.defaultImage = c == 0 ? "a" : "b";
        s.image = s.defaultImage;
        s.inserted = c == 0;
        s.mountSerial = g.serialCounter++;
    }
    g.slotsSet = true;
}

}  // namespace

void CARDInit() {
    State& g = st();
    {
        std::lock_guard<std::mutex> lock(g.m);
        const char* folder = host::setting("CARD");
        g.folder = folder != nullptr ? folder : "card";
        long blocks = host::rangedSetting("CARD_BLOCKS", 59);
        if (blocks != 59 && blocks != 251)
            host::badSetting("CARD_BLOCKS", host::setting("CARD_BLOCKS"), "59 or 251 (blocks)");
        g.userBlocks = static_cast<int32_t>(blocks);
        // The cards in the slots stay where they are: only the library's
        // own state starts over.
        for (int c = 0; c < CARD_NUM_CHANS; ++c) dropImage(g.slots[c]);
        // True at the first init, unless cardResetSlots came before. A later CARDInit keeps the
        // image names and faults that script events have set, but the dropped images must be
        // mounted again.
        if (!g.slotsSet) resetSlots();
        // The thread that makes this call becomes the one whose calls run at once.
        g.initThread = std::this_thread::get_id();
        g.initDone = true;
        g.failCommitStep = -1;
        g.bytesWritten = 0;
        pump().pumped = 0;
    }
    // A repeated CARDInit must not add the pump twice, or two calls could be carried out in one
    // retrace.
    if (!g.pumpAdded) {
        g.pumpAdded = true;
        host::addRetracePump(host::PUMP_DISC, cardPump, nullptr);
    }
}

int32_t CARDProbeEx(int32_t chan, int32_t* memSize, int32_t* sectorSize) {
    return call([=]() -> int32_t {
        if (!validChan(chan)) return CARD_RESULT_FATAL_ERROR;
        Slot& s = st().slots[chan];
        if (!s.inserted) return CARD_RESULT_NOCARD;
        // With a count of 3, three probes answer BUSY and the fourth gives the real answer. An
        // empty slot answers NOCARD without using up the count.
        if (s.busyProbes > 0) {
            --s.busyProbes;
            return CARD_RESULT_BUSY;
        }
        if (s.fatal) return CARD_RESULT_FATAL_ERROR;
        if (s.wrongDevice) return CARD_RESULT_WRONGDEVICE;
        // Before the first mount the image's own size is not known, so the configured one stands
        // in. A probe needs no mount and does not read the host.
        int32_t blocks = s.loaded ? int32_t(blockCount(s)) : st().userBlocks + CARD_SYSTEM_BLOCKS;
        // The size is given in megabits, hence the factor 8; sectorSize is in bytes.
        if (memSize != nullptr) *memSize = blocks * CARD_SECTOR_SIZE * 8 / (1024 * 1024);
        if (sectorSize != nullptr) *sectorSize = CARD_SECTOR_SIZE;
        return CARD_RESULT_READY;
    });
}

int32_t CARDMount(int32_t chan, void* workArea, CARDCallback detachCallback) {
    return call([=]() -> int32_t {
        if (!validChan(chan)) return CARD_RESULT_FATAL_ERROR;
        Slot& s = st().slots[chan];
        if (!s.inserted) return CARD_RESULT_NOCARD;
        if (s.fatal || workArea == nullptr || reinterpret_cast<uintptr_t>(workArea) % 32 != 0)
            return CARD_RESULT_FATAL_ERROR;
        if (s.wrongDevice) return CARD_RESULT_WRONGDEVICE;
        if (s.ioError) return CARD_RESULT_IOERROR;
        // A host failure leaves the slot unmounted; a corrupt image does not fail here and is
        // reported further down.
        int32_t r = loadImage(s);
        if (r != CARD_RESULT_READY) return r;
        // The work area is the library's own: scribble on it as it would.
        std::memset(workArea, 0, CARD_WORKAREA_SIZE);
        // Set before the region and broken tests: those mounts return an error but leave the card
        // mounted, so that it can be formatted or unmounted.
        s.mounted = true;
        s.detach = detachCallback;
        // Mounting again makes handles from the earlier mount stale.
        ++s.mountSerial;
        if (s.wrongRegion) return CARD_RESULT_ENCODING;
        if (s.broken || s.corrupt) return CARD_RESULT_BROKEN;
        return CARD_RESULT_READY;
    });
}

int32_t CARDUnmount(int32_t chan) {
    return call([=]() -> int32_t {
        if (!validChan(chan)) return CARD_RESULT_FATAL_ERROR;
        Slot& s = st().slots[chan];
        // The scripted faults are not tested, so a failing card can still be unmounted.
        if (!s.inserted || !s.mounted) return CARD_RESULT_NOCARD;
        // What was not closed is dropped: only a close switches to new
        // contents.
        if (s.dirty) revert(s);
        s.mounted = false;
        int32_t r = CARD_RESULT_READY;
        ++s.mountSerial;
        return r;
    });
}

int32_t CARDCheck(int32_t chan) {
    // Scans nothing again: the sum and the chains were checked when the image was loaded, and this
    // reports that result together with the scripted faults.
    return call([=]() -> int32_t { return fileFault(chan); });
}

int32_t CARDFormat(int32_t chan) {
    return call([=]() -> int32_t {
        // Uses mountedFault and not fileFault, as a broken card or one of the wrong region is just
        // what a format repairs.
        int32_t r = mountedFault(chan);
        if (r != CARD_RESULT_READY) return r;
        State& g = st();
        Slot& s = g.slots[chan];
        // A readable card keeps its size. The header of a corrupt one cannot be relied on, so it
        // gets the configured size.
        const int32_t blocks =
            s.corrupt || s.img.size() < CARD_SYSTEM_BLOCKS * size_t(CARD_SECTOR_SIZE)
                ? g.userBlocks
                : int32_t(blockCount(s)) - CARD_SYSTEM_BLOCKS;
        formatImage(s, blocks);
        s.wrongRegion = s.broken = s.full = false;
        s.damaged = 0;
        // Not a rewrite, so the full flag would not stop it. Open handles fail from now on,
        // because their directory entries are gone.
        return commit(s, false);
    });
}

int32_t CARDFreeBlocks(int32_t chan, int32_t* byteNotUsed, int32_t* filesNotUsed) {
    return call([=]() -> int32_t {
        int32_t r = fileFault(chan);
        if (r != CARD_RESULT_READY) return r;
        Slot& s = st().slots[chan];
        int32_t freeBlocks = 0, freeFiles = 0;
        for (size_t b = CARD_SYSTEM_BLOCKS; b < blockCount(s); ++b)
            if (bat(s, b) == kBatFree) ++freeBlocks;
        for (int32_t f = 0; f < CARD_MAX_FILE; ++f)
            if (entry(s, f)[kEntUsed] == 0) ++freeFiles;
        // A scripted full card has free blocks in its table but reports none, in line with
        // CARDCreate, which refuses it.
        if (s.full) freeBlocks = 0;
        if (byteNotUsed != nullptr) *byteNotUsed = freeBlocks * CARD_SECTOR_SIZE;
        if (filesNotUsed != nullptr) *filesNotUsed = freeFiles;
        return CARD_RESULT_READY;
    });
}

int32_t CARDGetStatus(int32_t chan, int32_t fileNo, CARDStat* stat) {
    return call([=]() -> int32_t {
        int32_t r = fileFault(chan);
        if (r != CARD_RESULT_READY) return r;
        if (fileNo < 0 || fileNo >= CARD_MAX_FILE || stat == nullptr)
            return CARD_RESULT_FATAL_ERROR;
        Slot& s = st().slots[chan];
        const uint8_t* e = entry(s, fileNo);
        // An unused entry and one of another game give different answers, so a caller can walk all
        // file numbers and tell them apart.
        if (e[kEntUsed] == 0) return CARD_RESULT_NOFILE;
        if (!ownFile(s, fileNo)) return CARD_RESULT_NOPERM;
        *stat = CARDStat{};
        std::memcpy(stat->fileName, e + kEntName, CARD_FILENAME_MAX);
        // The stored field may fill all its bytes, so the copy gets its terminator here.
        stat->fileName[CARD_FILENAME_MAX - 1] = '\0';
        // Whole sectors, not the size asked for at creation: that size is not stored.
        stat->length = uint32_t(loadBE16(e + kEntCount)) * CARD_SECTOR_SIZE;
        stat->time = loadBE32(e + kEntTime);
        std::memcpy(stat->gameName, e + kEntGame, 4);
        std::memcpy(stat->company, e + kEntCompany, 2);
        stat->bannerFormat = e[kEntBanner];
        stat->animType = e[kEntAnim];
        stat->iconAddr = loadBE32(e + kEntIconAddr);
        stat->iconFormat = loadBE16(e + kEntIconFormat);
        stat->iconSpeed = loadBE16(e + kEntIconSpeed);
        stat->commentAddr = loadBE32(e + kEntComment);
        return CARD_RESULT_READY;
    });
}

int32_t CARDSetStatus(int32_t chan, int32_t fileNo, const CARDStat* stat) {
    return call([=]() -> int32_t {
        int32_t r = fileFault(chan);
        if (r != CARD_RESULT_READY) return r;
        if (fileNo < 0 || fileNo >= CARD_MAX_FILE || stat == nullptr)
            return CARD_RESULT_FATAL_ERROR;
        Slot& s = st().slots[chan];
        if (entry(s, fileNo)[kEntUsed] == 0) return CARD_RESULT_NOFILE;
        if (!ownFile(s, fileNo)) return CARD_RESULT_NOPERM;
        // The banner, animation, icon and comment fields come from the caller. Name, owner and
        // length are left alone, and the time is set to now whatever stat holds.
        uint8_t* e = entry(s, fileNo);
        e[kEntBanner] = stat->bannerFormat;
        e[kEntAnim] = stat->animType;
        storeBE32(e + kEntIconAddr, stat->iconAddr);
        storeBE16(e + kEntIconFormat, stat->iconFormat);
        storeBE16(e + kEntIconSpeed, stat->iconSpeed);
        storeBE32(e + kEntComment, stat->commentAddr);
        storeBE32(e + kEntTime, nowSeconds());
        // Changes memory and does not commit: the next close, delete or format that writes the
        // card takes it along, and an unmount before that drops it.
        markDirty(s, kDirBlock);
        return CARD_RESULT_READY;
    });
}

int32_t CARDOpen(int32_t chan, const char* fileName, CARDFileInfo* fileInfo) {
    return call([=]() -> int32_t {
        int32_t r = fileFault(chan);
        if (r != CARD_RESULT_READY) return r;
        if (fileName == nullptr || fileInfo == nullptr) return CARD_RESULT_FATAL_ERROR;
        // A name needs room for its terminator, so one that fills the whole field is already too
        // long.
        if (strnlen(fileName, CARD_FILENAME_MAX) >= size_t(CARD_FILENAME_MAX))
            return CARD_RESULT_NAMETOOLONG;
        Slot& s = st().slots[chan];
        int32_t f = findFile(s, fileName);
        if (f < 0) return CARD_RESULT_NOFILE;
        *fileInfo =
            CARDFileInfo{chan, f, 0, int32_t(loadBE16(entry(s, f) + kEntCount)) * CARD_SECTOR_SIZE,
                         s.mountSerial};
        return CARD_RESULT_READY;
    });
}

int32_t CARDCreate(int32_t chan, const char* fileName, uint32_t size, CARDFileInfo* fileInfo) {
    return call([=]() -> int32_t {
        int32_t r = fileFault(chan);
        if (r != CARD_RESULT_READY) return r;
        if (fileName == nullptr || fileInfo == nullptr) return CARD_RESULT_FATAL_ERROR;
        size_t len = strnlen(fileName, CARD_FILENAME_MAX);
        if (len == 0 || len >= size_t(CARD_FILENAME_MAX)) return CARD_RESULT_NAMETOOLONG;
        State& g = st();
        Slot& s = g.slots[chan];
        // Looks at this game's files alone; a file of the same name from another game does not
        // count.
        if (findFile(s, fileName) >= 0) return CARD_RESULT_EXIST;
        int32_t f = 0;
        while (f < CARD_MAX_FILE && entry(s, f)[kEntUsed] != 0) ++f;
        if (f == CARD_MAX_FILE) return CARD_RESULT_NOENT;
        // Rounds up to whole sectors: one byte takes 1 block, a sector and one byte take 2. The
        // sum is done in 64 bits, so a size near the top of 32 bits cannot wrap to a small one.
        uint64_t want = (uint64_t(size) + CARD_SECTOR_SIZE - 1) / CARD_SECTOR_SIZE;
        // An empty file still takes a block, since fileBlocks refuses a count of zero.
        if (want == 0) want = 1;
        std::vector<uint16_t> blocks;
        for (size_t b = CARD_SYSTEM_BLOCKS; b < blockCount(s) && blocks.size() < want; ++b)
            if (bat(s, b) == kBatFree) blocks.push_back(uint16_t(b));
        // The last test that can fail: nothing has been changed up to here, so a refusal leaves
        // the card as it was.
        if (s.full || blocks.size() < want) return CARD_RESULT_INSSPACE;
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Blocks 5, 6 and 9 become 5 -> 6, 6 -> 9, 9 -> kBatEnd. The blocks need not be
            // neighbours.
            setBat(s, blocks[i], i + 1 < blocks.size() ? blocks[i + 1] : kBatEnd);
            // A delete frees blocks without wiping them, so the old bytes must go before a new
            // file can read them.
            std::memset(block(s, blocks[i]), 0, CARD_SECTOR_SIZE);
            markDirty(s, blocks[i]);
        }
        markDirty(s, kBatBlock);
        uint8_t* e = entry(s, f);
        // The zeros also terminate the name, as len is shorter than the field.
        std::memset(e, 0, kEntrySize);
        std::memcpy(e + kEntGame, g.gameName, 4);
        std::memcpy(e + kEntCompany, g.company, 2);
        std::memcpy(e + kEntName, fileName, len);
        storeBE32(e + kEntTime, nowSeconds());
        storeBE16(e + kEntFirst, blocks[0]);
        storeBE16(e + kEntCount, uint16_t(blocks.size()));
        e[kEntUsed] = 1;
        // The new file exists in memory until a commit. If the game unmounts without closing it,
        // the file is gone.
        markDirty(s, kDirBlock);
        *fileInfo =
            CARDFileInfo{chan, f, 0, int32_t(blocks.size()) * CARD_SECTOR_SIZE, s.mountSerial};
        return CARD_RESULT_READY;
    });
}

namespace {

// What a read or a write checks before it moves bytes: the open file, a
// 32-byte aligned buffer, a length and offset in whole units, and a range
// inside the file; gives the file's blocks.
int32_t checkTransfer(const CARDFileInfo* fileInfo, const void* addr, int32_t length,
                      int32_t offset, int32_t unit, std::vector<uint16_t>* blocks) {
    int32_t r = handleFault(fileInfo);
    if (r != CARD_RESULT_READY) return r;
    if (addr == nullptr || reinterpret_cast<uintptr_t>(addr) % 32 != 0 || length < 0 ||
        offset < 0 || length % unit != 0 || offset % unit != 0)
        return CARD_RESULT_FATAL_ERROR;
    Slot& s = st().slots[fileInfo->chan];
    // The list maps a sector of the file to its block on the card, which callers index with offset
    // / CARD_SECTOR_SIZE.
    if (!fileBlocks(s, fileInfo->fileNo, blocks)) return CARD_RESULT_BROKEN;
    // Added in 64 bits, so a large offset and length cannot wrap to a range that seems to fit. The
    // end may equal the file's length, but not pass it.
    if (int64_t(offset) + length > int64_t(blocks->size()) * CARD_SECTOR_SIZE)
        return CARD_RESULT_LIMIT;
    return CARD_RESULT_READY;
}

}  // namespace

int32_t CARDRead(CARDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset) {
    return call([=]() -> int32_t {
        std::vector<uint16_t> blocks;
        int32_t r = checkTransfer(fileInfo, addr, length, offset, CARD_READ_SIZE, &blocks);
        if (r != CARD_RESULT_READY) return r;
        Slot& s = st().slots[fileInfo->chan];
        const int64_t fileLen = int64_t(blocks.size()) * CARD_SECTOR_SIZE;
        uint8_t* out = static_cast<uint8_t*>(addr);
        for (int32_t done = 0; done < length;) {
            int32_t at = offset + done;
            int32_t in = at % CARD_SECTOR_SIZE;
            // Each piece ends at a sector border, since the next sector may lie anywhere on the
            // card. Two sectors read from the middle of one go as half, one and half a sector.
            int32_t n = std::min(length - done, CARD_SECTOR_SIZE - in);
            std::memcpy(out + done, block(s, blocks[at / CARD_SECTOR_SIZE]) + in, size_t(n));
            done += n;
        }
        // The damage is done to the caller's copy after the read, so the image stays whole and no
        // commit can save the fault.
        if (s.damaged != 0) {
            // The spoiled byte is the one in the middle of the file, or byte 2 for header damage.
            // In a file of two sectors the middle is the first byte of the second, so a read of
            // just the first comes back intact.
            int64_t hit = s.damaged == 2 ? 2 : fileLen / 2;
            if (hit >= offset && hit < int64_t(offset) + length) out[hit - offset] ^= 0x5A;
        }
        fileInfo->offset = offset + length;
        return CARD_RESULT_READY;
    });
}

int32_t CARDWrite(CARDFileInfo* fileInfo, const void* addr, int32_t length, int32_t offset) {
    return call([=]() -> int32_t {
        std::vector<uint16_t> blocks;
        int32_t r = checkTransfer(fileInfo, addr, length, offset, CARD_SECTOR_SIZE, &blocks);
        if (r != CARD_RESULT_READY) return r;
        Slot& s = st().slots[fileInfo->chan];
        const uint8_t* in = static_cast<const uint8_t*>(addr);
        // checkTransfer let through whole sectors alone, so each step replaces one complete block.
        for (int32_t done = 0; done < length; done += CARD_SECTOR_SIZE) {
            uint16_t b = blocks[(offset + done) / CARD_SECTOR_SIZE];
            std::memcpy(block(s, b), in + done, CARD_SECTOR_SIZE);
            markDirty(s, b);
        }
        // New contents end the scripted damage, for the whole card and not just this file.
        s.damaged = 0;
        storeBE32(entry(s, fileInfo->fileNo) + kEntTime, nowSeconds());
        markDirty(s, kDirBlock);
        // Records where this transfer ended; reads and writes here take their position from the
        // offset argument.
        fileInfo->offset = offset + length;
        return CARD_RESULT_READY;
    });
}

int32_t CARDClose(CARDFileInfo* fileInfo) {
    return call([=]() -> int32_t {
        int32_t r = handleFault(fileInfo);
        if (r != CARD_RESULT_READY) return r;
        Slot& s = st().slots[fileInfo->chan];
        // The handle is used up even if the commit fails, so a second close answers NOCARD and
        // writes nothing.
        fileInfo->fileNo = -1;
        // The commit covers the whole card, with changes made through other handles as well. If it
        // fails before the rename, all of them are dropped, and a file created since the last
        // commit disappears.
        return commit(s, true);
    });
}

int32_t CARDDelete(int32_t chan, const char* fileName) {
    return call([=]() -> int32_t {
        int32_t r = fileFault(chan);
        if (r != CARD_RESULT_READY) return r;
        if (fileName == nullptr) return CARD_RESULT_FATAL_ERROR;
        if (strnlen(fileName, CARD_FILENAME_MAX) >= size_t(CARD_FILENAME_MAX))
            return CARD_RESULT_NAMETOOLONG;
        Slot& s = st().slots[chan];
        int32_t f = findFile(s, fileName);
        if (f < 0) return CARD_RESULT_NOFILE;
        // The chain is gathered before any block is freed, because setBat overwrites the links. A
        // bad chain ends the call with nothing freed.
        std::vector<uint16_t> blocks;
        if (!fileBlocks(s, f, &blocks)) return CARD_RESULT_BROKEN;
        for (uint16_t b : blocks) setBat(s, b, kBatFree);
        std::memset(entry(s, f), 0, kEntrySize);
        markDirty(s, kDirBlock);
        markDirty(s, kBatBlock);
        s.damaged = 0;
        // Written at once, without a close, and allowed on a full card. Other changes still
        // pending on the card go out with it.
        return commit(s, false);
    });
}

namespace host {

// Call this before the thread's first CARD call: from then on the retrace waits for it, so the
// calls fall on the same retraces in each run.
void cardClientBegin() {
    Pump& p = pump();
    std::lock_guard<std::mutex> lock(p.m);
    ++p.clients;
}

void cardClientEnd() {
    Pump& p = pump();
    std::lock_guard<std::mutex> lock(p.m);
    if (p.clients > 0) --p.clients;
    // The pump may be waiting for this client's next call; the notify lets it see that none will
    // come.
    p.cv.notify_all();
}

// Takes exactly 4 and 2 bytes, with no need for a terminator. The codes decide which files ownFile
// accepts, so a change also applies to handles already open.
void cardSetGameCode(const char* gameName, const char* company) {
    State& g = st();
    std::lock_guard<std::mutex> lock(g.m);
    std::memcpy(g.gameName, gameName, 4);
    std::memcpy(g.company, company, 2);
}

void cardApplyEvent(int32_t chan, int32_t event, int32_t arg, const char* name) {
    if (!validChan(chan)) return;
    State& g = st();
    std::lock_guard<std::mutex> lock(g.m);
    Slot& s = g.slots[chan];
    auto clearFaults = [&] {
        s.full = s.wrongDevice = s.wrongRegion = s.broken = s.ioError = s.fatal = false;
        s.damaged = 0;
        s.busyProbes = 0;
    };
    auto detach = [&] {
        // The callback is picked before dropImage clears mounted, and called once the image is
        // gone. It runs with the card mutex held, so it must not make CARD calls itself.
        CARDCallback cb = s.mounted ? s.detach : nullptr;
        dropImage(s);
        if (cb != nullptr) cb(chan, CARD_RESULT_NOCARD);
    };
    switch (event) {
        case INPUT_CARD_PULL:
            detach();
            // The image name stays, so an insert without a name puts the same card back.
            s.inserted = false;
            break;
        case INPUT_CARD_INSERT:
        case INPUT_CARD_CHANGE: {
            // Without a name, an insert takes the slot's last image and a change switches cards:
            // in slot 0, "a" becomes "a-other" and the next change gives "a" again.
            std::string next = name != nullptr && name[0] != '\0' ? name : "";
            if (next.empty())
                next = event == INPUT_CARD_INSERT  ? s.image
                       : s.image == s.defaultImage ? s.defaultImage + "-other"
                                                   : s.defaultImage;
            // Inserting the image that is already in the slot keeps the mount and the open handles
            // and just clears the faults. A change always detaches, even when the name is the
            // same.
            if (!s.inserted || next != s.image || event == INPUT_CARD_CHANGE) detach();
            s.image = next;
            s.inserted = true;
            clearFaults();
            break;
        }
        case INPUT_CARD_FULL:
            s.full = true;
            break;
        case INPUT_CARD_ROOM:
            s.full = false;
            break;
        case INPUT_CARD_WRONG_DEVICE:
            s.wrongDevice = true;
            break;
        case INPUT_CARD_WRONG_REGION:
            s.wrongRegion = true;
            break;
        case INPUT_CARD_BROKEN:
            s.broken = true;
            break;
        case INPUT_CARD_DAMAGED:
            s.damaged = 1;
            break;
        case INPUT_CARD_DAMAGED_HEADER:
            s.damaged = 2;
            break;
        case INPUT_CARD_BUSY:
            // Three busy probes when the event gives no positive count.
            s.busyProbes = arg > 0 ? arg : 3;
            break;
        case INPUT_CARD_IOERROR:
            s.ioError = true;
            break;
        case INPUT_CARD_FATAL:
            s.fatal = true;
            break;
        case INPUT_CARD_OK:
            clearFaults();
            break;
        default:
            break;
    }
}

void cardResetSlots() {
    State& g = st();
    std::lock_guard<std::mutex> lock(g.m);
    resetSlots();
}

// Step 0 fails for lack of room, 1 at the sync of the new copy, 2 before the rename, and 3 at the
// folder sync, when the new copy already counts. Any other value causes no failure.
void cardFailNextCommit(int step) {
    State& g = st();
    std::lock_guard<std::mutex> lock(g.m);
    g.failCommitStep = step;
}

// Counts sectors as they are written, so a commit that fails later still adds what it wrote.
// CARDInit sets it back to zero.
uint64_t cardBytesWritten() {
    State& g = st();
    std::lock_guard<std::mutex> lock(g.m);
    return g.bytesWritten;
}

// The pointer stays good until the next call for the same slot, which may change the string behind
// it.
const char* cardImagePath(int32_t chan) {
    State& g = st();
    std::lock_guard<std::mutex> lock(g.m);
    if (!validChan(chan)) return "";
    g.pathBuf[chan] = imagePath(g.slots[chan]);
    return g.pathBuf[chan].c_str();
}

// Counts the calls handed over by other threads; those run at once on the init thread are not in
// it.
uint32_t cardPumpedCalls() {
    Pump& p = pump();
    std::lock_guard<std::mutex> lock(p.m);
    return p.pumped;
}

}  // namespace host
