/*
 * Exercises the resource file loader from end to end. The tests build files with the writer, put
 * them in a temporary disc folder, open them and look at the status, index, audio memory, load
 * hooks and usage figures. Loads run one after another, and a blocking open also carries earlier
 * queued loads forward, which several tests use to drive files opened without waiting. Fatal
 * errors are caught as messages, after which the loader has to be reset before the next load.
 * Resource types and callbacks are shared by the whole process, so tests that add them take them
 * away again.
 */
#include "elem/mud/resource/ResourceFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/bent/memory/PackablePool.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "platform/ar/ARQ.h"
#include "platform/dvd/DVD.h"
#include "reswrite/ResourceWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

using reswrite::Blob;
using reswrite::Layout;
using reswrite::ResourceFileWriter;
using reswrite::tag;

namespace {

// Copies audio memory back to main memory for comparison. The request has no callback and the
// vector is returned right after posting, so the helper relies on the transfer being complete when
// ARQPostRequest returns.
std::vector<uint8_t> readAram(uint32_t address, uint32_t size) {
    std::vector<uint8_t> out(size);
    ARQRequest r;
    ARQPostRequest(&r, 0, ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_LOW, address,
                   reinterpret_cast<uintptr_t>(out.data()), size, nullptr);
    return out;
}

// Records the load and unload calls for one resource type. The file name is copied during the
// call, because notedFileName gives null once the hooks have been told. A log must exist before
// the file is opened to see its load.
struct HookLog : mud::ResourceLoadHookBase {
    explicit HookLog(uint32_t t) : ResourceLoadHookBase(t) {}
    void onLoad(void* data, int size) override {
        loads.push_back({data, size});
        const char* file = mud::notedFileName();
        files.push_back(file != nullptr ? file : "<none>");
    }
    void onUnload(void* data, int size) override { unloads.push_back({data, size}); }
    std::vector<std::pair<void*, int>> loads, unloads;
    std::vector<std::string> files;
};

class ResourceFileTest : public ::testing::Test {
protected:
    // Files of made-up types register them; they go again afterwards.
    void SetUp() override {
        for (int i = 0; twig::ResourceTypeInfo* info = twig::ResourceTypeInfo::byindex(i); ++i)
            typesBefore.push_back(info->tag);
    }
    void TearDown() override {
        // Added tags are gathered first and forgotten afterwards, so the walk by index does not
        // run over a list that is changing.
        std::vector<uint32_t> added;
        for (int i = 0; twig::ResourceTypeInfo* info = twig::ResourceTypeInfo::byindex(i); ++i)
            if (std::find(typesBefore.begin(), typesBefore.end(), info->tag) == typesBefore.end())
                added.push_back(info->tag);
        for (uint32_t tag : added) twig::ResourceTypeInfo::forget(tag);
    }

    DiscFolder disc;
    std::vector<uint32_t> typesBefore;

    // Loads a file that must fail; the fatal message.
    std::string failingLoad(const std::vector<uint8_t>& bytes) {
        disc.write("bad.res", bytes);
        auto msg = catchDie([] { mud::ResourceFile::open("bad.res", 0, true); });
        // The caught error leaves a load in progress, and a later open would queue behind it.
        mud::ResourceFile::resetLoader();
        return msg.value_or("<no fatal error>");
    }
};

Blob words(std::initializer_list<uint32_t> values) {
    Blob b;
    for (uint32_t v : values) b.put32(v);
    return b;
}

}  // namespace

