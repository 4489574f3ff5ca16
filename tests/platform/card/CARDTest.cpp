/*
 * Drives the memory card calls against image files in a temporary folder and checks both the
 * result codes and the bytes that come back. The fixture gives each test a new folder. writeFile
 * and readFile each go from mount to unmount, so a CARDInit between them stands for a restart and
 * shows what really reached the image. Faults come from host events on slot 0, from a commit told
 * to fail at a chosen step, or from bytes changed in the image itself.
 */
#include "platform/card/CARD.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Host.h"
#include "platform/os/InputScript.h"

namespace {

namespace fs = std::filesystem;

alignas(32) uint8_t g_work[CARD_WORKAREA_SIZE];

class CARDTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "cardtestXXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // writable buffer, and the path is copied to m_dir afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        // The folder is set before CARDInit, and each later setenv in these tests is followed by
        // CARDInit as well.
        setenv("TANDREL_CARD", m_dir.c_str(), 1);
        unsetenv("TANDREL_CARD_BLOCKS");
        host::setInputScript(nullptr, nullptr);
        CARDInit();
        host::cardResetSlots();
    }
    void TearDown() override {
        // A script left installed would go on applying its events in the tests that follow.
        host::setInputScript(nullptr, nullptr);
        unsetenv("TANDREL_CARD");
        fs::remove_all(m_dir);
    }

    static std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
        std::vector<uint8_t> v(n);
        // The i * 7 part repeats every 256 bytes, so the shifted part is what tells sectors apart:
        // it adds 16 per 8 KB sector. With seed 1, sector 0 starts with 1 and sector 1 with 17, so
        // swapped or repeated sectors do not compare equal.
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 9));
        return v;
    }

    // Writes a file of `blocks` sectors whose bytes come from seed.
    int32_t writeFile(const char* name, int blocks, uint8_t seed) {
        int32_t r = CARDMount(0, g_work, nullptr);
        if (r != CARD_RESULT_READY) return r;
        CARDFileInfo fi;
        r = CARDOpen(0, name, &fi);
        // A file that is already there is rewritten in place and keeps its length; blocks sets the
        // size only when the file is created.
        if (r == CARD_RESULT_NOFILE) r = CARDCreate(0, name, blocks * CARD_SECTOR_SIZE, &fi);
        if (r == CARD_RESULT_READY) {
            std::vector<uint8_t> data = pattern(size_t(blocks) * CARD_SECTOR_SIZE, seed);
            for (int b = 0; b < blocks && r == CARD_RESULT_READY; ++b) {
                alignas(32) static uint8_t buf[CARD_SECTOR_SIZE];
                std::memcpy(buf, data.data() + size_t(b) * CARD_SECTOR_SIZE, CARD_SECTOR_SIZE);
                r = CARDWrite(&fi, buf, CARD_SECTOR_SIZE, b * CARD_SECTOR_SIZE);
            }
            // The close runs even after a failed write, and its own result counts only when
            // nothing failed before it. It must not be dropped, because a failure to store the
            // data can first show up here.
            int32_t c = CARDClose(&fi);
            if (r == CARD_RESULT_READY) r = c;
        }
        CARDUnmount(0);
        return r;
    }

    // Reads the file back; empty when it cannot be read.
    std::vector<uint8_t> readFile(const char* name) {
        std::vector<uint8_t> out;
        if (CARDMount(0, g_work, nullptr) != CARD_RESULT_READY) return out;
        CARDFileInfo fi;
        if (CARDOpen(0, name, &fi) == CARD_RESULT_READY) {
            alignas(32) static uint8_t buf[CARD_SECTOR_SIZE];
            for (int32_t at = 0; at < fi.length; at += CARD_SECTOR_SIZE) {
                // One failed sector discards those already read, so a caller gets the whole file
                // or nothing, never a shortened copy.
                if (CARDRead(&fi, buf, CARD_SECTOR_SIZE, at) != CARD_RESULT_READY) {
                    out.clear();
                    break;
                }
                out.insert(out.end(), buf, buf + CARD_SECTOR_SIZE);
            }
            CARDClose(&fi);
        }
        CARDUnmount(0);
        return out;
    }

    void event(int32_t ev, const char* name = "", int32_t arg = 0) {
        host::cardApplyEvent(0, ev, arg, name);
    }

    std::string m_dir;
};

