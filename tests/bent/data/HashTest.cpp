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

// Must make the first ptrhash call of its process (CTest runs every test in
// a process of its own; in a full run it comes before the other ptrhash
// test), since the table is filled only once.
TEST(HashTest, PtrHashIsTheTableHashOfTheFourLowBytes) {
    unsigned int seed[RandomStream::kWords];
    for (unsigned int n = 0; n < RandomStream::kWords; ++n) seed[n] = n * 2654435761u + 1;
    RandomStream known(seed), twin(seed);
    RandomStream* previous = setDefaultRandomStream(&known);
    const unsigned int first = ptrhash(nullptr);
    setDefaultRandomStream(previous);
    // The first call drew the 256 table words from the default stream.
    ASSERT_EQ(known.getIndex(), 256u % RandomStream::kWords)
        << "ptrhash was called earlier in this process";
    unsigned int table[256];
    for (unsigned int& w : table) w = twin.uniform32u();

    auto rotl = [](unsigned int v, int n) { return n == 0 ? v : (v << n) | (v >> (32 - n)); };
    // h = 0, then four times h = rotl(h, 25) ^ table[low byte], the bytes
    // least significant first: byte 0 ends up rotated by 3 x 25 = 75 bits.
    auto expected = [&](uint32_t p) {
        return rotl(table[p & 0xFF], 75 % 32) ^ rotl(table[(p >> 8) & 0xFF], 50 % 32) ^
               rotl(table[(p >> 16) & 0xFF], 25) ^ table[p >> 24];
    };
    EXPECT_EQ(first, expected(0));
    for (uint64_t p : {uint64_t{0x10001234u}, uint64_t{0x7E0000FFu}, uint64_t{0xFFFFFFFFu},
                       uint64_t{0x01020304u}, uint64_t{0x80000000u}, uint64_t{0x12345678ABCDEF01u}})
        EXPECT_EQ(ptrhash(reinterpret_cast<const void*>(static_cast<uintptr_t>(p))),
                  expected(static_cast<uint32_t>(p)))
            << std::hex << p;
    // The table stays: later calls draw nothing.
    RandomStream* again = setDefaultRandomStream(&known);
    ptrhash(&seed);
    setDefaultRandomStream(again);
    EXPECT_EQ(known.getIndex(), 256u % RandomStream::kWords);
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
