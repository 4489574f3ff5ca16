/*
 * Stores numbers and self-relative pointers in byte buffers and reads them back, checking single
 * bytes as well so that a matching mistake in both directions is noticed.
 */
#include "platform/os/BigEndian.h"

#include <gtest/gtest.h>

TEST(BigEndian, LoadsAndStoresMostSignificantByteFirst) {
    uint8_t b[8] = {};
    host::storeBE32(b, 0x11223344u);
    host::storeBE16(b + 4, 0xA1B2u);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[3], 0x44);
    EXPECT_EQ(b[4], 0xA1);
    EXPECT_EQ(host::loadBE32(b), 0x11223344u);
    EXPECT_EQ(host::loadBE16(b + 4), 0xA1B2u);
    EXPECT_EQ(host::loadBES16(b + 4), static_cast<int16_t>(0xA1B2));
    host::storeBEF32(b, 1.0f);
    EXPECT_EQ(host::loadBE32(b), 0x3F800000u);
    EXPECT_EQ(host::loadBEF32(b), 1.0f);
}

TEST(BigEndian, SelfRelativePointersWithOneAsNull) {
    uint8_t b[32] = {};
    host::storeSelfRel(b + 8, b + 20);
    // The offset counts from the field's own address: 20 - 8 = 12. Null is stored as 1.
    EXPECT_EQ(host::loadBES32(b + 8), 12);
    EXPECT_EQ(host::loadSelfRel(b + 8), b + 20);
    host::storeSelfRel(b + 16, b + 4);  // backwards
    EXPECT_EQ(host::loadSelfRel(b + 16), b + 4);
    host::storeSelfRel(b, nullptr);
    EXPECT_EQ(host::loadBES32(b), 1);
    EXPECT_EQ(host::loadSelfRel(b), nullptr);
}
