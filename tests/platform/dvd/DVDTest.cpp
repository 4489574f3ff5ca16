/*
 * Runs the disc layer against a throwaway folder that plays the disc, from path lookup and opening
 * to asynchronous reads, drive errors and the read log. The fixture fills the folder and points
 * TANDREL_DISC at it before calling DVDInit. A typical test turns a path into an entry number,
 * opens it, queues a read and then calls VIWaitForRetrace, which is when the completion arrives.
 * onRead stores each completion in the shared s_done, which SetUp resets, so call counts add up
 * within one test only.
 */
#include "platform/dvd/DVD.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/InputScript.h"
#include "platform/vi/VI.h"

namespace fs = std::filesystem;

namespace {

// The byte depends on the offset, so data read from the wrong place shows up: pattern(0) is 3 and
// pattern(8) is 59. The values repeat after 256 bytes.
uint8_t pattern(int i) { return static_cast<uint8_t>(i * 7 + 3); }

// A length of 0 still creates the file, empty. The stream closes on return, so the bytes are
// written out before a lookup or read follows.
void writeFile(const fs::path& p, int length) {
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < length; ++i) out.put(static_cast<char>(pattern(i)));
}

// calls adds up over the whole test, while result and fileInfo describe the latest completion
// only.
struct Completion {
    int calls = 0;
    int32_t result = 0;
    DVDFileInfo* fileInfo = nullptr;
};

// Global because the callback gets no user pointer. The fields have no lock, so the tests rely on
// callbacks running inside VIWaitForRetrace, even when the I/O thread does the reading.
Completion s_done;

void onRead(int32_t result, DVDFileInfo* fileInfo) {
    ++s_done.calls;
    s_done.result = result;
    s_done.fileInfo = fileInfo;
}

class DVDTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep runs that overlap out of each other's folders; remove_all
        // clears what an aborted run with the same name left behind.
        base = fs::path(::testing::TempDir()) /
               ("dvd_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "disc" / "Sub");
        fs::create_directories(base / "outside");
        writeFile(base / "disc" / "Startup.res", 1000);
        writeFile(base / "disc" / "Sub" / "Data.BIN", 100);
        writeFile(base / "disc" / "empty.bin", 0);
        writeFile(base / "outside" / "secret", 10);
        // A relative link target is resolved from the folder holding the link, so this one leads
        // to disc/Startup.res and dir-out below leads to base/outside.
        fs::create_symlink("Startup.res", base / "disc" / "link-in");
        fs::create_symlink(base / "outside" / "secret", base / "disc" / "link-out");
        fs::create_directory_symlink("../outside", base / "disc" / "dir-out");
        setenv("TANDREL_DISC", (base / "disc").c_str(), 1);
        // Drive events scripted by an earlier test must not fire in this one.
        host::setInputScript(nullptr, nullptr);
        host::dvdUseIoThread(false);
        DVDInit();
        s_done = Completion();
    }
    // A failed ASSERT leaves a test early, perhaps with a read into buffer still pending. The
    // thread is therefore switched off and the layer initialised again before the folder and the
    // fixture go away.
    void TearDown() override {
        host::dvdUseIoThread(false);
        DVDInit();
        unsetenv("TANDREL_DISC");
        fs::remove_all(base);
    }

    // Uses EXPECT because ASSERT needs a function returning void. After a failed lookup it
    // therefore carries on with a negative entry, and the caller gets a file info that was never
    // opened.
    DVDFileInfo openFile(const char* path) {
        DVDFileInfo fi{};
        int32_t entry = DVDConvertPathToEntrynum(path);
        EXPECT_GE(entry, 0) << path;
        EXPECT_TRUE(DVDFastOpen(entry, &fi));
        return fi;
    }

    fs::path base;
    // Reads need a 32-byte aligned address; RequestsBreakingTheRulesAreRefused passes buffer + 4
    // to break that.
    alignas(32) uint8_t buffer[2048];
};

