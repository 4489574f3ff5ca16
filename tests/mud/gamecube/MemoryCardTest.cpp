/*
 * Drives the memory card module against a card kept in a temporary folder. Operations such as
 * writeFile and readFile are queued and run while retraces pass; getResult() looks at the outcome
 * and getResultBlocking() waits for it. Between operations the tests change the card behind the
 * module's back, through the CARD library or through host::cardApplyEvent. The data and id in the
 * fixture are both what gets written and what a read is compared with. A recurring rule is that a
 * failed operation must leave earlier data whole.
 */
#include "elem/mud/gamecube/MemoryCard.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/gamecube/MemoryCardFile.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/card/CARD.h"
#include "platform/os/InputScript.h"
#include "platform/vi/VI.h"
#include "reswrite/SurfaceWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace mud::mc;

constexpr int kDataLength = 136264;
constexpr uint32_t kC8 = 0x9;

// A C8 surface in aligned memory, as a resource file holds it.
class Surface {
public:
    Surface(int w, int h, int frames) {
        std::vector<reswrite::Picture> pics;
        for (int f = 0; f < frames; ++f) {
            reswrite::Picture p;
            p.width = w;
            p.height = h;
            // The frame number goes into the pixel values, so the frames of one surface differ.
            for (int i = 0; i < w * h; ++i) p.rgba.push_back(0xFF000000u | uint32_t(i * 13 + f));
            pics.push_back(p);
        }
        reswrite::SurfaceDesc d;
        d.format = kC8;
        std::vector<uint8_t> bytes = reswrite::makeSurface(pics, d).bytes;
        m_mem = static_cast<uint8_t*>(
            bent::bent_aligned_malloc(128, unsigned(bytes.size()), -2, __FILE__, __LINE__));
        std::memcpy(m_mem, bytes.data(), bytes.size());
    }
    ~Surface() { bent::bent_aligned_free(m_mem); }
    // A view into memory this object owns. A WriteFileData keeps only the pointer, so the Surface
    // has to outlive the operation that uses it.
    const twig::SurfaceResource* get() const {
        return reinterpret_cast<const twig::SurfaceResource*>(m_mem);
    }

private:
    uint8_t* m_mem;
};

class MemoryCardTest : public ::testing::Test {
protected:
    // Work is done here and not in a constructor because a fatal assertion has to return from a
    // void function.
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a string it may change.
        std::string tmpl = (fs::temp_directory_path() / "mctestXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        // Set before CARDInit() and the reset of the slots, so that they already find this test's
        // folder.
        setenv("TANDREL_CARD", m_dir.c_str(), 1);
        host::setInputScript(nullptr, nullptr);
        // Waits out an operation that an earlier test may have left behind, before the card is
        // changed under it.
        getResultBlocking();
        CARDInit();
        host::cardResetSlots();
        m_data.resize(kDataLength);
        fill(1);
        std::memcpy(m_id, "0123456789abcdef", 16);
    }
    void TearDown() override {
        // Nothing may still be writing when the folder is removed.
        getResultBlocking();
        unsetenv("TANDREL_CARD");
        fs::remove_all(m_dir);
    }