TEST_F(ResourceFileTest, LoadsRelocatesUploadsAndIndexes) {
    ResourceFileWriter w;
    // The first three words become pointers to other resources; the last is a marker that loading
    // must leave alone.
    Blob a = words({0, 0, 0, 0xA5A5A5A5});
    Blob target = words({11, 22, 33, 44});
    Blob sound;
    // One byte more than 64 KiB, so the second upload chunk carries a single byte, and a length
    // rounded or cut at the chunk border would show.
    for (int i = 0; i < 0x10001; ++i) sound.put8(static_cast<uint8_t>(i * 7));
    int ia = w.addResource("alpha", tag("raw "), a);
    int it = w.addResource("target", tag("tabl"), target);
    int is = w.addAuxResource("sound", tag("sdta"), sound);
    w.link(ia, 0, it, 4);       // self-relative: nothing to do at load
    w.absolute(ia, 4, it, 8);   // into the data section
    w.absolute(ia, 8, is, 16);  // into the aux section
    Layout l;
    disc.write("good.res", w.build(&l));

    HookLog raws(tag("raw "));
    mud::ResourceFile* f = mud::ResourceFile::open("good.res", 0, true);
    ASSERT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);
    EXPECT_STREQ(f->getFilename(), "good.res");
    twig::IndexResource* index = f->getIndex();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->getCount(), 3u);

    auto* alpha = static_cast<uint8_t*>(index->findResource("alpha")->getData());
    auto* tgt = static_cast<uint8_t*>(index->findResource("target")->getData());
    EXPECT_EQ(index->findResource("sound")->getData(), nullptr);
    EXPECT_EQ(index->findResource("ALPHA"), nullptr);  // case-sensitive
    EXPECT_EQ(bent::loadSelfRel(alpha), tgt + 4);
    // The slot is 32 bits wide, so the low 32 bits of the host address are what can be compared.
    EXPECT_EQ(bent::loadBE32(alpha + 4),
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tgt + 8)));
    EXPECT_EQ(bent::loadBE32(alpha + 12), 0xA5A5A5A5u);
    EXPECT_EQ(bent::loadBE32(tgt + 12), 44u);

    // The aux section went to audio memory in two chunks, all of it.
    uint32_t auxSlot = bent::loadBE32(alpha + 8);
    // The slot was linked to byte 16 of the sound, so 16 less gives the sound's first byte in
    // audio memory.
    uint32_t auxBase = auxSlot - 16;
    std::vector<uint8_t> back = readAram(auxBase, 0x10001);
    EXPECT_EQ(back, sound.bytes);

    ASSERT_EQ(raws.loads.size(), 1u);
    EXPECT_EQ(raws.loads[0].first, alpha);
    EXPECT_EQ(raws.loads[0].second, 16);
    // The hooks can name the file they are told of, and only while told.
    EXPECT_EQ(raws.files, (std::vector<std::string>{"good.res"}));
    EXPECT_EQ(mud::notedFileName(), nullptr);

    bent::MonitoredMemoryRange* range = f->getMonitoredMemoryRange();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->state, bent::MonitoredMemoryRange::ACTIVE);
    mud::ResourceUsageInfo usage;
    f->getResourceUsage(&usage);
    EXPECT_EQ(usage.dataResourceCount, 3u);  // with the index
    EXPECT_EQ(usage.auxResourceCount, 1u);
    EXPECT_EQ(usage.auxResourceBytes, 0x10001u);
    // The types are indx, raw, sdta and tabl; the index counts as a resource of its own type.
    EXPECT_EQ(usage.typeCount, 4u);
    EXPECT_EQ(usage.types[0].tag, tag("indx"));  // sorted by tag

    // An unloaded range hides the index.
    range->unload(bent::UNLOAD_IMMEDIATE);
    EXPECT_EQ(f->getIndex(), nullptr);
    f->close();
    // The range was unloaded and the file then closed, yet the hook must hear of the unload just
    // once.
    EXPECT_EQ(raws.unloads.size(), 1u);
}

TEST_F(ResourceFileTest, DataWithoutFixupsIsByteIdenticalAndCloseTellsTheHooks) {
    ResourceFileWriter w;
    Blob one;
    one.put8(0x42);  // a one-byte data section reads a whole sector
    w.addResource("one", tag("raw "), one);
    Layout l;
    std::vector<uint8_t> bytes = w.build(&l);
    disc.write("one.res", bytes);
    HookLog raws(tag("raw "));
    mud::ResourceFile* f = mud::ResourceFile::open("one.res", 0, true);
    ASSERT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);
    auto* data = static_cast<uint8_t*>(f->getIndex()->findResource("one")->getData());
    // Stepping back by the resource's offset gives the start of the loaded data section. With no
    // fixups to apply, its bytes must equal those in the file.
    const uint8_t* section = data - l.locations[0];
    EXPECT_EQ(std::memcmp(section, &bytes[l.dataOffset], l.dataSize), 0);
    f->close();
    ASSERT_EQ(raws.unloads.size(), 1u);
    EXPECT_EQ(raws.unloads[0].first, data);
}