TEST_F(DVDTest, PathsStayInsideTheDiscAndIgnoreCase) {
    int32_t startup = DVDConvertPathToEntrynum("Startup.res");
    ASSERT_GE(startup, 0);
    struct Case {
        const char* path;
        bool found;
    };
    // Case, a leading slash, "./", doubled slashes and backslashes make no difference. A folder is
    // not a file, ".." is refused even where the path would end up inside again, and a link counts
    // by where it leads. A leading slash means the top of the disc, so "/etc/passwd" is looked for
    // there and not on the host.
    const Case cases[] = {
        {"startup.RES", true},
        {"/Startup.res", true},
        {"./sub//data.bin", true},
        {"SUB\\DATA.BIN", true},
        {"link-in", true},
        {"empty.bin", true},
        {"missing.res", false},
        {"Sub", false},
        {"", false},
        {"../outside/secret", false},
        {"Sub/../Startup.res", false},
        {"link-out", false},
        {"dir-out/secret", false},
        {"/etc/passwd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DVDConvertPathToEntrynum(c.path) >= 0, c.found) << c.path;
    // One file, one entry, however it is named.
    EXPECT_EQ(DVDConvertPathToEntrynum("STARTUP.res"), startup);
    EXPECT_EQ(DVDConvertPathToEntrynum("link-in"), startup);
    EXPECT_EQ(DVDConvertPathToEntrynum(nullptr), -1);

    DVDFileInfo fi{};
    // -1 is what a failed lookup returns, so passing it on unchecked must fail cleanly, as must a
    // number far beyond the few entries handed out.
    EXPECT_FALSE(DVDFastOpen(-1, &fi));
    EXPECT_FALSE(DVDFastOpen(1000, &fi));
    ASSERT_TRUE(DVDFastOpen(startup, &fi));
    EXPECT_EQ(fi.length, 1000u);
    EXPECT_TRUE(DVDClose(&fi));
    EXPECT_FALSE(DVDClose(&fi));
}

// What the lookup found is what is opened: a link put in its place later,
// on the file or on a folder on its way, leads nowhere.
TEST_F(DVDTest, ALinkSwappedInAfterTheLookupIsRefused) {
    // Gives the swapped folder link a real file to lead to. Without it the open would fail just
    // because nothing is there, and the case would prove nothing.
    writeFile(base / "outside" / "Data.BIN", 100);
    const struct {
        const char* what;
        const char* path;
        std::function<void()> swap;
    } cases[] = {
        {"the file", "Startup.res",
         [&] {
             fs::remove(base / "disc" / "Startup.res");
             fs::create_symlink(base / "outside" / "secret", base / "disc" / "Startup.res");
         }},
        {"its folder", "Sub/Data.BIN",
         [&] {
             fs::remove_all(base / "disc" / "Sub");
             fs::create_directory_symlink(base / "outside", base / "disc" / "Sub");
         }},
        {"a pipe", "empty.bin",
         [&] {
             fs::remove(base / "disc" / "empty.bin");
             // Opening a pipe for reading normally blocks until a writer comes, so a wrong open
             // here could hang instead of failing.
             ASSERT_EQ(mkfifo((base / "disc" / "empty.bin").c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DVDInit();
        const int32_t entry = DVDConvertPathToEntrynum(c.path);
        ASSERT_GE(entry, 0);
        c.swap();
        DVDFileInfo fi{};
        EXPECT_FALSE(DVDFastOpen(entry, &fi));
        EXPECT_EQ(host::dvdOpenEntry(entry), -1);
    }
    // Once open, the file read is the one checked, whatever the name leads
    // to afterwards.
    DVDInit();
    // Written after DVDInit, so the lookup must also find files that appear later.
    writeFile(base / "disc" / "Again.res", 1000);
    DVDFileInfo fi = openFile("again.res");
    fs::remove(base / "disc" / "Again.res");
    fs::create_symlink(base / "outside" / "secret", base / "disc" / "Again.res");
    // The file now behind the name holds 10 bytes, so a result of 64 shows that the read did not
    // go through the name again.
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 64, 0, onRead, 2));
    VIWaitForRetrace();
    EXPECT_EQ(s_done.result, 64);
    EXPECT_EQ(buffer[63], pattern(63));
    DVDClose(&fi);
}

TEST_F(DVDTest, ReadsFinishAtTheNextRetraceAndStopAtTheFileEnd) {
    DVDFileInfo fi = openFile("startup.res");
    // Bytes 8 to 519 of the file land in buffer[0] to buffer[511].
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 512, 8, onRead, 2));
    EXPECT_EQ(s_done.calls, 0);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    // One read per file at a time.
    EXPECT_FALSE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
    VIWaitForRetrace();
    ASSERT_EQ(s_done.calls, 1);
    EXPECT_EQ(s_done.result, 512);
    EXPECT_EQ(s_done.fileInfo, &fi);
    EXPECT_EQ(buffer[0], pattern(8));
    EXPECT_EQ(buffer[511], pattern(519));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);

    // Crossing the end gives the bytes up to it and writes nothing after.
    std::fill(buffer, buffer + sizeof buffer, 0xEE);
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 1024, 900, onRead, 2));
    VIWaitForRetrace();
    EXPECT_EQ(s_done.result, 100);
    EXPECT_EQ(buffer[99], pattern(999));
    EXPECT_EQ(buffer[100], 0xEE);

    // At the end: nothing to read.
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 1000, onRead, 2));
    VIWaitForRetrace();
    EXPECT_EQ(s_done.result, 0);
    // The refused overlapping read is not counted. Indices start at 0, so read 1 is the one at
    // offset 900, logged with the 1024 bytes asked for and not the 100 delivered.
    EXPECT_EQ(host::dvdReadCount(), 3);
    EXPECT_EQ(host::dvdRead(1).offset, 900);
    EXPECT_EQ(host::dvdRead(1).length, 1024);
    EXPECT_EQ(host::dvdRead(1).addr, buffer);
    DVDClose(&fi);
}

