/*
 * Checks the meta-info table, which lists resource files and the resources in them, from two
 * sides. One test builds a table from a fixture and compares lookups by file name, resource name
 * and tag with that fixture, then edits a slot in place. The other damages one field at a time and
 * loads the result through the resource file loader, expecting the fault's message. Both work on
 * bytes made by the same writer, so the offsets used here must match its layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/MetaInfoResource.h"
#include "reswrite/ResourceWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

using reswrite::Blob;
using reswrite::MetaInfoFile;
using reswrite::tag;
using twig::MetaInfoResource;

namespace {

// Files and resources stand out of name order on purpose of the lookups, which expect sorted
// tables: the writer has to sort them. Tags occur three times (body), twice (banm) and once
// (levl), so searches by tag meet runs of different lengths.
const std::vector<MetaInfoFile> kFiles = {
    {"levels/a.res", {{"levela", tag("levl")}, {"hut", tag("body")}}},
    {"chars/ogre.res",
     {{"ogre_walk", tag("banm")}, {"ogre", tag("body")}, {"ogre_run", tag("banm")}}},
    {"z.res", {{"zed", tag("body")}}},
};

// The resource names of a tag in table (name) order, from the fixture.
std::vector<std::string> namesOf(uint32_t t) {
    std::vector<std::string> out;
    for (const MetaInfoFile& f : kFiles)
        for (const MetaInfoFile::Entry& e : f.resources)
            if (e.tag == t) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
}

// Every entry of a tag, found by the search from the start; a search that
// does not move on stops at the table's size.
std::vector<std::string> enumerate(const MetaInfoResource* m, uint32_t t) {
    std::vector<std::string> out;
    const MetaInfoResource::ResourceInfo* r = nullptr;
    // The bound allows one step more than there are resources, for the final null. With the six
    // resources of the fixture, a search stuck on one entry yields seven names and so differs from
    // the expected list.
    for (uint32_t n = 0; n <= m->getResourceCount(); ++n) {
        r = m->findResource(t, r);
        if (r == nullptr) break;
        out.push_back(r->getName());
    }
    return out;
}

}  // namespace

TEST(MetaInfoLookup, FilesByNameResourcesByNameAndByTag) {
    Blob blob = reswrite::makeMetaInfo(kFiles);
    // The table is read in place, so blob must outlive m, and later edits to its bytes show
    // through m and the entries found from it.
    const MetaInfoResource* m = MetaInfoResource::at(blob.bytes.data());
    ASSERT_EQ(MetaInfoResource::validate(blob.bytes.data(), blob.size()), nullptr);

    for (const MetaInfoFile& f : kFiles) {
        const MetaInfoResource::FileInfo* info = m->findFile(f.name.c_str());
        ASSERT_NE(info, nullptr) << f.name;
        EXPECT_EQ(info->getName(), f.name);
        EXPECT_EQ(info->getCount(), f.resources.size()) << f.name;
        for (const MetaInfoFile::Entry& e : f.resources) {
            // Each resource names its file, from both sides.
            const MetaInfoResource::ResourceInfo* r = m->findResource(e.name.c_str());
            ASSERT_NE(r, nullptr) << e.name;
            EXPECT_EQ(r->getFile(), info) << e.name;
            EXPECT_EQ(r->getTag(), e.tag) << e.name;
            EXPECT_EQ(info->findResource(e.name.c_str()), r) << e.name;
            // This may be a different entry from r, since chars/ogre.res holds two banm resources;
            // therefore the tag and the file are compared, not the pointer.
            const MetaInfoResource::ResourceInfo* byTag = info->findResource(e.tag);
            ASSERT_NE(byTag, nullptr) << e.name;
            EXPECT_EQ(byTag->getTag(), e.tag);
            EXPECT_EQ(byTag->getFile(), info);
        }
        // A file's own search must not reach into other files: zed exists in the table but belongs
        // to z.res.
        EXPECT_EQ(info->findResource("zed"), f.name == "z.res" ? m->findResource("zed") : nullptr);
    }
    // Names before, between and after the sorted file names.
    for (const char* absent : {"", "a", "chars/ogre.rez", "levels/a.re", "levels/b.res", "zz"})
        EXPECT_EQ(m->findFile(absent), nullptr) << absent;
    EXPECT_EQ(m->findFile("ogre"), nullptr);  // a resource, not a file
    EXPECT_EQ(m->findResource("z.res"), nullptr);
    EXPECT_EQ(m->findFile("chars/ogre.res")->findResource(tag("levl")), nullptr);

    for (uint32_t t : {tag("body"), tag("banm"), tag("levl"), tag("surf")})
        EXPECT_EQ(enumerate(m, t), namesOf(t)) << reswrite::tagString(t);

    // A slot holding 1 is no resource, and the file's searches pass over it.
    const MetaInfoResource::FileInfo* ogre = m->findFile("chars/ogre.res");
    const MetaInfoResource::ResourceInfo* first = ogre->getResource(0);
    ASSERT_NE(first, nullptr);
    std::string firstName = first->getName();
    // The file entry holds a self-relative pointer to its slots at offset 8. Subtracting the start
    // of the blob turns the resolved address into the offset that the blob's setters take.
    size_t slots = static_cast<size_t>(
        static_cast<const uint8_t*>(bent::loadSelfRel(ogre->bytes() + 8)) - blob.bytes.data());
    blob.selfRelNull(slots);
    EXPECT_EQ(ogre->getResource(0), nullptr);
    EXPECT_EQ(ogre->findResource(firstName.c_str()), nullptr);
    // The neighbouring slot must still be found, so an empty slot may not end the search.
    EXPECT_NE(ogre->findResource(ogre->getResource(1)->getName()), nullptr);

    Blob empty = reswrite::makeMetaInfo({});
    const MetaInfoResource* none = MetaInfoResource::at(empty.bytes.data());
    EXPECT_EQ(MetaInfoResource::validate(empty.bytes.data(), empty.size()), nullptr);
    EXPECT_EQ(none->findFile("z.res"), nullptr);
    EXPECT_EQ(none->findResource("zed"), nullptr);
    EXPECT_EQ(none->findResource(tag("body"), nullptr), nullptr);
}

TEST(MetaInfoLookup, MalformedMetaInfoFailsTheLoad) {
    DiscFolder disc;
    // Two files with one and two resources: file table at 16, resource
    // table at 40.
    const std::vector<MetaInfoFile> files = {
        {"a.res", {{"x", tag("body")}, {"y", tag("banm")}}},
        {"b.res", {{"z", tag("body")}}},
    };
    // Builds a fresh table for each damaged case, so one edit cannot carry over into another.
    auto damaged = [&](std::function<void(Blob&)> edit) {
        Blob b = reswrite::makeMetaInfo(files);
        edit(b);
        return b;
    };
    // A file entry is 12 bytes: name at 16, resource count at 20, slots at 24 for the first one.
    // The slot pointer counts from its own position, hence the 24 added to the signed value.
    auto slotsOfFirstFile = [](const Blob& b) {
        return static_cast<size_t>(24 + static_cast<int32_t>(b.get32(24)));
    };
    struct Case {
        const char* name;
        Blob minf;
        std::optional<std::string> fault;
    };
    const Case cases[] = {
        {"sound", reswrite::makeMetaInfo(files), std::nullopt},
        {"empty", reswrite::makeMetaInfo({}), std::nullopt},
        {"too small", damaged([](Blob& b) { b.bytes.resize(8); }), "meta-info resource too small"},
        {"file count", damaged([](Blob& b) { b.set32(0, 1000); }),
         "meta-info file table outside the resource"},
        {"resource count", damaged([](Blob& b) { b.set32(8, 0x10000000); }),
         "meta-info resource table outside the resource"},
        {"file name", damaged([](Blob& b) { b.set32(16, 0x7FFFFF00); }),
         "meta-info file name outside the resource"},
        {"resources of a file", damaged([](Blob& b) { b.set32(20, 100000); }),
         "meta-info file entries outside the resource"},
        {"file slot", damaged([&](Blob& b) {
             size_t at = slotsOfFirstFile(b);
             // Two bytes further on, the slot points between the starts of resource entries.
             b.set32(at, b.get32(at) + 2);
         }),
         "meta-info file entry names no resource"},
        {"resource name", damaged([](Blob& b) { b.set32(40, static_cast<uint32_t>(-100)); }),
         "meta-info resource name outside the resource"},
        {"resource's file", damaged([](Blob& b) { b.set32(44, b.get32(44) + 4); }),
         "meta-info resource names no file"},
    };
    for (const Case& c : cases) {
        reswrite::ResourceFileWriter w;
        w.addResource("list", tag("minf"), c.minf);
        disc.write("list.res", w.build());
        mud::ResourceFile* f = nullptr;
        auto msg = catchDie([&] { f = mud::ResourceFile::open("list.res", 0, true); });
        if (!c.fault) {
            // The message is dereferenced only when this expectation fails, which is when there is
            // one.
            EXPECT_FALSE(msg) << c.name << ": " << *msg;
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->getStatus(), mud::RESFILE_STATUS_LOADED) << c.name;
            f->close();
            continue;
        }
        // The fatal error left the load unfinished; without a reset the next case would start on a
        // busy loader.
        mud::ResourceFile::resetLoader();
        EXPECT_EQ(msg.value_or("<no fatal error>"),
                  "load of \"list.res\" failed: " + *c.fault + "\n")
            << c.name;
    }
}