TEST_F(ResourceFileTest, MissingFileFailsAndTheNextLoadStillRuns) {
    ResourceFileWriter w;
    w.addResource("x", tag("raw "), words({1}));
    disc.write("ok.res", w.build());
    // This open does not wait; the blocking open after it carries the loader past the failure. A
    // missing file ends in a failed status, not in a fatal error, and still has to be closed.
    mud::ResourceFile* missing = mud::ResourceFile::open("nothere.res", 0, false);
    mud::ResourceFile* ok = mud::ResourceFile::open("ok.res", 0, true);
    EXPECT_EQ(missing->getStatus(), mud::RESFILE_STATUS_FAILED);
    EXPECT_EQ(missing->getIndex(), nullptr);
    EXPECT_EQ(ok->getStatus(), mud::RESFILE_STATUS_LOADED);
    missing->close();
    ok->close();
}

TEST_F(ResourceFileTest, ClosingQueuedAndActiveLoads) {
    ResourceFileWriter w;
    w.addResource("x", tag("raw "), words({1, 2, 3}));
    disc.write("a.res", w.build());
    disc.write("b.res", w.build());
    disc.write("c.res", w.build());
    // Neither open waits, so a is the active load and b stands behind it in the queue. Both report
    // LOADING, whether or not their reads have begun.
    mud::ResourceFile* a = mud::ResourceFile::open("a.res", 0, false);
    mud::ResourceFile* b = mud::ResourceFile::open("b.res", 0, false);
    EXPECT_EQ(b->getStatus(), mud::RESFILE_STATUS_LOADING);
    b->close();  // queued: gone at once
    a->close();  // active: cancelled when its read completes
    // Waiting for c also lets the cancelled read of a run to its end, which shows that a closed
    // file does not block the queue.
    mud::ResourceFile* c = mud::ResourceFile::open("c.res", 0, true);
    EXPECT_EQ(c->getStatus(), mud::RESFILE_STATUS_LOADED);
    c->close();
}

TEST_F(ResourceFileTest, PooledFileFollowsItsBlockWhenThePoolCompacts) {
    bent::PackablePool* pool = bent::PackablePool::make(1 << 20, 8);
    ResourceFileWriter w;
    w.addResource("x", tag("raw "), words({7, 8, 9}));
    disc.write("first.res", w.build());
    disc.write("second.res", w.build());
    mud::ResourceFile* first = mud::ResourceFile::open("first.res", 0, true, pool);
    mud::ResourceFile* second = mud::ResourceFile::open("second.res", 0, true, pool);
    ASSERT_EQ(second->getStatus(), mud::RESFILE_STATUS_LOADED);
    void* before = second->getIndex()->findResource("x")->getData();
    // This leaves a gap below second's block, which compaction closes by moving that block down.
    first->close();
    pool->compactMovableBlocks();
    // The index is fetched again because addresses taken before the move no longer belong to the
    // file; the new one must be lower, with the contents intact.
    twig::IndexResource* index = second->getIndex();
    ASSERT_NE(index, nullptr);
    void* after = index->findResource("x")->getData();
    EXPECT_LT(after, before);
    EXPECT_EQ(bent::loadBE32(static_cast<uint8_t*>(after) + 8), 9u);
    // The file's memory comes from the pool, so it is closed before the pool is deleted.
    second->close();
    delete pool;
}