TEST_F(CARDTest, FilesSurviveARestartAndSizesFollowTheSetting) {
    int32_t mem = 0, sector = 0;
    ASSERT_EQ(CARDProbeEx(0, &mem, &sector), CARD_RESULT_READY);
    EXPECT_EQ(sector, CARD_SECTOR_SIZE);
    // 64 blocks of 8 KB are 512 KB, which is 4 megabits, the unit of this value.
    EXPECT_EQ(mem, 4);  // 64 blocks of 8 KB
    EXPECT_EQ(CARDProbeEx(1, nullptr, nullptr), CARD_RESULT_NOCARD);

    ASSERT_EQ(writeFile("SAVE", 3, 1), CARD_RESULT_READY);
    ASSERT_EQ(writeFile("OTHER", 2, 9), CARD_RESULT_READY);
    // The host keeps three system blocks and the blocks in use.
    EXPECT_EQ(fs::file_size(host::cardImagePath(0)), (3u + 5u) * CARD_SECTOR_SIZE);
    CARDInit();
    EXPECT_EQ(readFile("SAVE"), pattern(3 * CARD_SECTOR_SIZE, 1));
    EXPECT_EQ(readFile("OTHER"), pattern(2 * CARD_SECTOR_SIZE, 9));

    ASSERT_EQ(CARDMount(0, g_work, nullptr), CARD_RESULT_READY);
    int32_t freeBytes = 0, freeFiles = 0;
    ASSERT_EQ(CARDFreeBlocks(0, &freeBytes, &freeFiles), CARD_RESULT_READY);
    // Of the 64 blocks 59 are open to files, and SAVE and OTHER hold 3 + 2 of them, which leaves
    // 54 blocks or 442368 bytes.
    EXPECT_EQ(freeBytes, (59 - 5) * CARD_SECTOR_SIZE);
    EXPECT_EQ(freeFiles, CARD_MAX_FILE - 2);
    CARDFileInfo fi;
    EXPECT_EQ(CARDCreate(0, "SAVE", 100, &fi), CARD_RESULT_EXIST);
    EXPECT_EQ(CARDCreate(0, "BIG", 60 * CARD_SECTOR_SIZE, &fi), CARD_RESULT_INSSPACE);
    EXPECT_EQ(CARDCreate(0, std::string(32, 'n').c_str(), 1, &fi), CARD_RESULT_NAMETOOLONG);
    ASSERT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY);
    alignas(32) static uint8_t buf[CARD_SECTOR_SIZE];
    // SAVE is three sectors long, so this offset is exactly its end and even the smallest read
    // lies outside. The write below fails for another reason: 512 bytes are not a whole sector.
    EXPECT_EQ(CARDRead(&fi, buf, CARD_READ_SIZE, 3 * CARD_SECTOR_SIZE), CARD_RESULT_LIMIT);
    EXPECT_EQ(CARDWrite(&fi, buf, 512, 0), CARD_RESULT_FATAL_ERROR);
    EXPECT_EQ(CARDClose(&fi), CARD_RESULT_READY);
    EXPECT_EQ(CARDDelete(0, "SAVE"), CARD_RESULT_READY);
    EXPECT_EQ(CARDDelete(0, "SAVE"), CARD_RESULT_NOFILE);
    CARDUnmount(0);
    CARDInit();
    EXPECT_TRUE(readFile("SAVE").empty());
    EXPECT_EQ(readFile("OTHER"), pattern(2 * CARD_SECTOR_SIZE, 9));

    // The larger card.
    setenv("TANDREL_CARD_BLOCKS", "251", 1);
    CARDInit();
    // No card called big exists in this folder yet, so the probe shows the size given to a new
    // card. 251 file blocks and 5 system blocks make 256, or 2 MB, which is 16 megabits.
    host::cardApplyEvent(0, host::INPUT_CARD_CHANGE, 0, "big");
    ASSERT_EQ(CARDProbeEx(0, &mem, &sector), CARD_RESULT_READY);
    EXPECT_EQ(mem, 16);
    unsetenv("TANDREL_CARD_BLOCKS");
}

