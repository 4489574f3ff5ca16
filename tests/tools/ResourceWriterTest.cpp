/*
 * Builds resource files in memory and checks the header, type table, index, metadata records and
 * fixups against the positions that build reports in its Layout. Resources go in first, references
 * between them are added by the numbers that addResource returns, and build then lays everything
 * out, so final locations are known only from the Layout. The last test checks the separate name
 * and file tables of makeMetaInfo. Stored pointers are self-relative and are resolved with follow.
 */
#include "reswrite/ResourceWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "elem/bent/data/BigEndian.h"

using reswrite::Blob;
using reswrite::Layout;
using reswrite::ResourceFileWriter;
using reswrite::tag;

namespace {

uint32_t be32(const std::vector<uint8_t>& f, size_t at) { return bent::loadBE32(&f.at(at)); }

const uint8_t* follow(const uint8_t* field) {
    return static_cast<const uint8_t*>(bent::loadSelfRel(field));
}

}  // namespace

TEST(ResourceWriter, HeaderTypeTableAndSectionsFollowTheFormat) {
    ResourceFileWriter w;
    Blob surf;
    surf.put32(0xCAFEF00D);
    Blob raw;
    raw.putString("abc");
    Blob wave;
    // A size that is no multiple of the sector or alignment sizes, so the 100 in the header and in
    // the metadata shows that sizes are stored without padding.
    wave.putZeros(100);
    w.addResource("zeta", tag("raw "), raw);
    w.addResource("alpha", tag("surf"), surf);
    w.addAuxResource("sound", tag("sdta"), wave);
    Layout l;
    std::vector<uint8_t> f = w.build(&l);

    EXPECT_EQ(std::memcmp(f.data(), "res\n", 4), 0);
    EXPECT_EQ(f[4], 7);
    EXPECT_EQ(f[5], 0);
    EXPECT_EQ(f[6], 3);
    EXPECT_EQ(f.size() % 2048, 0u);
    EXPECT_EQ(be32(f, 0x08), l.dataOffset);
    EXPECT_EQ(be32(f, 0x14), 100u);
    EXPECT_EQ(l.auxOffset % 2048, 0u);
    EXPECT_EQ(l.metaOffset % 2048, 0u);
    // Types in order of first use, the index last, with their descs.
    ASSERT_EQ(be32(f, 0x24), 4u);
    EXPECT_EQ(be32(f, 0x28), tag("raw "));
    EXPECT_EQ(be32(f, 0x30), tag("surf"));
    EXPECT_EQ(bent::loadBE16(&f[0x34]), 35);
    EXPECT_EQ(bent::loadBE16(&f[0x36]), 128);
    // Type entries take 8 bytes from 0x28 on, so the fourth is at 0x28 + 3 * 8 = 0x40.
    EXPECT_EQ(be32(f, 0x40), tag("indx"));

    // The surface sits at its type's alignment; the aux resource is marked.
    EXPECT_EQ(l.locations[1] % 128, 0u);
    EXPECT_EQ(be32(f, l.dataOffset + l.locations[1]), 0xCAFEF00Du);
    // Bit 0 of a location marks the aux section and is not part of the offset; it must be masked
    // off before the location is used as one.
    EXPECT_EQ(l.locations[2] & 1u, 1u);

    // The index lists the names in strcmp order and points at the data.
    const uint8_t* idx = &f[l.dataOffset + l.indexOffset];
    ASSERT_EQ(bent::loadBE32(idx), 3u);
    // Index entries are 12 bytes, with the name pointer at 0 and the data pointer at 8.
    const uint8_t* e = follow(idx + 4);
    const char* names[] = {"alpha", "sound", "zeta"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(reinterpret_cast<const char*>(follow(e + 12 * i)), names[i]);
    EXPECT_EQ(bent::loadBE32(follow(e + 8)), 0xCAFEF00Du);
    // A self-relative value of 1 stands for null.
    EXPECT_EQ(bent::loadBES32(e + 12 + 8), 1);  // aux: no data
    EXPECT_STREQ(reinterpret_cast<const char*>(follow(e + 24 + 8)), "abc");

    // Metadata records: one per resource and the index.
    const uint8_t* meta = &f[l.metaOffset];
    ASSERT_EQ(bent::loadBE32(meta), 4u);
    // Records are 20 bytes and keep the order of adding, unlike the index: "alpha" was added
    // second and is at 20, "sound" at 40.
    const uint8_t* rec = follow(meta + 4);
    EXPECT_EQ(bent::loadBE32(rec + 20), tag("surf"));
    EXPECT_EQ(bent::loadBE32(rec + 24), l.locations[1]);
    EXPECT_EQ(bent::loadBE32(rec + 28), 4u);
    EXPECT_EQ(bent::loadBE32(rec + 40 + 8), 100u);
}

TEST(ResourceWriter, LinksAndFixups) {
    ResourceFileWriter w;
    Blob a;
    a.put32(0);  // self-relative to b
    a.put32(0);  // absolute into b
    a.put32(0);  // absolute into the aux resource
    Blob b;
    b.putZeros(16);
    Blob s;
    s.putZeros(64);
    int ia = w.addResource("a", tag("raw "), a);
    int ib = w.addResource("b", tag("raw "), b);
    int is = w.addAuxResource("s", tag("sdta"), s);
    w.link(ia, 0, ib, 8);
    w.absolute(ia, 4, ib, 4);
    w.absolute(ia, 8, is, 0);
    Layout l;
    std::vector<uint8_t> f = w.build(&l);

    const uint8_t* data = &f[l.dataOffset];
    // A link holds the distance between two places in the data section, which stays right wherever
    // the section is loaded.
    EXPECT_EQ(follow(data + l.locations[ia]), data + l.locations[ib] + 8);
    // An absolute reference holds an offset within its section until a load address is added,
    // which is why it needs a fixup.
    EXPECT_EQ(bent::loadBE32(data + l.locations[ia] + 4), l.locations[ib] + 4);
    EXPECT_EQ(bent::loadBE32(data + l.locations[ia] + 8), l.locations[is] & ~1u);

    const uint8_t* rec = follow(&f[l.metaOffset] + 4);
    // Three references but two fixups, since the self-relative link needs none.
    ASSERT_EQ(bent::loadBE32(rec + 12), 2u);
    const uint8_t* fix = follow(rec + 16);
    // A fixup word is the field's offset with the top bit set, and bit 0 set when the target is in
    // the aux section: field 4 into data gives 0x80000004, field 8 into aux 0x80000009.
    EXPECT_EQ(bent::loadBE32(fix), 0x80000000u | 4u);
    EXPECT_EQ(bent::loadBE32(fix + 4), 0x80000000u | 8u | 1u);
    // A resource without fixups stores a null array.
    EXPECT_EQ(bent::loadBES32(rec + 20 + 16), 1);
}

TEST(ResourceWriter, MetaInfoTablesAreSortedAndCrossLinked) {
    Blob m = reswrite::makeMetaInfo({{"levels/b.res", {{"zed", tag("body")}, {"amy", tag("banm")}}},
                                     {"a.res", {{"mid", tag("node")}}}});
    const uint8_t* p = m.bytes.data();
    ASSERT_EQ(bent::loadBE32(p), 2u);
    ASSERT_EQ(bent::loadBE32(p + 8), 3u);
    // Both tables have 12-byte entries: a file has its name, a count and an array pointer; a
    // resource has its name, its file and its type.
    const uint8_t* files = follow(p + 4);
    const uint8_t* res = follow(p + 12);
    EXPECT_STREQ(reinterpret_cast<const char*>(follow(files)), "a.res");
    const char* names[] = {"amy", "mid", "zed"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(reinterpret_cast<const char*>(follow(res + 12 * i)), names[i]);
    // "amy" lives in the second file, which lists both its resources.
    EXPECT_EQ(follow(res + 4), files + 12);
    EXPECT_EQ(bent::loadBE32(res + 8), tag("banm"));
    EXPECT_EQ(bent::loadBE32(files + 12 + 4), 2u);
    const uint8_t* arr = follow(files + 12 + 8);
    // The file's array follows the sorted order too: "amy" is entry 0 and "zed" entry 2, at 24,
    // though they were given the other way round.
    EXPECT_EQ(follow(arr), res);
    EXPECT_EQ(follow(arr + 4), res + 24);
}