TEST_F(ResourceFileTest, StreamingFileReadsAuxOnDemandAcrossSuspendAndResume) {
    ResourceFileWriter w;
    w.addResource("x", tag("raw "), words({1}));
    Blob music;
    for (int i = 0; i < 5000; ++i) music.put8(static_cast<uint8_t>(i));
    w.addAuxResource("m", tag("mdat"), music);
    disc.write("streams.res", w.build());
    mud::ResourceFile* f = mud::ResourceFile::open("streams.res", mud::RESFILE_STREAM_AUX, true);
    ASSERT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);

    struct Result : bent::disk::Callback {
        // The starting value -100 means not finished yet. It must differ from what a read can
        // report, or the wait below would not end.
        void operator()(int r) override { result = r; }
        int result = -100;
    };
    // The 100 bytes asked for, rounded up to a multiple of 32, make 128, so a read in aligned
    // 32-byte units still fits.
    alignas(32) uint8_t buffer[128];
    auto readAt = [&](int offset) {
        Result r;
        f->readAuxData(offset, buffer, 100, &r);
        while (r.result == -100) bent::waitForNextFrame();
        return r.result;
    };
    // The music's bytes repeat every 256, so offset 1000 holds 232. A read from the wrong place in
    // the file would most likely give another value.
    EXPECT_EQ(readAt(1000), 100);
    EXPECT_EQ(buffer[0], static_cast<uint8_t>(1000));
    f->suspend();
    EXPECT_LT(readAt(0), 1);  // the disc file is closed
    EXPECT_TRUE(f->resume());
    // The last 100 of the 5000 bytes, so the read ends exactly at the end of the music.
    EXPECT_EQ(readAt(4900), 100);
    EXPECT_EQ(buffer[99], static_cast<uint8_t>(4999));
    f->close();
}

TEST_F(ResourceFileTest, SynchronousWaitReportsDriveErrorsAndRecovery) {
    // Static, because the callbacks capture nothing and can still reach variables of static
    // storage.
    static int loading = 0, errors = 0, recovered = 0;
    mud::registerSynchronousLoadingCallback([](bool) { ++loading; });
    mud::registerSynchronousErrorCallback([] {
        // The drive comes back after three frames of trouble.
        if (++errors == 3) host::dvdSetDriveStatus(0);
    });
    mud::registerSynchronousErrorRecoveredCallback([] { ++recovered; });
    ResourceFileWriter w;
    w.addResource("x", tag("raw "), words({5}));
    disc.write("slow.res", w.build());
    // The cover is open before the load begins, so the blocking open meets the error at once and
    // can go on only after the error callback has cleared it.
    host::dvdSetDriveStatus(DVD_STATE_COVER_OPEN);
    mud::ResourceFile* f = mud::ResourceFile::open("slow.res", 0, true);
    EXPECT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(recovered, 1);
    EXPECT_GT(loading, 1);
    f->close();
    // The callbacks are shared by the process and would otherwise run in later tests too.
    mud::registerSynchronousLoadingCallback(nullptr);
    mud::registerSynchronousErrorCallback(nullptr);
    mud::registerSynchronousErrorRecoveredCallback(nullptr);
}

TEST_F(ResourceFileTest, UnknownTypesRegisterAndLuaIsNeverChecked) {
    const uint32_t zz = tag("zzzz");
    {
        ResourceFileWriter w;
        w.addResource("z", zz, words({1}));
        w.setTypeDesc(zz, 3, 8);
        w.addResource("s", tag("lua!"), words({2}));
        // The version 99 is made up; this file still loads, because Lua scripts are exempt from
        // the check of versions and alignments.
        w.setTypeDesc(tag("lua!"), 99, 1);
        disc.write("z1.res", w.build());
        mud::ResourceFile* f = mud::ResourceFile::open("z1.res", 0, true);
        ASSERT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);
        f->close();
    }
    // The type stays registered after its file is closed. The first file's version, 3, thus
    // becomes the expected one, and the second file with version 4 is refused.
    ASSERT_NE(twig::ResourceTypeInfo::findz(zz), nullptr);
    EXPECT_EQ(twig::ResourceTypeInfo::findz(zz)->version, 3);
    ResourceFileWriter w;
    w.addResource("z", zz, words({1}));
    w.setTypeDesc(zz, 4, 8);
    EXPECT_EQ(failingLoad(w.build()),
              "Mismatched resource versions for 'zzzz' in \"bad.res\": expected 3 but found 4");
}