TEST_F(CARDTest, EveryScriptedFaultGivesItsResult) {
    ASSERT_EQ(writeFile("SAVE", 2, 3), CARD_RESULT_READY);
    // The expected results belong to calls made in this order, as check and open depend on how the
    // mount went. After a wrong region or a broken card they repeat the mount's error, so the card
    // can still be formatted; after an I/O error or a fatal one they find no card.
    struct Case {
        int32_t event;
        int32_t probe, mount, check, open;
    };
    const Case cases[] = {
        {host::INPUT_CARD_PULL, CARD_RESULT_NOCARD, CARD_RESULT_NOCARD, CARD_RESULT_NOCARD,
         CARD_RESULT_NOCARD},
        {host::INPUT_CARD_WRONG_DEVICE, CARD_RESULT_WRONGDEVICE, CARD_RESULT_WRONGDEVICE,
         CARD_RESULT_NOCARD, CARD_RESULT_NOCARD},
        {host::INPUT_CARD_WRONG_REGION, CARD_RESULT_READY, CARD_RESULT_ENCODING,
         CARD_RESULT_ENCODING, CARD_RESULT_ENCODING},
        {host::INPUT_CARD_BROKEN, CARD_RESULT_READY, CARD_RESULT_BROKEN, CARD_RESULT_BROKEN,
         CARD_RESULT_BROKEN},
        {host::INPUT_CARD_IOERROR, CARD_RESULT_READY, CARD_RESULT_IOERROR, CARD_RESULT_NOCARD,
         CARD_RESULT_NOCARD},
        {host::INPUT_CARD_FATAL, CARD_RESULT_FATAL_ERROR, CARD_RESULT_FATAL_ERROR,
         CARD_RESULT_NOCARD, CARD_RESULT_NOCARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        event(c.event);
        EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), c.probe);
        EXPECT_EQ(CARDMount(0, g_work, nullptr), c.mount);
        EXPECT_EQ(CARDCheck(0), c.check);
        CARDFileInfo fi;
        EXPECT_EQ(CARDOpen(0, "SAVE", &fi), c.open);
        CARDUnmount(0);
        event(host::INPUT_CARD_INSERT);
    }
    // Busy probes, then ready.
    event(host::INPUT_CARD_BUSY, "", 2);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_BUSY);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_BUSY);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_READY);
    // Full: no new file, no rewrite; deleting still works.
    event(host::INPUT_CARD_FULL);
    EXPECT_EQ(writeFile("NEW", 1, 0), CARD_RESULT_INSSPACE);
    // The refused rewrite carries seed 4, so reading seed 3 below proves that it changed nothing.
    EXPECT_EQ(writeFile("SAVE", 2, 4), CARD_RESULT_INSSPACE);
    event(host::INPUT_CARD_ROOM);
    EXPECT_EQ(readFile("SAVE"), pattern(2 * CARD_SECTOR_SIZE, 3));
    // Damage changes one byte of what is read, in the data or the header.
    for (int32_t d : {host::INPUT_CARD_DAMAGED, host::INPUT_CARD_DAMAGED_HEADER}) {
        event(d);
        std::vector<uint8_t> got = readFile("SAVE"), want = pattern(2 * CARD_SECTOR_SIZE, 3);
        ASSERT_EQ(got.size(), want.size());
        size_t diff = 0, at = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i]) ++diff, at = i;
        EXPECT_EQ(diff, 1u);
        // at holds the last differing index, which is the only one once diff is 1. Data damage
        // hits the first byte of the second sector, 8192, and header damage hits byte 2.
        EXPECT_EQ(at, d == host::INPUT_CARD_DAMAGED ? size_t(CARD_SECTOR_SIZE) : 2u);
        event(host::INPUT_CARD_OK);
    }
    // Formatting mends a broken card and empties it.
    event(host::INPUT_CARD_BROKEN);
    EXPECT_EQ(CARDMount(0, g_work, nullptr), CARD_RESULT_BROKEN);
    // Formatting follows the failed mount directly, and the check after it succeeds without a
    // second mount.
    EXPECT_EQ(CARDFormat(0), CARD_RESULT_READY);
    EXPECT_EQ(CARDCheck(0), CARD_RESULT_READY);
    CARDFileInfo fi;
    EXPECT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_NOFILE);
    CARDUnmount(0);
}

