/*
 * Checks rounding to power-of-two boundaries for signed, unsigned and pointer values.
 */
#include "elem/bent/memory/Align.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Align, PowerOfTwoRounding) {
    EXPECT_EQ(bent::alignUp(33, 32u), 64);
    EXPECT_EQ(bent::alignUp(32, 32u), 32);
    // Rounds towards positive infinity, so -5 becomes -4 and not -8.
    EXPECT_EQ(bent::alignUp(-5, 4u), -4);
    EXPECT_EQ(bent::alignUp(1u, 32u), 32u);
    // 0xFFF1 rounds up to 0x10000, whose low 16 bits are 0.
    EXPECT_EQ(bent::alignUp(static_cast<unsigned short>(0xFFF1), 32u), 0u);  // 16 bits kept
    EXPECT_EQ(bent::alignDown(63, 32u), 32);
    EXPECT_EQ(bent::alignDown(0x12345678ul, 4096u), 0x12345000ul);
    EXPECT_TRUE(bent::isAligned(64u, 32u));
    EXPECT_FALSE(bent::isAligned(48u, 32u));
    char* p = reinterpret_cast<char*>(uintptr_t{0x1001});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bent::alignUp(p, 32u)), 0x1020u);
}