TEST_F(ResourceFileTest, MalformedFilesEndWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        std::string expected;
    };
    // Two ways to spoil a file: basic changes the writer before the file is built, for faults the
    // writer can express, while patched changes the finished bytes. Both return a function that
    // holds its own copy of the edit, so the file is built when its case runs.
    auto basic = [](std::function<void(ResourceFileWriter&, int)> edit) {
        return [edit] {
            ResourceFileWriter w;
            int r = w.addResource("r", tag("raw "), words({0, 0}));
            edit(w, r);
            return w.build();
        };
    };
    auto patched = [](std::function<void(std::vector<uint8_t>&, const Layout&)> edit) {
        return [edit] {
            ResourceFileWriter w;
            w.addResource("r", tag("raw "), words({0, 0}));
            Layout l;
            std::vector<uint8_t> b = w.build(&l);
            edit(b, l);
            return b;
        };
    };
    const std::string load = "load of \"bad.res\" failed: ";
    const Case cases[] = {
        {"magic", patched([](auto& b, auto&) { b[0] = 'x'; }),
         "Resource file \"bad.res\" appears to be corrupted"},
        {"version", patched([](auto& b, auto&) {
             b[4] = 8;
             b[5] = 1;
         }),
         "Mismatched resource file version in \"bad.res\", expected 7.0 but found 8.1"},
        {"platform", patched([](auto& b, auto&) { b[6] = 1; }),
         "Resource file \"bad.res\" is for the PC, but this is a GameCube"},
        {"bogus platform", patched([](auto& b, auto&) { b[6] = 9; }),
         "Resource file \"bad.res\" is for a bogus architecture (9)"},
        {"short header", patched([](auto& b, auto&) { b.resize(100); }),
         load + "premature EOF while reading header\n"},
        {"data past the end",
         patched([](auto& b, auto&) { bent::storeBE32(&b[0x0C], 0x7FFF0000); }),
         load + "premature EOF while reading resources\n"},
        {"meta past the end",
         patched([](auto& b, auto&) { bent::storeBE32(&b[0x1C], 0x10000000); }),
         load + "premature EOF while reading meta data\n"},
        {"cut inside the data",
         patched([](auto& b, const Layout& l) { b.resize(l.dataOffset + l.dataSize - 1); }),
         load + "premature EOF while reading resources\n"},
        {"cut inside the aux data",
         [] {
             // By its place in the file, a plain cut at the end could hit the meta data instead.
             // So the meta data is copied to the old start of the aux section and the aux section
             // is declared to begin 2048 bytes later. This copy has to come before the resize,
             // which may drop the source.
             ResourceFileWriter w;
             w.addResource("r", tag("raw "), words({0}));
             Blob sound;
             sound.putZeros(3000);
             w.addAuxResource("a", tag("sdta"), sound);
             Layout l;
             std::vector<uint8_t> b = w.build(&l);
             // The meta data moves before the aux section, which the end cuts.
             std::copy(b.begin() + l.metaOffset, b.begin() + l.metaOffset + l.metaSize,
                       b.begin() + l.auxOffset);
             bent::storeBE32(&b[0x1C], l.auxOffset);
             bent::storeBE32(&b[0x10], l.auxOffset + 2048);
             // Leaves 1000 of the 3000 aux bytes in the file, with header, data and meta data
             // whole, so the aux read is the one that fails.
             b.resize(l.auxOffset + 2048 + 1000);
             return b;
         },
         load + "premature EOF while reading aux data\n"},
        {"cut inside the meta data",
         patched([](auto& b, const Layout& l) { b.resize(l.metaOffset + l.metaSize - 1); }),
         load + "premature EOF while reading meta data\n"},
        {"type table", patched([](auto& b, auto&) { bent::storeBE32(&b[0x24], 600); }),
         load + "bad type table\n"},
        {"record outside", patched([](auto& b, const Layout& l) {
             uint8_t* rec = static_cast<uint8_t*>(bent::loadSelfRel(&b[l.metaOffset + 4]));
             // An offset of 16 MiB, far beyond the small sections of this file.
             bent::storeBE32(rec + 8, 0x01000000);
         }),
         load + "resource outside its section\n"},
        {"index data off its resource", patched([](auto& b, const Layout& l) {
             uint8_t* entry = &b[l.dataOffset + l.indexOffset + 8];
             // Moves the entry's data pointer 4 bytes into the 8-byte resource, so it still lies
             // inside the section but no longer at a resource's start.
             bent::storeBE32(entry + 8, bent::loadBE32(entry + 8) + 4);
         }),
         load + "index entry names no resource of its type\n"},
        {"index tag not its resource's", patched([](auto& b, const Layout& l) {
             bent::storeBE32(&b[l.dataOffset + l.indexOffset + 8 + 4], tag("minf"));
         }),
         load + "index entry names no resource of its type\n"},
        {"type version", basic([](auto& w, int) { w.setTypeDesc(tag("raw "), 1, 64); }),
         "Mismatched resource versions for 'raw ' in \"bad.res\": expected 0 but found 1"},
        {"type alignment", basic([](auto& w, int) { w.setTypeDesc(tag("raw "), 0, 32); }),
         "Mismatched resource alignments for 'raw ' in \"bad.res\": expected 64 but found 32"},
        {"extern fixup", basic([](auto& w, int r) { w.rawFixup(r, 0x80000003u); }),
         "Can't handle extern fixups yet."},
        {"relative aux fixup", basic([](auto& w, int r) { w.rawFixup(r, 0x00000001u); }),
         "Can't handle relative fixups into the auxiliary section."},
        {"fixup outside", basic([](auto& w, int r) { w.rawFixup(r, 0x80000000u | 0x100u); }),
         load + "fixup outside its resource\n"},
        {"absolute value past the data",
         [] {
             ResourceFileWriter w;
             // The word at offset 4 holds 1 MiB as its offset, and the fixup below names that
             // word, so the sum falls past the data section.
             int r = w.addResource("r", tag("raw "), words({0, 0x00100000}));
             w.rawFixup(r, 0x80000000u | 4u);
             return w.build();
         },
         "Absolute fixup points outside its section."},
        {"absolute value past the aux data",
         [] {
             ResourceFileWriter w;
             // The word at offset 0 asks for aux offset 64, while the aux section holds four
             // words, 16 bytes.
             int r = w.addResource("r", tag("raw "), words({64, 0}));
             w.addAuxResource("a", tag("sdta"), words({1, 2, 3, 4}));
             w.rawFixup(r, 0x80000001u);
             return w.build();
         },
         "Absolute fixup points outside its section."},
        {"fixup slot in the index",
         [] {
             ResourceFileWriter w;
             int r = w.addResource("r", tag("raw "), words({0, 0, 0}));
             // Offset 8 of the index is its first entry's name pointer.
             w.rawFixup(r, 0x80000000u | 8u);
             Layout l;
             std::vector<uint8_t> b = w.build(&l);
             // The index's record takes over r's fixup array.
             uint8_t* records = static_cast<uint8_t*>(bent::loadSelfRel(&b[l.metaOffset + 4]));
             // Records are 20 bytes long and the index's follows r's. Its fixup count, at 12,
             // becomes 1 and its array pointer, at 16, is stored anew, because a self-relative
             // value copied as it stands would point elsewhere. The fixup at offset 8 then
             // rewrites a name pointer in the index.
             uint8_t* index = records + 20;
             bent::storeBE32(index + 12, 1);
             bent::storeSelfRel(index + 16, bent::loadSelfRel(records + 16));
             return b;
         },
         load + "index name outside the data section\n"},
        {"aux fixups",
         [] {
             ResourceFileWriter w;
             w.addResource("r", tag("raw "), words({0}));
             int a = w.addAuxResource("a", tag("sdta"), words({0, 0}));
             w.rawFixup(a, 0x80000000u);
             return w.build();
         },
         "Can't resolve fixups in the auxilary resource section."},
    };
    for (const Case& c : cases) EXPECT_EQ(failingLoad(c.make()), c.expected) << c.name;
    // The loader goes on working after the failures.
    ResourceFileWriter w;
    // A plain file loaded last shows that the resets between the cases left nothing behind.
    w.addResource("r", tag("raw "), words({1}));
    disc.write("fine.res", w.build());
    mud::ResourceFile* f = mud::ResourceFile::open("fine.res", 0, true);
    EXPECT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);
    f->close();
}

