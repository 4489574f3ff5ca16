#include "elem/bent/data/Hash.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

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
