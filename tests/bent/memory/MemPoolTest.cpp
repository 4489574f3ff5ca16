/*
 * Checks a bump allocator that hands out memory in order and takes it back only all at once.
 */
#include "elem/bent/memory/MemPool.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/DieTrap.h"

TEST(MemPool, BumpsInStepsOfFourFromAnAlignedStartAndDiesPastItsEnd) {
    alignas(32) char buf[256];
    bent::MemPool pool(buf + 3, 100);
    EXPECT_EQ(pool.start, buf + 32);
    EXPECT_EQ(pool.end, buf + 103);
    // 5 rounds up to 8, so 16 of the 71 bytes are used and 55 remain; the largest multiple of four
    // in that is 52.
    char* a = static_cast<char*>(pool.allocMem(5));
    char* b = static_cast<char*>(pool.allocMem(8));
    EXPECT_EQ(a, buf + 32);
    EXPECT_EQ(b, a + 8);
    auto msg = catchDie([&] { pool.allocMem(60); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "MemPool exhausted: 60 bytes asked, 55 of 71 left.");
    EXPECT_NE(pool.allocMem(52), nullptr);  // exactly what fits
    pool.freeAll();
    EXPECT_EQ(pool.allocMem(4), buf + 32);

    bent::MemPool empty;
    EXPECT_TRUE(catchDie([&] { empty.allocMem(1); }));
}