TEST_F(ResourceFileTest, DumpStatsReportsEachFileAndTheTotalsByType) {
    // A tag used by no other test here, so the totals by type cover this file alone: 12 + 4 = 16
    // data bytes and 100 aux bytes.
    const uint32_t kStat = tag("zdmp");
    ResourceFileWriter w;
    w.addResource("a", kStat, words({1, 2, 3}));
    w.addResource("b", kStat, words({4}));
    Blob sound;
    sound.putZeros(100);
    w.addAuxResource("s", kStat, sound);
    disc.write("stats.res", w.build());
    mud::ResourceFile* f = mud::ResourceFile::open("stats.res", 0, true);
    ASSERT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);
    mud::ResourceUsageInfo u;
    f->getResourceUsage(&u);

    // The process id keeps test programs running side by side from sharing a log, and the removal
    // below clears what an earlier run may have left.
    std::string path = ::testing::TempDir() + "dumpstats_" + std::to_string(getpid()) + ".log";
    std::remove(path.c_str());
    setenv("TANDREL_LOG", path.c_str(), 1);
    mud::ResourceFile::dumpStats();
    f->suspend();
    // A second report into the same log, now with the file suspended; the checks below look for
    // both states.
    mud::ResourceFile::dumpStats();
    unsetenv("TANDREL_LOG");
    std::string log;
    if (FILE* in = std::fopen(path.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, in) != nullptr) log += buf;
        std::fclose(in);
    }
    std::remove(path.c_str());

    char line[512];
    // The data sizes depend on the file's layout, so they come from getResourceUsage, while the
    // audio size and the counts are known. The log is searched for the line, since it also holds
    // other lines.
    std::snprintf(line, sizeof line,
                  "  \"stats.res\": loaded, data area %u bytes, audio 100 bytes, 3 data "
                  "resources (%u bytes), 1 aux resources (100 bytes)\n",
                  u.dataAreaBytes, u.dataResourceBytes);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("  'zdmp': 2 data (16 bytes), 1 aux (100 bytes)\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("total: data area"), std::string::npos) << log;
    EXPECT_NE(log.find("  \"stats.res\": suspended\n"), std::string::npos) << log;
    f->close();
}

