#include "elem/bent/data/Hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "elem/bent/math/RandomStream.h"

namespace bent {
namespace {

TEST(HashTest, Lookup2ReferenceValues) {
    // Published lookup2 values (initval 0), across the 12-byte block edges.
    struct Case {
        const char* key;
        unsigned int length;
        unsigned int hash;
    } cases[] = {
        {"a", 1, 0x29eec818u},
        {"abc", 3, 0x251e4793u},
        {"abcdefghijk", 11, 0xe52b8e4cu},
        {"abcdefghijkl", 12, 0x0b1b3ea5u},
        {"abcdefghijklm", 13, 0x3122b031u},
        {"abcdefghijklmnopqrstuvwx", 24, 0xd6638b78u},
        {"abcdefghijklmnopqrstuvwxy", 25, 0x720b6730u},
        {"Four score and seven years ago", 30, 0x50f2424bu},
        {"player", 6, 0xeaedf26fu},
    };
    for (const Case& c : cases) EXPECT_EQ(uhash(c.key, c.length, 0), c.hash) << c.key;
}

TEST(HashTest, Lookup2InputsAndAlignment) {
    // The same bytes from another (unaligned) buffer hash the same.
    std::string text = "xxxFour score and seven years ago";
    EXPECT_EQ(uhash(text.data() + 3, 30, 0), 0x50f2424bu);
    EXPECT_EQ(uhash("", 0, 0), uhash(text.data() + 1, 0, 0));
    EXPECT_NE(uhash("", 0, 0), uhash("", 0, 1));
    EXPECT_NE(uhash("abc", 3, 0), uhash("abc", 3, 1));
    // Bytes are unsigned (as lookup2's ub1); a signed-char build would give
    // 0x0e0180f4 and 0xe6814423 here.
    EXPECT_EQ(uhash("\x80", 1, 0), 0xea28b4c0u);
    EXPECT_EQ(uhash("\xff\x80\x00\x01", 4, 0), 0x01d62fbau);
}

TEST(HashTest, StringTableFunctors) {
    std::string a = "camera";
    std::string b = "camera";
    EXPECT_EQ(StringHash()(a.c_str()), uhash("camera", 6, 0));
    EXPECT_TRUE(StringEqual()(a.c_str(), b.c_str()));
    EXPECT_FALSE(StringEqual()(a.c_str(), "cam"));
    std::unordered_map<const char*, int, StringHash, StringEqual> table;
    table["player"] = 1;
    EXPECT_EQ(table.count(b.replace(0, 6, "player").c_str()), 1u);
}

TEST(HashTest, PtrHashIsTheTableHashOfTheFourLowBytes) {
    // From an all-zero seed the stream's words are worked out by hand: the
    // seeding sets bit 31 - k of word 7k + 3 (k = 0..31), and draw i (below
    // 147) is word i ^ word i + 103. So table[3] = 0x80000000, table[10] =
    // 0x40000000, table[0] = 0, and every other byte used below is 0.
    unsigned int seed[RandomStream::kWords] = {};
    RandomStream known(seed);
    resetPtrHash();
    RandomStream* previous = setDefaultRandomStream(&known);
    const unsigned int first = ptrhash(nullptr);
    setDefaultRandomStream(previous);
    // The first call drew the 256 table words from the default stream.
    EXPECT_EQ(known.getIndex(), 256u % RandomStream::kWords);
    EXPECT_EQ(first, 0u);

    // h = rotl(h, 25) ^ table[byte], the bytes least significant first: the
    // lowest byte's word ends rotated by 75 bits (11 mod 32), the next by
    // 50 (18), the next by 25, the top one not at all. One bit each, so:
    // 0x0A in byte 0: bit 30 + 11 = 41 -> bit 9; in byte 1: 30 + 18 -> 16;
    // in byte 2: 30 + 25 -> 23; in byte 3: 30. 0x03 everywhere: bit 31
    // goes to 10, 17, 24 and 31.
    struct Case {
        uint64_t pointer;
        unsigned int hash;
    } cases[] = {
        {0x0000000Au, 0x00000200u},          // byte 0
        {0x00000A00u, 0x00010000u},          // byte 1
        {0x000A0000u, 0x00800000u},          // byte 2
        {0x0A000000u, 0x40000000u},          // byte 3
        {0x03030303u, 0x81020400u},          // bit 31 in all four
        {0x0A0A0A0Au, 0x40810200u},          // bit 30 in all four
        {0xFFFFFF0Au, 0x00000200u},          // table[255] = table[5] ^ table[108] = 0
        {0x123456780000000Au, 0x00000200u},  // only the four low bytes count
    };
    for (const Case& c : cases)
        EXPECT_EQ(ptrhash(reinterpret_cast<const void*>(static_cast<uintptr_t>(c.pointer))), c.hash)
            << std::hex << c.pointer;
    // The table stays: later calls draw nothing.
    RandomStream* again = setDefaultRandomStream(&known);
    ptrhash(&seed);
    setDefaultRandomStream(again);
    EXPECT_EQ(known.getIndex(), 256u % RandomStream::kWords);
    // The next test's table comes from the default stream again.
    resetPtrHash();
}

TEST(HashTest, PtrHashIsStableAndSpreads) {
    int x[4] = {};
    EXPECT_EQ(ptrhash(&x[1]), ptrhash(&x[1]));
    EXPECT_NE(ptrhash(&x[0]), ptrhash(&x[1]));
    // Only the four low bytes count.
    const void* lo = reinterpret_cast<const void*>(uintptr_t{0x10001234u});
    EXPECT_NE(ptrhash(lo), ptrhash(reinterpret_cast<const void*>(uintptr_t{0x10001235u})));
}

}  // namespace
}  // namespace bent
