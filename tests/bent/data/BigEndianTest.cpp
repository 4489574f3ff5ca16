/*
 * Checks byte order by looking at single bytes as well as by loading values back, then does the
 * same for pointers stored as signed distances.
 */
#include "elem/bent/data/BigEndian.h"

#include <gtest/gtest.h>

TEST(BigEndian, LoadsAndStoresMostSignificantByteFirst) {
    uint8_t b[8] = {};
    bent::storeBE32(b, 0x11223344u);
    bent::storeBE16(b + 4, 0xA1B2u);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[3], 0x44);
    EXPECT_EQ(b[4], 0xA1);
    EXPECT_EQ(bent::loadBE32(b), 0x11223344u);
    EXPECT_EQ(bent::loadBE16(b + 4), 0xA1B2u);
    // The top bit is set, so the signed load gives 41394 - 65536 = -24142.
    EXPECT_EQ(bent::loadBES16(b + 4), static_cast<int16_t>(0xA1B2));
    bent::storeBEF32(b, 1.0f);
    EXPECT_EQ(bent::loadBE32(b), 0x3F800000u);
    EXPECT_EQ(bent::loadBEF32(b), 1.0f);
}

TEST(BigEndian, SelfRelativePointersWithOneAsNull) {
    uint8_t b[32] = {};
    bent::storeSelfRel(b + 8, b + 20);
    // The distance counts from the field itself, not from the buffer's start: 20 - 8.
    EXPECT_EQ(bent::loadBES32(b + 8), 12);
    EXPECT_EQ(bent::loadSelfRel(b + 8), b + 20);
    bent::storeSelfRel(b + 16, b + 4);  // backwards
    EXPECT_EQ(bent::loadSelfRel(b + 16), b + 4);
    bent::storeSelfRel(b, nullptr);
    EXPECT_EQ(bent::loadBES32(b), 1);
    EXPECT_EQ(bent::loadSelfRel(b), nullptr);
}