TEST_F(DVDTest, RequestsBreakingTheRulesAreRefused) {
    DVDFileInfo fi = openFile("startup.res");
    // Each request breaks one rule: address a multiple of 32, length a multiple of 32, offset a
    // multiple of 4, offset not negative, offset not past the end. Offset 1000 is still accepted
    // elsewhere, so 1004 is the first aligned one beyond the file.
    EXPECT_FALSE(DVDReadAsyncPrio(&fi, buffer + 4, 32, 0, onRead, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&fi, buffer, 33, 0, onRead, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&fi, buffer, 32, 2, onRead, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&fi, buffer, 32, -4, onRead, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&fi, buffer, 32, 1004, onRead, 2));
    DVDClose(&fi);
    EXPECT_FALSE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
    VIWaitForRetrace();
    EXPECT_EQ(s_done.calls, 0);
    EXPECT_EQ(host::dvdReadCount(), 0);
}

TEST_F(DVDTest, CloseDropsTheReadInFlight) {
    DVDFileInfo fi = openFile("startup.res");
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
    // Closing before the retrace means the callback never runs, so it cannot be handed a file info
    // that its owner has given up.
    EXPECT_TRUE(DVDClose(&fi));
    VIWaitForRetrace();
    EXPECT_EQ(s_done.calls, 0);
    EXPECT_EQ(host::dvdPendingReads(), 0);
}

TEST_F(DVDTest, DriveErrorHoldsReadsUntilItClears) {
    DVDFileInfo fi = openFile("startup.res");
    uint32_t f = VIGetRetraceCount();
    // With f = 10 the cover opens at retrace 11 and the drive is ready at 15. The four waits below
    // cover 11 to 14, and the fifth finishes the read.
    std::string script =
        std::to_string(f + 1) + " drive cover-open\n" + std::to_string(f + 5) + " drive ready\n";
    ASSERT_TRUE(host::setInputScript(script.c_str(), nullptr));
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 64, 0, onRead, 2));
    for (int i = 0; i < 4; ++i) {
        VIWaitForRetrace();
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
        EXPECT_FALSE(DVDCheckDisk());
    }
    EXPECT_EQ(s_done.calls, 0);
    VIWaitForRetrace();
    ASSERT_EQ(s_done.calls, 1);
    EXPECT_EQ(s_done.result, 64);
    EXPECT_EQ(buffer[63], pattern(63));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_TRUE(DVDCheckDisk());
    DVDClose(&fi);
}

TEST_F(DVDTest, FailingReads) {
    DVDFileInfo fi = openFile("startup.res");
    // A retry error holds the failed read; it finishes once the drive is
    // ready again.
    host::dvdFailNextRead(DVD_STATE_RETRY);
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
    // The failure shows at a retrace, not at the request, so the drive still looks busy here.
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_RETRY);
    EXPECT_EQ(s_done.calls, 0);
    host::dvdSetDriveStatus(DVD_STATE_END);
    VIWaitForRetrace();
    ASSERT_EQ(s_done.calls, 1);
    EXPECT_EQ(s_done.result, 32);

    // A fatal failure reports the error, and so does every later read.
    uint32_t f = VIGetRetraceCount();
    // The event is due at the current count, so it has taken effect after the wait below, and the
    // next read is the one that fails.
    ASSERT_TRUE(host::setInputScript((std::to_string(f) + " readfail\n").c_str(), nullptr));
    VIWaitForRetrace();
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
    VIWaitForRetrace();
    EXPECT_EQ(s_done.calls, 2);
    EXPECT_EQ(s_done.result, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_FATAL_ERROR);
    // Even after a fatal error the request is accepted; the error comes through the callback.
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
    VIWaitForRetrace();
    EXPECT_EQ(s_done.calls, 3);
    EXPECT_EQ(s_done.result, DVD_RESULT_FATAL_ERROR);
    DVDClose(&fi);
}

