/*
 * Pins down the packed byte format from both sides. The packer tests compare the exact bytes
 * written, including single bits that share a byte opened earlier in the stream; the unpacker
 * tests read such streams back in the order they were written. Both sides are also run past the
 * end of their buffers.
 */
#include "elem/bent/data/BitPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace bent {
namespace {

std::vector<uint8_t> written(const BitPacker& p) { return std::vector<uint8_t>(p.begin, p.cur); }

// Records each request for room but provides none, so the bytes that don't fit end up in overflow.
class CountingPacker : public BitPacker {
public:
    using BitPacker::BitPacker;
    void makespace(unsigned int missing) override {
        ++calls;
        lastMissing = missing;
    }
    int calls = 0;
    unsigned int lastMissing = 0;
};

TEST(BitPackerTest, StreamIsMostSignificantByteFirstWithBitBytesInPlace) {
    uint8_t buf[16] = {};
    BitPacker p(buf, sizeof buf);
    p.writeBit(true);
    p.writeU32(0x11223344u);
    p.writeBit(false);
    p.writeBit(true);
    // All three bits land in the first byte although a word was written between them: 1 + 4 =
    // 0x05.
    EXPECT_EQ(written(p), (std::vector<uint8_t>{0x05, 0x11, 0x22, 0x33, 0x44}));

    p.writeU16(0xABCD);
    p.writeFloat(1.0f);
    p.writeS8(-2);
    EXPECT_EQ(written(p), (std::vector<uint8_t>{0x05, 0x11, 0x22, 0x33, 0x44, 0xAB, 0xCD, 0x3F,
                                                0x80, 0x00, 0x00, 0xFE}));
    EXPECT_EQ(p.overflow, 0u);
}

TEST(BitPackerTest, NineBitsTakeTwoBytes) {
    uint8_t buf[4] = {};
    BitPacker p(buf, sizeof buf);
    for (int i = 0; i < 8; ++i) p.writeBit(i % 3 == 0);  // bits 0, 3, 6
    p.writeU8(0x77);
    p.writeBit(true);  // opens a new byte at the write position
    // Bits 0, 3 and 6 give 1 + 8 + 64 = 0x49. The ninth bit can't join that full byte, so it
    // follows 0x77.
    EXPECT_EQ(written(p), (std::vector<uint8_t>{0x49, 0x77, 0x01}));
}

TEST(BitPackerTest, BytesThatDoNotFitAreCountedNeverWritten) {
    // The packer is told of three bytes only; the two 0xEE bytes behind them show any write past
    // the end.
    uint8_t buf[5] = {0, 0, 0, 0xEE, 0xEE};
    CountingPacker p(buf, 3);
    p.writeU32(0x11223344u);
    EXPECT_EQ(written(p), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ(p.overflow, 1u);
    p.writeU8(0x55);
    EXPECT_EQ(p.overflow, 2u);
    EXPECT_EQ(p.calls, 1);  // asked only before the first overflow
    EXPECT_EQ(p.lastMissing, 1u);

    // A bit group whose byte was lost writes none of its later bits.
    for (int i = 0; i < 8; ++i) p.writeBit(true);
    // Eight bits share one byte, so losing them adds one to the count, not eight.
    EXPECT_EQ(p.overflow, 3u);
    EXPECT_EQ(buf[3], 0xEE);
    EXPECT_EQ(buf[4], 0xEE);
    EXPECT_EQ(p.getBytesWritten(), 3u);
}

TEST(BitPackerTest, UnpackerReadsTheSameSequence) {
    uint8_t buf[32] = {};
    BitPacker p(buf, sizeof buf);
    p.writeBit(true);
    p.writeS32(-123456);
    p.writeBit(false);
    p.writeBit(true);
    p.writeFloat(-2.5f);
    p.writeS16(-3);
    p.writeString("abc", 3);

    BitUnpacker u(buf, p.getBytesWritten());
    EXPECT_TRUE(u.readBit());
    EXPECT_EQ(u.readS32(), -123456);
    EXPECT_FALSE(u.readBit());
    EXPECT_TRUE(u.readBit());
    EXPECT_EQ(u.readFloat(), -2.5f);
    EXPECT_EQ(u.readS16(), -3);
    // The string was packed as three bytes without a terminator, so the one already in s[3] must
    // survive the read.
    char s[4] = "xyz";
    EXPECT_EQ(u.readBytes(s, 3), 3u);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(u.bytesLeft(), 0u);
}

TEST(BitPackerTest, UnpackerStopsAtTheEnd) {
    const uint8_t data[2] = {0x12, 0x34};
    BitUnpacker u(data, 2);
    // The two bytes present fill the high half, and the missing ones read as zero.
    EXPECT_EQ(u.readU32(), 0x12340000u);
    EXPECT_EQ(u.cur, data + 2);

    uint8_t dst[3] = {9, 9, 9};
    // With nothing left, the destination keeps its old contents.
    EXPECT_EQ(u.readBytes(dst, 3), 0u);
    EXPECT_EQ(dst[0], 9);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(u.readBit());
    EXPECT_EQ(u.cur, data + 2);

    const uint8_t bits[1] = {0x81};
    BitUnpacker b(bits, 1);
    bool got[9];
    // 0x81 has only bits 0 and 7 set, and the ninth read finds no byte to open.
    for (bool& g : got) g = b.readBit();
    EXPECT_TRUE(got[0]);
    EXPECT_TRUE(got[7]);
    EXPECT_FALSE(got[1]);
    EXPECT_FALSE(got[8]);  // past the end
}

}  // namespace
}  // namespace bent