    // Because 31 is odd, two seeds give different bytes at every position unless they are equal
    // modulo 256. Old and new contents can therefore not be confused, not even in part.
    void fill(uint8_t seed) {
        for (size_t i = 0; i < m_data.size(); ++i) m_data[i] = uint8_t(seed * 31 + i * 7);
    }
    // The descriptor points at m_data and m_id and copies neither, so a later fill() shows through
    // it.
    WriteFileData desc() const {
        WriteFileData d;
        std::strcpy(d.title, "Quovel Tandrel");
        std::strcpy(d.comment, "A comment");
        d.data = m_data.data();
        d.dataLength = kDataLength;
        d.id = m_id;
        d.idLength = 16;
        return d;
    }
    Result write() {
        WriteFileData d = desc();
        writeFile(0, "TANDRUK", d);
        return getResultBlocking();
    }
    // The buffer is first filled with 0xCC, so bytes that were not delivered can be told from
    // those that were. The length has to be that of the section asked for, the data or the id.
    Result read(std::vector<uint8_t>* out, int length = kDataLength, bool idOnly = false) {
        out->assign(size_t(length), 0xCC);
        readFile(0, "TANDRUK", out->data(), length, idOnly);
        return getResultBlocking();
    }
    // Changes one byte of the card file through the library (this thread's
    // calls finish at once).
    void poke(int32_t offset, uint8_t value) {
        // The CARD library wants its work area and transfer buffers aligned to 32 bytes.
        alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
        alignas(32) static uint8_t block[CARD_SECTOR_SIZE];
        ASSERT_EQ(CARDMount(0, work, nullptr), CARD_RESULT_READY);
        CARDFileInfo fi;
        ASSERT_EQ(CARDOpen(0, "TANDRUK", &fi), CARD_RESULT_READY);
        // Transfers go by whole sectors, so the offset is rounded down to one: byte 30000 is byte
        // 5424 of the sector at 24576. The sector is read first to keep its other bytes.
        int32_t at = offset / CARD_SECTOR_SIZE * CARD_SECTOR_SIZE;
        ASSERT_EQ(CARDRead(&fi, block, CARD_SECTOR_SIZE, at), CARD_RESULT_READY);
        block[offset - at] = value;
        ASSERT_EQ(CARDWrite(&fi, block, CARD_SECTOR_SIZE, at), CARD_RESULT_READY);
        ASSERT_EQ(CARDClose(&fi), CARD_RESULT_READY);
        // Leaves the card unmounted, as the next queued operation expects to mount it itself.
        CARDUnmount(0);
    }
    // The header stores its numbers with the highest byte first. Each byte is a separate read and
    // write of the sector.
    void pokeBE32(int32_t offset, uint32_t v) {
        uint8_t b[4];
        bent::storeBE32(b, v);
        for (int i = 0; i < 4; ++i) poke(offset + i, b[i]);
    }

    std::string m_dir;
    std::vector<uint8_t> m_data;
    uint8_t m_id[16];
};

TEST(MemoryCardLayout, SizesAndBlocks) {
    Surface banner(96, 32, 1), icon1(32, 32, 1), icon8(32, 32, 9), wrong(32, 16, 1);
    WriteFileData d;
    d.dataLength = kDataLength;
    d.idLength = 16;
    // A 512-byte header, the data rounded up to 136704 and the 16-byte id make 137232 bytes, just
    // over 16 blocks of 8192.
    EXPECT_EQ(blocksNeededFor(d), 17);
    d.icon.banner = banner.get();
    d.icon.icon = icon1.get();
    EXPECT_EQ(blocksNeededFor(d), 18);
    // 512 for the header, 3072 + 512 for the banner's pixels and palette, 1024 + 512 for those of
    // the icon.
    EXPECT_EQ(computeSize(d).dataOffset, 5632u);
    d.icon.icon = icon8.get();
    // The surface has nine frames and only eight count. The seven beyond the single icon add at
    // least 7168 bytes, which brings 142352 past the 147456 bytes of 18 blocks.
    EXPECT_EQ(computeSize(d).iconCount, 8);
    EXPECT_EQ(blocksNeededFor(d), 19);
    d.icon.icon = wrong.get();
    // An icon of the wrong size counts as none and is not an error.
    EXPECT_EQ(computeSize(d).iconCount, 0);
    // The id follows the data's end rounded up; a data length on a 512
    // boundary puts it 512 bytes on.
    d.icon = GameCubeMemoryCardIcon{};
    // 512 + 136264 = 136776, and the next multiple of 512 is 137216.
    EXPECT_EQ(computeSize(d).idOffset, 137216u);
    d.dataLength = 1024;
    EXPECT_EQ(computeSize(d).idOffset, 512u + 1024u + 512u);
}