TEST_F(CARDTest, ChangedCardsAndOtherGamesFilesStayApart) {
    ASSERT_EQ(writeFile("SAVE", 1, 5), CARD_RESULT_READY);
    ASSERT_EQ(CARDMount(0, g_work, nullptr), CARD_RESULT_READY);
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY);
    event(host::INPUT_CARD_CHANGE);
    alignas(32) static uint8_t buf[CARD_SECTOR_SIZE];
    // fi was opened on the card that is now gone, so it must not reach the new one, although
    // nobody closed it or unmounted the slot.
    EXPECT_EQ(CARDRead(&fi, buf, CARD_READ_SIZE, 0), CARD_RESULT_NOCARD);
    EXPECT_TRUE(readFile("SAVE").empty());  // the other card has no such file
    event(host::INPUT_CARD_CHANGE);
    EXPECT_EQ(readFile("SAVE"), pattern(CARD_SECTOR_SIZE, 5));

    host::cardSetGameCode("XXXX", "01");
    ASSERT_EQ(writeFile("SAVE", 1, 6), CARD_RESULT_READY);
    // The first SAVE was written before any code was set, and it is found again under this pair.
    // Setting it also puts the starting code back for later tests.
    host::cardSetGameCode("GTDE", "52");
    EXPECT_EQ(readFile("SAVE"), pattern(CARD_SECTOR_SIZE, 5));
    ASSERT_EQ(CARDMount(0, g_work, nullptr), CARD_RESULT_READY);
    int own = 0, foreign = 0;
    for (int32_t f = 0; f < CARD_MAX_FILE; ++f) {
        CARDStat stat;
        int32_t r = CARDGetStatus(0, f, &stat);
        // Both games' files are called SAVE, so the directory holds two entries. Unused entries
        // give some other result and add to neither count.
        own += r == CARD_RESULT_READY;
        foreign += r == CARD_RESULT_NOPERM;
    }
    EXPECT_EQ(own, 1);
    EXPECT_EQ(foreign, 1);
    CARDUnmount(0);
}

