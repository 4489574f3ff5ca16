/*
 * Checks a stack of memory blocks and a growing array built on it. Each block starts where the
 * innermost open one ends, and only that innermost block may change its size. A request beyond the
 * region gets what is left instead of failing, so a caller has to look at the size it received.
 */
#include "elem/bent/memory/StackMem.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "elem/bent/memory/StackArray.h"
#include "support/DieTrap.h"

namespace {

class StackMemTest : public ::testing::Test {
protected:
    // region + 5 is not a multiple of 32, so the first block skips 27 bytes to region + 32, which
    // leaves 997 of the 1024.
    void SetUp() override { bent::stackAllocInitThread(region + 5, 1024); }
    char* top() const {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(region + 5) + 31) &
                                       ~uintptr_t(31));
    }
    char* end() { return region + 5 + 1024; }
    alignas(32) char region[2048];
};

}  // namespace

TEST_F(StackMemTest, BlocksNestAndReuseSpace) {
    {
        bent::StackMem empty(0);
        EXPECT_EQ(empty.data, top());
        EXPECT_EQ(empty.getSize(), 0u);
        bent::StackMem inner(1);
        EXPECT_EQ(inner.data, empty.dataEnd);
        EXPECT_EQ(inner.getSize(), 32u);  // a multiple of 32
        {
            bent::StackMem huge(100000);
            EXPECT_EQ(huge.dataEnd, end());  // exactly the rest
        }
        bent::StackMem next(64);
        EXPECT_EQ(next.data, inner.dataEnd);  // where the closed one started
    }
    bent::StackMem again(10);
    EXPECT_EQ(again.data, top());
}

TEST_F(StackMemTest, OnlyTheInnermostBlockMayGrowOrClose) {
    bent::StackMem outer(32);
    // Made with new so that the test can close it by hand while outer stays open.
    bent::StackMem* inner = new bent::StackMem(32);
    auto msg = catchDie([&] { outer.resize(64); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "StackMem resized while an inner block is open.");
    EXPECT_EQ(outer.getSize(), 32u);
    delete inner;
    EXPECT_EQ(outer.resize(64), 64u);
}

TEST_F(StackMemTest, ArrayGrowsUntilTheRegionEndsAndDropsWhatDoesNotFit) {
    bent::StackArray<uint64_t> a;
    for (uint64_t i = 0; i < 200; ++i) a.append(i);
    // 1024 bytes less the alignment skip hold at most 127 or 128 values.
    unsigned fit = static_cast<unsigned>((end() - top()) / 8);
    // 997 / 8 gives 124 whole values, so the last 76 of the 200 appends are dropped.
    EXPECT_EQ(a.size(), fit);
    EXPECT_EQ(a[fit - 1], fit - 1);
    EXPECT_FALSE(a.append(999));
    EXPECT_EQ(a.size(), fit);
    EXPECT_LE(reinterpret_cast<char*>(a.end()), end());
    a.clear();
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.getSize(), 0u);
}

TEST_F(StackMemTest, ArrayUnderAnOpenInnerBlockDies) {
    bent::StackArray<int> a;
    a.append(1);
    bent::StackMem inner(64);
    auto msg = catchDie([&] {
        for (int i = 0; i < 20; ++i) a.append(i);
    });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "StackMem resized while an inner block is open.");
    // None of the loop's appends took effect; the array keeps the one value it had.
    EXPECT_EQ(a.size(), 1u);
}