TEST(MemoryCardPattern, Wildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // Without a wildcard the whole name has to match, neither longer nor shorter. A star also
    // matches nothing at all, and a question mark at the end may go without a character, as TAND
    // against TAND? shows.
    const Case cases[] = {
        {"TANDRUK", "TANDRUK", true}, {"TANDRUK2", "TANDRUK", false}, {"TAND", "TANDRUK", false},
        {"TANDRUK", "TAN*", true},    {"TAN", "TAN*", true},          {"TANDRUK", "*K", true},
        {"TANDRUK", "*X", false},     {"TANDX", "TAND?", true},       {"TAND", "TAND?", true},
        {"TANDXY", "TAND?", false},   {"ab", "a*b*", true},           {"", "*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.match) << c.name;
}

TEST_F(MemoryCardTest, RoundTripsInfoListsAndDeletes) {
    Surface banner(96, 32, 1), icon(32, 32, 2);
    WriteFileData d = desc();
    d.icon.banner = banner.get();
    d.icon.icon = icon.get();
    d.icon.speed[1] = 2;
    writeFile(0, "TANDRUK", d);
    // Starts outside the range of 0 to 1, so the check below proves that getResult() wrote it.
    float progress = 2.0f;
    // No retrace has passed since the write was queued, so it is pending with nothing done.
    EXPECT_EQ(getResult(&progress), RESULT_PENDING);
    EXPECT_EQ(progress, 0.0f);
    ASSERT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_EQ(getResult(&progress), RESULT_DONE);
    EXPECT_EQ(progress, 1.0f);

    std::vector<uint8_t> got;
    ASSERT_EQ(read(&got), RESULT_DONE);
    EXPECT_EQ(got, m_data);
    ASSERT_EQ(read(&got, 16, true), RESULT_DONE);
    EXPECT_EQ(std::memcmp(got.data(), m_id, 16), 0);
    // A length other than the section's: nothing delivered.
    ASSERT_EQ(read(&got, 100), RESULT_SIZE_MISMATCH);
    EXPECT_EQ(got, std::vector<uint8_t>(100, 0xCC));

    FileInfo info;
    getFileInfo(0, "TANDRUK", &info);
    ASSERT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_EQ(info.dataLength, kDataLength);
    EXPECT_EQ(info.idLength, 16);
    EXPECT_STREQ(info.title, "Quovel Tandrel");
    EXPECT_STREQ(info.comment, "A comment");

    alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
    ASSERT_EQ(CARDMount(0, work, nullptr), CARD_RESULT_READY);
    CARDStat stat;
    // File number 0 is the file just written, the only one on a new card.
    ASSERT_EQ(CARDGetStatus(0, 0, &stat), CARD_RESULT_READY);
    // One block more than the 17 of the same data without pictures.
    EXPECT_EQ(stat.length, 18u * 8192u);
    EXPECT_EQ(stat.bannerFormat, CARD_STAT_BANNER_C8);
    EXPECT_EQ(CARDGetIconFormat(&stat, 1), CARD_STAT_ICON_C8);
    // The icon has two frames, so the third entry has to be marked as empty.
    EXPECT_EQ(CARDGetIconFormat(&stat, 2), CARD_STAT_ICON_NONE);
    EXPECT_EQ(CARDGetIconSpeed(&stat, 0), CARD_STAT_SPEED_SLOW);
    EXPECT_EQ(CARDGetIconSpeed(&stat, 1), CARD_STAT_SPEED_FAST);
    EXPECT_EQ(stat.animType, CARD_STAT_ANIM_BOUNCE);
    CARDUnmount(0);

    std::vector<CardName> names;
    enumFiles(0, "TAND*", &names);
    ASSERT_EQ(getResultBlocking(), RESULT_DONE);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_STREQ(names[0].text, "TANDRUK");
    CardName unique;
    pickUniqueName(0, "TANDRUK", &unique);
    ASSERT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_EQ(std::strncmp(unique.text, "TANDRUK", 7), 0);
    // The 7 characters given, followed by 16 more.
    EXPECT_EQ(std::strlen(unique.text), 23u);

    deleteFile(0, "TANDRUK");
    EXPECT_EQ(getResultBlocking(), RESULT_DONE);
    deleteFile(0, "TANDRUK");
    EXPECT_EQ(getResultBlocking(), RESULT_NO_FILE);
    EXPECT_EQ(read(&got), RESULT_NO_FILE);
}

TEST_F(MemoryCardTest, DamagedHeadersAreRejectedBeforeReading) {
    ASSERT_EQ(write(), RESULT_DONE);
    struct Case {
        int32_t offset;
        uint32_t value;
    };
    // Each row overwrites one 32-bit header field. This file has no pictures, so its data starts
    // at 512 and its id at 137216. With 1024 as the data offset the data would end at 137288,
    // inside the id.
    const Case cases[] = {
        {16, 0xFFFFFFFFu},  // icon count
        {16, 9},            // icon count
        {20, 2},            // banner flag
        {4, 0xFFFFFE00u},   // data offset past the file
        {4, 0},             // data inside the header
        {4, 1024},          // data running into the id
        {12, 512},          // id before the data
        {12, 0x7FFFFE00u},  // id past the file
        {4, 1000},          // unaligned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::vector<uint8_t> keep(4);
        alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
        alignas(32) static uint8_t block[CARD_SECTOR_SIZE];
        ASSERT_EQ(CARDMount(0, work, nullptr), CARD_RESULT_READY);
        CARDFileInfo fi;
        ASSERT_EQ(CARDOpen(0, "TANDRUK", &fi), CARD_RESULT_READY);
        ASSERT_EQ(CARDRead(&fi, block, CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
        // Kept so that the field can be put back. The successful read at the end of the round then
        // shows that this field alone caused the refusal.
        const uint32_t old = bent::loadBE32(block + c.offset);
        CARDClose(&fi);
        CARDUnmount(0);
        pokeBE32(c.offset, c.value);
        std::vector<uint8_t> got;
        EXPECT_EQ(read(&got), RESULT_SIZE_MISMATCH);
        // Still all filler: the header is judged before any data is handed over.
        EXPECT_EQ(got, std::vector<uint8_t>(kDataLength, 0xCC));
        pokeBE32(c.offset, old);
        EXPECT_EQ(read(&got), RESULT_DONE);
    }
    // Damage in a digested byte; damage in a fill is not seen.
    poke(30000, 0x11);
    // Byte 30000 of the file is byte 29488 of the data, where fill(1) had put 0x6F, so the poke is
    // a real change. The header is still sound, which is why this shows as a digest fault and not
    // as a size fault.
    std::vector<uint8_t> got;
    EXPECT_EQ(read(&got), RESULT_DIGEST_MISMATCH);
    // A new write repairs the file, so the damage that follows is the only one.
    ASSERT_EQ(write(), RESULT_DONE);
    poke(300, 0x11);
    EXPECT_EQ(read(&got), RESULT_DONE);
}

TEST_F(MemoryCardTest, EveryResultComesFromACardEvent) {
    ASSERT_EQ(write(), RESULT_DONE);
    struct Case {
        int32_t event;
        Result result;
    };
    const Case cases[] = {
        {host::INPUT_CARD_PULL, RESULT_NO_CARD},
        {host::INPUT_CARD_IOERROR, RESULT_IO_ERROR},
        {host::INPUT_CARD_BROKEN, RESULT_BROKEN_CARD},
        {host::INPUT_CARD_WRONG_REGION, RESULT_WRONG_ENCODING},
        {host::INPUT_CARD_DAMAGED, RESULT_DIGEST_MISMATCH},
        {host::INPUT_CARD_DAMAGED_HEADER, RESULT_SIZE_MISMATCH},
        {host::INPUT_CARD_FATAL, RESULT_OTHER_ERROR},
        {host::INPUT_CARD_WRONG_DEVICE, RESULT_NO_CARD},
    };
    std::vector<uint8_t> got;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        host::cardApplyEvent(0, c.event, 0, "");
        EXPECT_EQ(read(&got), c.result);
        // Puts a good card back, so that each row starts from the same state.
        host::cardApplyEvent(0, host::INPUT_CARD_INSERT, 0, "");
    }
    host::cardApplyEvent(0, host::INPUT_CARD_FULL, 0, "");
    EXPECT_EQ(write(), RESULT_NO_SPACE);
    // Starts as true so that the false expected below must have been written.
    bool fits = true;
    WriteFileData d = desc();
    checkForSpace(0, 1, &d, &fits);
    // The query itself succeeds on a full card; the answer comes through fits, not through the
    // result.
    EXPECT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_FALSE(fits);
    // Ends the full state. The read below shows that the refused write has not harmed the file.
    host::cardApplyEvent(0, host::INPUT_CARD_OK, 0, "");
    checkForSpace(0, 1, &d, &fits);
    EXPECT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_TRUE(fits);
    EXPECT_EQ(read(&got), RESULT_DONE);
    deleteFile(0, "TANDRUK");
    EXPECT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_EQ(read(&got), RESULT_NO_FILE);

    SlotStatus status = SLOT_EMPTY;
    const std::pair<int32_t, SlotStatus> probes[] = {
        {host::INPUT_CARD_OK, SLOT_MEMORY_CARD},
        {host::INPUT_CARD_WRONG_DEVICE, SLOT_OTHER_DEVICE},
        {host::INPUT_CARD_PULL, SLOT_EMPTY},
    };
    for (auto [event, want] : probes) {
        host::cardApplyEvent(0, event, 0, "");
        probeSlot(0, &status);
        EXPECT_EQ(getResultBlocking(), RESULT_DONE);
        EXPECT_EQ(status, want);
    }
    // The last probe left the slot empty, so the card goes back in first.
    host::cardApplyEvent(0, host::INPUT_CARD_INSERT, 0, "");
    // A busy library: the probe retries every 16 ms until it answers.
    host::cardApplyEvent(0, host::INPUT_CARD_BUSY, 3, "");
    uint32_t before = VIGetRetraceCount();
    probeSlot(0, &status);
    EXPECT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_EQ(status, SLOT_MEMORY_CARD);
    // Two retraces for each of the three busy answers and one for the answer that succeeds, 7 in
    // all.
    EXPECT_EQ(VIGetRetraceCount() - before, 1u + 3u * 2u);
    formatCard(0);
    EXPECT_EQ(getResultBlocking(), RESULT_DONE);
}

// Every step of a write interrupted: the card pulled, full, or the program
// restarted. The earlier file stays whole; after the last step the new one.
TEST_F(MemoryCardTest, AnInterruptedWriteLeavesTheEarlierFile) {
    ASSERT_EQ(write(), RESULT_DONE);
    const std::vector<uint8_t> first = m_data;
    // The number of steps of a full write.
    fill(2);
    // A complete write is measured first, so the loops below can place an interruption at every
    // point of it.
    uint32_t before = host::cardPumpedCalls();
    ASSERT_EQ(write(), RESULT_DONE);
    const uint32_t steps = host::cardPumpedCalls() - before;
    // Guards against a count so small that the loops would hardly test anything.
    ASSERT_GT(steps, 20u);
    const std::vector<uint8_t> second = m_data;
    // 0 pulls the card, 1 makes it full, 2 starts the library anew as a restarted program would.
    for (int how = 0; how < 3; ++how) {
        uint32_t failures = 0;
        for (uint32_t k = 0; k <= steps; ++k) {
            SCOPED_TRACE(testing::Message() << "how " << how << " step " << k);
            fill(uint8_t(3 + k));
            WriteFileData d = desc();
            writeFile(0, "TANDRUK", d);
            // Lets the write advance by k retraces before it is disturbed. k = 0 strikes before it
            // has begun, k = steps about when it is over.
            for (uint32_t i = 0; i < k; ++i) VIWaitForRetrace();
            if (how == 0) host::cardApplyEvent(0, host::INPUT_CARD_PULL, 0, "");
            if (how == 1) host::cardApplyEvent(0, host::INPUT_CARD_FULL, 0, "");
            if (how == 2) CARDInit();
            Result r = getResultBlocking();
            failures += r != RESULT_DONE;
            // A good card is needed again before the file can be read back.
            host::cardApplyEvent(0, host::INPUT_CARD_INSERT, 0, "");
            std::vector<uint8_t> got;
            ASSERT_EQ(read(&got), RESULT_DONE);
            // The result decides which contents must be there, the new ones or the old ones in
            // full. Since a read checks the digest and all bytes are compared, a mixture of both
            // would fail.
            if (r == RESULT_DONE) {
                EXPECT_EQ(got, m_data);
            } else {
                EXPECT_EQ(got, second);
            }
            if (r == RESULT_DONE) {
                // Back to the known file for the next step.
                m_data = second;
                ASSERT_EQ(write(), RESULT_DONE);
            }
        }
        // Only an event after the switch (or a restart before the first
        // call) lets the write finish.
        EXPECT_GE(failures, steps - 2);
    }
    std::vector<uint8_t> got;
    ASSERT_EQ(read(&got), RESULT_DONE);
    EXPECT_NE(got, first);
}

// A read cut in the middle delivers a true beginning of the data and
// nothing after the failure: no stale buffer bytes.
TEST_F(MemoryCardTest, AFailedReadStopsDelivering) {
    ASSERT_EQ(write(), RESULT_DONE);
    // Three points at which the read has begun to deliver but has not finished, as the checks on p
    // confirm.
    for (uint32_t k : {6u, 9u, 14u}) {
        SCOPED_TRACE(k);
        std::vector<uint8_t> got(kDataLength, 0xCC);
        readFile(0, "TANDRUK", got.data(), kDataLength, false);
        for (uint32_t i = 0; i < k; ++i) VIWaitForRetrace();
        host::cardApplyEvent(0, host::INPUT_CARD_PULL, 0, "");
        EXPECT_EQ(getResultBlocking(), RESULT_NO_CARD);
        host::cardApplyEvent(0, host::INPUT_CARD_INSERT, 0, "");
        // p is the length of the beginning that agrees with the data. A data byte that happens to
        // be 0xCC may move it one place too far, which does no harm because the rest must be 0xCC
        // anyway.
        size_t p = 0;
        while (p < got.size() && got[p] == m_data[p]) ++p;
        EXPECT_GT(p, 0u);
        EXPECT_LT(p, got.size());
        for (size_t i = p; i < got.size(); ++i)
            if (got[i] != 0xCC) {
                ADD_FAILURE() << "byte " << i << " delivered after the failure";
                // One report is enough; without this a single fault could print many thousands of
                // lines.
                break;
            }
    }
}

TEST_F(MemoryCardTest, QueuingWhilePendingWaitsInsteadOfLosingTheOperation) {
    WriteFileData d = desc();
    writeFile(0, "TANDRUK", d);
    EXPECT_EQ(getResult(), RESULT_PENDING);
    std::vector<uint8_t> got(kDataLength, 0);
    // Queued while the write is still pending. The result fetched next is that of the read, and
    // matching data proves that the write was completed first.
    readFile(0, "TANDRUK", got.data(), kDataLength, false);
    EXPECT_EQ(getResultBlocking(), RESULT_DONE);
    EXPECT_EQ(got, m_data);
}

// A file written before the game had its pictures (17 blocks) still takes
// every later save: without the pictures that no longer fit.
TEST_F(MemoryCardTest, AnOlderSmallerFileIsStillWritten) {
    ASSERT_EQ(write(), RESULT_DONE);
    Surface banner(96, 32, 1), icon(32, 32, 8);
    WriteFileData d = desc();
    d.icon.banner = banner.get();
    d.icon.icon = icon.get();
    // New contents, so the read below can't be satisfied by the first save.
    fill(9);
    writeFile(0, "TANDRUK", d);
    ASSERT_EQ(getResultBlocking(), RESULT_DONE);
    std::vector<uint8_t> got;
    ASSERT_EQ(read(&got), RESULT_DONE);
    EXPECT_EQ(got, m_data);
    alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
    ASSERT_EQ(CARDMount(0, work, nullptr), CARD_RESULT_READY);
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, "TANDRUK", &fi), CARD_RESULT_READY);
    CARDStat stat;
    ASSERT_EQ(CARDGetStatus(0, fi.fileNo, &stat), CARD_RESULT_READY);
    // The file keeps its 17 blocks. The pictures would have needed more, so they are left out and
    // the status says there are none.
    EXPECT_EQ(stat.length, 17u * CARD_SECTOR_SIZE);
    EXPECT_EQ(stat.bannerFormat, CARD_STAT_BANNER_NONE);
    EXPECT_EQ(CARDGetIconFormat(&stat, 0), CARD_STAT_ICON_NONE);
    CARDClose(&fi);
    CARDUnmount(0);

    // A new file gets them all; data too long for the old file is refused.
    deleteFile(0, "TANDRUK");
    ASSERT_EQ(getResultBlocking(), RESULT_DONE);
    // Creates a file much smaller than the 17 blocks that kDataLength needs.
    d.dataLength = 1024;
    writeFile(0, "TANDRUK", d);
    ASSERT_EQ(getResultBlocking(), RESULT_DONE);
    d.dataLength = kDataLength;
    writeFile(0, "TANDRUK", d);
    // Here the data alone is too long for the existing file, so leaving out the pictures can't
    // help.
    EXPECT_EQ(getResultBlocking(), RESULT_NO_SPACE);
}

}  // namespace