TEST_F(CARDTest, AFailedOrInterruptedWriteLeavesTheOldCopy) {
    ASSERT_EQ(writeFile("SAVE", 2, 1), CARD_RESULT_READY);
    const std::vector<uint8_t> old = pattern(2 * CARD_SECTOR_SIZE, 1);
    // A host failure at each step of the image write.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // Steps 0 to 2 fail before the new copy replaces the old one. CARDInit then makes the read
        // come from the image, which must be whole and have no half-made copy beside it.
        host::cardFailNextCommit(step);
        EXPECT_NE(writeFile("SAVE", 2, 2), CARD_RESULT_READY);
        CARDInit();
        EXPECT_EQ(readFile("SAVE"), old);
        EXPECT_FALSE(fs::exists(std::string(host::cardImagePath(0)) + ".new"));
    }
    // Pulled, or the program restarted, between the writes and the close.
    for (int how = 0; how < 2; ++how) {
        ASSERT_EQ(CARDMount(0, g_work, nullptr), CARD_RESULT_READY);
        CARDFileInfo fi;
        ASSERT_EQ(CARDOpen(0, "SAVE", &fi), CARD_RESULT_READY);
        alignas(32) static uint8_t buf[CARD_SECTOR_SIZE];
        std::memset(buf, 0xEE, sizeof buf);
        // A write that reports success is not yet kept: the bytes count only after the close, so
        // 0xEE must not be found in either case.
        ASSERT_EQ(CARDWrite(&fi, buf, CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
        if (how == 0) {
            event(host::INPUT_CARD_PULL);
            EXPECT_EQ(CARDClose(&fi), CARD_RESULT_NOCARD);
            event(host::INPUT_CARD_INSERT);
        } else {
            CARDInit();
        }
        EXPECT_EQ(readFile("SAVE"), old);
    }
    // The step after the switch: the new copy counts, the sync is reported.
    host::cardFailNextCommit(3);
    // Here an error does not mean that the old data is still there: the caller sees IOERROR while
    // the image already holds seed 2.
    EXPECT_EQ(writeFile("SAVE", 2, 2), CARD_RESULT_IOERROR);
    CARDInit();
    EXPECT_EQ(readFile("SAVE"), pattern(2 * CARD_SECTOR_SIZE, 2));
}

// A folder the host will not let the card be read from or written to is
// named with the reason; the game sees a card it cannot use.
TEST_F(CARDTest, ACardFolderTheHostRefusesIsNamed) {
    // The folder's place is taken by a file: nothing can be read there.
    const std::string file = m_dir + "/file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    setenv("TANDREL_CARD", (file + "/card").c_str(), 1);
    CARDInit();
    testing::internal::CaptureStderr();
    EXPECT_EQ(writeFile("SAVE", 1, 1), CARD_RESULT_IOERROR);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("host: cannot read the memory card image \"" + file +
                        "/card/a.card\" (Not a directory)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("TANDREL_CARD names the folder"), std::string::npos) << said;

    // The new copy cannot be made: the write is refused and named.
    setenv("TANDREL_CARD", m_dir.c_str(), 1);
    CARDInit();
    host::cardResetSlots();
    // A directory in the place of the new copy makes opening it for writing fail, whatever rights
    // the test runs with.
    fs::create_directory(m_dir + "/a.card.new");
    testing::internal::CaptureStderr();
    EXPECT_EQ(writeFile("SAVE", 1, 1), CARD_RESULT_IOERROR);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("host: cannot write the memory card image \"" + m_dir +
                        "/a.card.new\" (Is a directory)"),
              std::string::npos)
        << said;
}

TEST_F(CARDTest, DamagedImagesReadAsBrokenCards) {
    ASSERT_EQ(writeFile("SAVE", 2, 1), CARD_RESULT_READY);
    const std::string path = host::cardImagePath(0);
    // Offsets count from the start of the image, whose first three 8 KB blocks belong to the
    // system. 8192 + 9 is therefore in the second block and 2 * 8192 + 10 in the third.
    struct Damage {
        long offset;
        uint8_t value;
    };
    // Magic, block count, directory (under the sum), block table.
    for (Damage d :
         {Damage{0, 'X'}, Damage{13, 0x7F}, Damage{8192 + 9, 'Q'}, Damage{2 * 8192 + 10, 0x01}}) {
        SCOPED_TRACE(d.offset);
        std::vector<uint8_t> keep;
        {
            FILE* f = std::fopen(path.c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            std::fseek(f, d.offset, SEEK_SET);
            keep.push_back(static_cast<uint8_t>(std::fgetc(f)));
            // fgetc moved the position on by one, and C requires a seek between reading and
            // writing on the same stream.
            std::fseek(f, d.offset, SEEK_SET);
            std::fputc(d.value, f);
            std::fclose(f);
        }
        CARDInit();
        EXPECT_EQ(CARDMount(0, g_work, nullptr), CARD_RESULT_BROKEN);
        EXPECT_EQ(CARDCheck(0), CARD_RESULT_BROKEN);
        CARDUnmount(0);
        FILE* f = std::fopen(path.c_str(), "r+b");
        std::fseek(f, d.offset, SEEK_SET);
        std::fputc(keep[0], f);
        std::fclose(f);
        CARDInit();
        // With the one byte put back the file reads whole again, so mounting the broken card did
        // not alter the image.
        EXPECT_EQ(readFile("SAVE"), pattern(2 * CARD_SECTOR_SIZE, 1));
    }
    // A truncated image, too.
    fs::resize_file(path, 3 * 8192);
    CARDInit();
    EXPECT_EQ(CARDMount(0, g_work, nullptr), CARD_RESULT_BROKEN);
    CARDUnmount(0);
}

TEST_F(CARDTest, OtherThreadsCallsFinishOnePerRetrace) {
    std::atomic<int> results{0};
    host::cardClientBegin();
    std::thread client([&] {
        alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
        int32_t mem;
        int32_t sector;
        int ok = 0;
        // Each of the four calls blocks this thread until a retrace pump on the main thread
        // finishes it.
        ok += CARDProbeEx(0, &mem, &sector) == CARD_RESULT_READY;
        ok += CARDMount(0, work, nullptr) == CARD_RESULT_READY;
        ok += CARDCheck(0) == CARD_RESULT_READY;
        ok += CARDUnmount(0) == CARD_RESULT_READY;
        results = ok;
        host::cardClientEnd();
    });
    uint32_t before = host::cardPumpedCalls();
    for (uint32_t r = 0; r < 4; ++r) {
        host::runRetracePumps(r);
        // The client runs freely, so an exact count after each pump means that the pump waits for
        // the next call to arrive instead of returning empty-handed. The count is taken from
        // before, as earlier calls may have raised it.
        EXPECT_EQ(host::cardPumpedCalls() - before, r + 1);
    }
    client.join();
    EXPECT_EQ(results.load(), 4);
    // With the client ended this pump has nothing to wait for; it must return and leave the count
    // at four.
    host::runRetracePumps(4);
    EXPECT_EQ(host::cardPumpedCalls() - before, 4u);
}

TEST_F(CARDTest, ScriptedEventsReachTheSlots) {
    std::string error;
    // A line gives the retrace, the slot letter in either case, the action and, if wanted, a card
    // name. Retrace 1 comes before both events, and spare becomes the image file spare.card.
    ASSERT_TRUE(host::setInputScript("2 card a pull\n4 card A insert spare\n", &error)) << error;
    host::runRetracePumps(1);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_READY);
    host::runRetracePumps(2);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_NOCARD);
    host::runRetracePumps(4);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_READY);
    EXPECT_EQ(fs::path(host::cardImagePath(0)).filename(), "spare.card");
}

}  // namespace