TEST_F(ResourceFileTest, AFileSuspendedWhileQueuedLoadsAfreshWhenResumed) {
    ResourceFileWriter w;
    w.addResource("x", tag("raw "), words({1, 2}));
    Blob sound;
    sound.putZeros(500);
    w.addAuxResource("s", tag("sdta"), sound);
    disc.write("first.res", w.build());
    disc.write("queued.res", w.build());
    HookLog raws(tag("raw "));
    mud::ResourceFile* first = mud::ResourceFile::open("first.res", 0, false);
    mud::ResourceFile* queued = mud::ResourceFile::open("queued.res", 0, false);
    queued->suspend();
    // Waits for first alone. A suspended file must be passed over in the queue, so queued has
    // loaded nothing at this point.
    mud::ResourceFile::waitForLoad(first);
    ASSERT_EQ(first->getStatus(), mud::RESFILE_STATUS_LOADED);
    EXPECT_EQ(queued->getStatus(), mud::RESFILE_STATUS_LOADING);  // never started
    ASSERT_TRUE(queued->resume());
    // Nothing was kept to reload into: memory, range, audio and hooks as
    // for a first load.
    ASSERT_NE(queued->getIndex(), nullptr);
    EXPECT_EQ(queued->getMonitoredMemoryRange()->state, bent::MonitoredMemoryRange::ACTIVE);
    mud::ResourceUsageInfo usage;
    queued->getResourceUsage(&usage);
    EXPECT_EQ(usage.audioBytes, 500u);
    // One load for each of the two files: the resume must tell the hooks as a first load does, and
    // tell them once.
    EXPECT_EQ(raws.loads.size(), 2u);
    first->close();
    queued->close();
}

TEST_F(ResourceFileTest, ResettingTheLoaderEndsLoadsInFlightWithoutRunningTheirSteps) {
    ResourceFileWriter w;
    w.addResource("x", tag("raw "), words({3}));
    disc.write("a.res", w.build());
    disc.write("b.res", w.build());
    // The returned files are not kept, since the reset below ends both loads and there is nothing
    // left to close.
    mud::ResourceFile::open("a.res", 0, false);  // its header read is queued
    mud::ResourceFile::open("b.res", 0, false);
    auto msg = catchDie([] { mud::ResourceFile::resetLoader(); });
    EXPECT_FALSE(msg) << *msg;
    // Opening the same name again shows that neither the dropped queue nor a late read of the old
    // load disturbs a new one.
    mud::ResourceFile* f = mud::ResourceFile::open("b.res", 0, true);
    EXPECT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED);
    f->close();
}