TEST_F(DVDTest, UsableStatesLetReadsGoOn) {
    DVDFileInfo fi = openFile("startup.res");
    for (int32_t state : {DVD_STATE_MOTOR_STOPPED, DVD_STATE_PAUSING}) {
        host::dvdSetDriveStatus(state);
        ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
        VIWaitForRetrace();
        // These states survive a read, where a normal one ends in DVD_STATE_END.
        EXPECT_EQ(DVDGetDriveStatus(), state);
    }
    EXPECT_EQ(s_done.calls, 2);
    DVDClose(&fi);
}

TEST_F(DVDTest, WithoutTheFolderThereIsNoDisc) {
    setenv("TANDREL_DISC", (base / "nowhere").c_str(), 1);
    DVDInit();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
    EXPECT_FALSE(DVDCheckDisk());
    EXPECT_EQ(DVDConvertPathToEntrynum("startup.res"), -1);
}

TEST_F(DVDTest, IoThreadReadsAreHandedOverByTheRetrace) {
    host::dvdUseIoThread(true);
    DVDFileInfo fi = openFile("sub/data.bin");
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 128, 4, onRead, 2));
    EXPECT_EQ(s_done.calls, 0);
    // How many retraces the thread needs is not fixed, so the loop waits for the callback; its
    // bound turns a lost read into a failure instead of a hang.
    for (int i = 0; i < 1000000 && s_done.calls == 0; ++i) VIWaitForRetrace();
    ASSERT_EQ(s_done.calls, 1);
    EXPECT_EQ(s_done.result, 96);
    EXPECT_EQ(buffer[0], pattern(4));
    EXPECT_EQ(buffer[95], pattern(99));

    // A held read is handed over only once the drive recovers.
    host::dvdSetDriveStatus(DVD_STATE_WRONG_DISK);
    ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 0, onRead, 2));
    // Gives the thread time to finish reading, so that it is the drive state that holds the
    // completion back.
    for (int i = 0; i < 100; ++i) VIWaitForRetrace();
    EXPECT_EQ(s_done.calls, 1);
    host::dvdSetDriveStatus(DVD_STATE_END);
    for (int i = 0; i < 1000000 && s_done.calls == 1; ++i) VIWaitForRetrace();
    EXPECT_EQ(s_done.calls, 2);
    EXPECT_EQ(s_done.result, 32);
    DVDClose(&fi);
}

}  // namespace

TEST_F(DVDTest, TheReadLogKeepsOnlyTheLatestReads) {
    DVDFileInfo fi = openFile("startup.res");
    const int size = host::dvdReadLogSize();
    // Fills the log three times over and stops 5 reads into the next round. With a size of 100,
    // reads 205 to 304 of 305 are kept, 204 is forgotten and 305 does not exist yet.
    const int total = 3 * size + 5;
    for (int i = 0; i < total; ++i) {
        // The offset tells each read apart.
        ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 32, 4 * (i % 250), onRead, 2));
        VIWaitForRetrace();
    }
    EXPECT_EQ(host::dvdReadCount(), total);
    EXPECT_EQ(host::dvdRead(total - size - 1).entrynum, -1);  // forgotten
    EXPECT_EQ(host::dvdRead(total).entrynum, -1);             // not made yet
    for (int i : {total - size, total - size / 2, total - 1}) {
        host::DvdRead r = host::dvdRead(i);
        EXPECT_EQ(r.entrynum, fi.entrynum) << i;
        EXPECT_EQ(r.offset, 4 * (i % 250)) << i;
    }
    host::dvdClearReadLog();
    EXPECT_EQ(host::dvdReadCount(), 0);
    EXPECT_EQ(host::dvdRead(0).entrynum, -1);
    DVDClose(&fi);
}
