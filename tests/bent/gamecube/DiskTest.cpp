/*
 * Tests asynchronous file reading against a simulated disc, which is a temporary directory holding
 * two files of known bytes. Opening, asking for a length and closing answer through their callback
 * before they return; reads are queued, and frames must pass until the result arrives. The log of
 * disc reads shows whether data went straight to the destination or through the staging buffer.
 * Further tests cover drive errors, and closing a file whose reads are still waiting. The fixture
 * tracks open slots, so that TearDown can close what a test leaves behind.
 */
#include "elem/bent/gamecube/Disk.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "platform/ai/AI.h"
#include "platform/dvd/DVD.h"
#include "platform/os/InputScript.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"
#include "support/DieTrap.h"

namespace fs = std::filesystem;
namespace disk = bent::disk;

namespace {

// Larger than s_buffer and than several staging buffers, so reads can lie far apart in the file.
constexpr int kBigLength = 100000;

// The i / 256 term keeps the bytes from repeating every 256: pattern(0) is 0 but pattern(256) is
// 1. Data taken from the wrong block therefore shows up.
uint8_t pattern(int i) { return static_cast<uint8_t>(i * 13 + i / 256); }

// Compares p from its start with the file's content from offset on.
bool matches(const uint8_t* p, int offset, int length) {
    for (int i = 0; i < length; ++i)
        if (p[i] != pattern(offset + i)) return false;
    return true;
}

// Keeps the results in order of arrival. Passing one recorder to several calls therefore also
// checks their order, and that none reports twice.
struct Recorder : disk::Callback {
    std::vector<int> results;
    void operator()(int result) override { results.push_back(result); }
};

// Disc reads need a destination aligned to 32 bytes; without that, no read here could go straight.
// The size leaves room for the longest read, 65536 + 6 bytes.
alignas(32) uint8_t s_buffer[70000];

class DiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep parallel runs out of each other's directories.
        base = fs::path(::testing::TempDir()) /
               ("disk_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
        write("big.bin", kBigLength);
        write("small.bin", 300);
        setenv("TANDREL_DISC", base.c_str(), 1);
        host::setInputScript(nullptr, nullptr);
        host::dvdUseIoThread(false);
        bent::initHardware(nullptr, nullptr);
        bent::g_FatalErrorHit = 0;
        // Wipes what the last test read, which could otherwise pass for a correct result.
        std::fill(s_buffer, s_buffer + sizeof s_buffer, 0);
    }
    void TearDown() override {
        // Closing comes first: it also ends reads still waiting on a failed drive, before the
        // drive is reset and the files are removed.
        for (int slot : slots) disk::close(slot, nullptr);
        host::dvdSetDriveStatus(DVD_STATE_END);
        DVDInit();
        bent::g_FatalErrorHit = 0;
        unsetenv("TANDREL_DISC");
        fs::remove_all(base);
    }

    void write(const char* name, int length) {
        std::ofstream out(base / name, std::ios::binary);
        for (int i = 0; i < length; ++i) out.put(static_cast<char>(pattern(i)));
    }

    // Returns the slot, or -1 on failure. The recorder is a local, so this depends on the callback
    // running before disk::open returns.
    int open(const char* path) {
        Recorder r;
        disk::open(path, &r);
        EXPECT_EQ(r.results.size(), 1u) << "open calls back before it returns";
        int slot = r.results.empty() ? -1 : r.results[0];
        if (slot >= 0) slots.push_back(slot);
        return slot;
    }

    // The slot must be listed in slots, as erasing the end iterator is undefined. Dropping it
    // there keeps TearDown from closing it a second time.
    void close(int slot) {
        Recorder r;
        disk::close(slot, &r);
        EXPECT_EQ(r.results, std::vector<int>{0});
        slots.erase(std::find(slots.begin(), slots.end(), slot));
    }

    // Runs frames until the recorder has n results (at most limit frames).
    static void runUntil(const Recorder& r, size_t n, int limit = 100) {
        for (int i = 0; i < limit && r.results.size() < n; ++i) bent::waitForNextFrame();
    }

    fs::path base;
    // Slots that TearDown still has to close. Tests that call disk::open or disk::close directly
    // must update it themselves.
    std::vector<int> slots;
};

TEST_F(DiskTest, OpenLengthAndClose) {
    EXPECT_TRUE(AICheckInit());
    EXPECT_EQ(open("missing.bin"), -1);
    // A path that leads out of the disc's root is refused like a missing file, whereas the letter
    // case of a name is ignored, as BIG.bin shows.
    EXPECT_EQ(open("../big.bin"), -1);
    int a = open("BIG.bin");
    int b = open("small.bin");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Recorder len;
    disk::getLength(b, &len);
    EXPECT_EQ(len.results, std::vector<int>{300});
    close(a);
    // The first free slot is taken again.
    EXPECT_EQ(open("small.bin"), 0);
}

TEST_F(DiskTest, AFifthOpenFileIsFatal) {
    // Slots are handed out in ascending order until all kMaxOpenFiles are taken.
    for (int i = 0; i < disk::kMaxOpenFiles; ++i) ASSERT_EQ(open("small.bin"), i);
    // Running out of slots stops the program with a message, unlike a missing file, which reports
    // -1 to the callback.
    auto msg = catchDie([] { disk::open("small.bin", nullptr); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Too many open files.");
}

TEST_F(DiskTest, UnalignedOffsetGoesThroughTheStagingBufferWhichServesTheNextRead) {
    int slot = open("big.bin");
    Recorder r;
    // Disc offsets must be multiples of 4, so offset 6 cannot be read directly. The disc read
    // starts at 4, fills the whole staging buffer, and the wanted bytes are copied from 2 bytes
    // into it.
    disk::read(slot, 6, s_buffer, 100, &r);
    EXPECT_TRUE(r.results.empty());
    runUntil(r, 1);
    ASSERT_EQ(r.results, std::vector<int>{100});
    EXPECT_TRUE(matches(s_buffer, 6, 100));
    ASSERT_EQ(host::dvdReadCount(), 1);
    EXPECT_NE(host::dvdRead(0).addr, s_buffer);
    EXPECT_EQ(host::dvdRead(0).offset, 4);
    EXPECT_EQ(host::dvdRead(0).length, disk::kStagingBufferSize);

    // Bytes 106 to 205 are already in the staging buffer, so the count of disc reads stays at 1.
    disk::read(slot, 106, s_buffer + 100, 100, &r);
    runUntil(r, 2);
    EXPECT_EQ(r.results, (std::vector<int>{100, 100}));
    EXPECT_TRUE(matches(s_buffer, 6, 200));
    EXPECT_EQ(host::dvdReadCount(), 1);
}

TEST_F(DiskTest, LargeAlignedReadGoesStraightInOneDiscRead) {
    int slot = open("big.bin");
    Recorder r;
    // Offset, address and length all meet the disc's alignment rules (65536 = 2048 * 32), so no
    // copy is needed.
    disk::read(slot, 0, s_buffer, 65536, &r);
    runUntil(r, 1);
    ASSERT_EQ(r.results, std::vector<int>{65536});
    EXPECT_TRUE(matches(s_buffer, 0, 65536));
    ASSERT_EQ(host::dvdReadCount(), 1);
    EXPECT_EQ(host::dvdRead(0).addr, s_buffer);
    EXPECT_EQ(host::dvdRead(0).length, 65536);
}

TEST_F(DiskTest, ReadThatWouldOverrunItsDestinationIsStaged) {
    int slot = open("big.bin");
    Recorder r;
    // A guard byte just past the destination. Disc reads come in units of 32 bytes, so a direct
    // one would overwrite it with pattern(10), which is 0x82.
    s_buffer[10] = 0xA5;
    disk::read(slot, 0, s_buffer, 10, &r);
    runUntil(r, 1);
    ASSERT_EQ(r.results, std::vector<int>{10});
    EXPECT_TRUE(matches(s_buffer, 0, 10));
    EXPECT_EQ(s_buffer[10], 0xA5);
    ASSERT_EQ(host::dvdReadCount(), 1);
    EXPECT_NE(host::dvdRead(0).addr, s_buffer);
}

TEST_F(DiskTest, VirtualMemoryIsAlwaysFilledThroughTheStagingBuffer) {
    void* want = reinterpret_cast<void*>(uintptr_t(0x7F000000));
    // Asks for this exact address without replacing an existing mapping. The check below also
    // handles a mapping placed elsewhere, which has to be released before skipping.
    void* vm = mmap(want, 65536, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (vm != want) {
        if (vm != MAP_FAILED) munmap(vm, 65536);
        GTEST_SKIP() << "the virtual-memory range is taken";
    }
    int slot = open("big.bin");
    Recorder r;
    // Offset, address and length are all aligned here, so the address range alone forces the
    // staging buffer.
    disk::read(slot, 0, vm, 40000, &r);
    runUntil(r, 1);
    ASSERT_EQ(r.results, std::vector<int>{40000});
    EXPECT_TRUE(matches(static_cast<uint8_t*>(vm), 0, 40000));
    // Three full staging buffers cover the 40000 bytes, the last only in part.
    ASSERT_EQ(host::dvdReadCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host::dvdRead(i).length, disk::kStagingBufferSize);
        EXPECT_EQ(host::dvdRead(i).offset, i * disk::kStagingBufferSize);
        EXPECT_NE(host::dvdRead(i).addr, vm);
    }
    munmap(vm, 65536);
}

TEST_F(DiskTest, ReadsAtOrAcrossTheEnd) {
    int slot = open("big.bin");
    Recorder r;
    // All four reads are queued before a frame runs and are answered in order. Starting at the
    // end, past it or at a negative offset gives 0, and a read across the end is cut to the 10
    // bytes left.
    disk::read(slot, kBigLength, s_buffer, 100, &r);
    disk::read(slot, kBigLength + 50, s_buffer, 100, &r);
    disk::read(slot, kBigLength - 10, s_buffer, 100, &r);
    disk::read(slot, -4, s_buffer, 100, &r);
    runUntil(r, 4);
    EXPECT_EQ(r.results, (std::vector<int>{0, 0, 10, 0}));
    EXPECT_TRUE(matches(s_buffer, kBigLength - 10, 10));
}

// The straight part is the length rounded down to a multiple of 32: 20001 = 625 * 32 + 1. Offset 4
// does not prevent it, as disc offsets need a multiple of 4 and not of 32.
TEST_F(DiskTest, StraightReadWithATailFinishesThroughTheStagingBuffer) {
    int slot = open("big.bin");
    Recorder r;
    // 20001 bytes: 20000 straight, the last byte staged.
    disk::read(slot, 4, s_buffer, 20001, &r);
    runUntil(r, 1);
    ASSERT_EQ(r.results, std::vector<int>{20001});
    EXPECT_TRUE(matches(s_buffer, 4, 20001));
    ASSERT_EQ(host::dvdReadCount(), 2);
    EXPECT_EQ(host::dvdRead(0).addr, s_buffer);
    EXPECT_EQ(host::dvdRead(0).length, 20000);
    // The tail begins at 4 + 20000, itself a multiple of 4.
    EXPECT_EQ(host::dvdRead(1).offset, 20004);
}

// Reads the next piece of the file from inside the completion of the last.
struct Chain : disk::Callback {
    int slot = 0;
    int done = 0;
    std::vector<int> results;
    void operator()(int result) override {
        results.push_back(result);
        // Counting first makes the follow-up reads start at 20000, 40000 and 60000 and stops after
        // the fourth result. The object passes itself on, so it must outlive the whole chain.
        if (++done < 4) disk::read(slot, done * 20000, s_buffer + done * 100, 100, this);
    }
};

TEST_F(DiskTest, CompletionThatReadsAgainDoesNotScheduleTheReaderTwice) {
    Chain chain;
    chain.slot = open("big.bin");
    auto msg = catchDie([&] {
        disk::read(chain.slot, 0, s_buffer, 100, &chain);
        for (int i = 0; i < 100 && chain.done < 4; ++i) bent::waitForNextFrame();
    });
    // The message is dereferenced only if the check fails, and then it is present.
    EXPECT_FALSE(msg) << *msg;
    EXPECT_EQ(chain.results, (std::vector<int>{100, 100, 100, 100}));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(matches(s_buffer + i * 100, i * 20000, 100)) << i;
}

TEST_F(DiskTest, DriveStatusMapping) {
    struct Case {
        int32_t drive;
        disk::DriveStatus want;
    };
    // Busy, stopped and pausing drives still count as ready, since none of these needs the user to
    // act. Values without a case of their own end up as DRIVE_OTHER.
    const Case cases[] = {
        {DVD_STATE_END, disk::DRIVE_READY},
        {DVD_STATE_BUSY, disk::DRIVE_READY},
        {DVD_STATE_MOTOR_STOPPED, disk::DRIVE_READY},
        {DVD_STATE_PAUSING, disk::DRIVE_READY},
        {DVD_STATE_COVER_OPEN, disk::DRIVE_COVER_OPEN},
        {DVD_STATE_NO_DISK, disk::DRIVE_NO_DISC},
        {DVD_STATE_WRONG_DISK, disk::DRIVE_WRONG_DISC},
        {DVD_STATE_RETRY, disk::DRIVE_OTHER},
        {2, disk::DRIVE_OTHER},
        {3, disk::DRIVE_OTHER},
        {9, disk::DRIVE_OTHER},
        {10, disk::DRIVE_OTHER},
    };
    for (const Case& c : cases) {
        host::dvdSetDriveStatus(c.drive);
        EXPECT_EQ(disk::getStatus(), c.want) << c.drive;
    }
    // None of the states so far raised the flag; asking for the status in the fatal state does.
    EXPECT_EQ(bent::g_FatalErrorHit, 0);
    host::dvdSetDriveStatus(DVD_STATE_FATAL_ERROR);
    EXPECT_EQ(disk::getStatus(), disk::DRIVE_FATAL);
    EXPECT_EQ(bent::g_FatalErrorHit, 1);

    host::dvdSetDriveStatus(DVD_STATE_END);
    setenv("TANDREL_DISC", (base / "nowhere").c_str(), 1);
    // DVDInit looks at the directory again, so a missing one now reads as an empty drive.
    DVDInit();
    EXPECT_EQ(disk::getStatus(), disk::DRIVE_NO_DISC);
}

TEST_F(DiskTest, LoadWaitsThroughADiscErrorAndResumes) {
    int slot = open("big.bin");
    uint32_t now = VIGetRetraceCount();
    // The reader issues the disc read in the first frame; the cover opens
    // before it completes.
    std::string script = std::to_string(now + 2) + " drive cover-open\n" +
                         std::to_string(now + 12) + " drive ready\n";
    ASSERT_TRUE(host::setInputScript(script.c_str(), nullptr));
    Recorder r;
    // The length makes a large straight part and a 6-byte tail, so the read has to carry on
    // correctly after the interruption.
    disk::read(slot, 0, s_buffer, 65536 + 6, &r);
    // Eight frames end inside the window from now + 2 to now + 12 in which the cover is open, so
    // neither a result nor an error has been reported.
    for (int i = 0; i < 8; ++i) bent::waitForNextFrame();
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(disk::getStatus(), disk::DRIVE_COVER_OPEN);
    runUntil(r, 1);
    ASSERT_EQ(r.results, std::vector<int>{65536 + 6});
    EXPECT_TRUE(matches(s_buffer, 0, 65536 + 6));
    EXPECT_EQ(disk::getStatus(), disk::DRIVE_READY);
}

TEST_F(DiskTest, FatalReadLeavesTheFileWaitingAndSetsTheFlag) {
    int slot = open("big.bin");
    int other = open("small.bin");
    host::dvdFailNextRead(DVD_STATE_FATAL_ERROR);
    Recorder r;
    disk::read(slot, 0, s_buffer, 100, &r);
    // A fatal error gives the callback nothing, however many frames pass; the caller learns of it
    // through the status and the flag.
    for (int i = 0; i < 10; ++i) bent::waitForNextFrame();
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(disk::getStatus(), disk::DRIVE_FATAL);
    EXPECT_EQ(bent::g_FatalErrorHit, 1);
    // Files are served independently; reads at the end need no disc.
    disk::read(other, 300, s_buffer, 10, &r);
    runUntil(r, 1);
    EXPECT_EQ(r.results, std::vector<int>{0});
    // Closing the file ends the read that waits on the failed drive.
    close(slot);
    EXPECT_EQ(r.results, (std::vector<int>{0, disk::kReadCancelled}));
}

TEST_F(DiskTest, CloseEndsQueuedReadsAsCancelledBeforeItsOwnCallback) {
    int slot = open("big.bin");
    Recorder log;
    disk::read(slot, 0, s_buffer, 100, &log);
    bent::waitForNextFrame();  // the first read is in flight now
    disk::read(slot, 200, s_buffer, 100, &log);
    // Calls disk::close directly, because the helper uses its own recorder and the order against
    // the cancelled reads would be lost. The list of slots is then emptied by hand.
    disk::close(slot, &log);
    slots.clear();
    EXPECT_EQ(log.results, (std::vector<int>{disk::kReadCancelled, disk::kReadCancelled, 0}));
    // Nothing of the old file is served to the next one in the slot.
    ASSERT_EQ(open("small.bin"), slot);
    Recorder r;
    disk::read(slot, 0, s_buffer + 1000, 300, &r);
    runUntil(r, 1);
    EXPECT_EQ(r.results, std::vector<int>{300});
    // The read that was in flight at the close does not report again later.
    EXPECT_EQ(log.results.size(), 3u);
    EXPECT_TRUE(matches(s_buffer + 1000, 0, 300));
}

// Reopens a file from the callback of a read its close cancelled.
struct Reopen : disk::Callback {
    // Start values that tell an unused callback apart: -2 is neither a slot nor the -1 of a failed
    // open.
    int result = 1;
    int slot = -2;
    void operator()(int r) override {
        result = r;
        Recorder opened;
        disk::open("small.bin", &opened);
        slot = opened.results.at(0);
    }
};

TEST_F(DiskTest, ACancelledReadMayReopenIntoTheSlotBeingClosed) {
    int slot = open("big.bin");
    Reopen reopen;
    disk::read(slot, 0, s_buffer, 100, &reopen);
    close(slot);
    EXPECT_EQ(reopen.result, disk::kReadCancelled);
    ASSERT_EQ(reopen.slot, slot);
    // The callback opened the file without the fixture's helper, so the slot is listed here for
    // TearDown.
    slots.push_back(slot);
    Recorder r;
    // A full read shows that the rest of the close did not disturb the file opened in the middle
    // of it.
    disk::read(slot, 0, s_buffer, 300, &r);
    runUntil(r, 1);
    EXPECT_EQ(r.results, std::vector<int>{300});
}

TEST_F(DiskTest, StagingBuffersLieInMainMemory) {
    int slot = open("big.bin");
    Recorder r;
    // Offset 6 forces staging, so the logged address is that of the staging buffer.
    disk::read(slot, 6, s_buffer, 100, &r);
    runUntil(r, 1);
    ASSERT_EQ(host::dvdReadCount(), 1);
    auto staging = reinterpret_cast<uintptr_t>(host::dvdRead(0).addr);
    EXPECT_EQ(staging % 32, 0u);
    EXPECT_GE(staging, OS_ARENA_BASE);
    EXPECT_LT(staging, reinterpret_cast<uintptr_t>(OSGetArenaHi()));
}

}  // namespace
