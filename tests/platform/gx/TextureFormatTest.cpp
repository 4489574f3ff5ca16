/*
 * Checks the texel encoder and decoder and the texture buffer sizes. Hand-made bytes with known
 * colours pin down the memory layout first; the round-trip tests then encode generated pixels and
 * decode them again, which alone would miss a layout mistake made the same way in both directions.
 * Decoded pixels are 32-bit values with red in the lowest byte, and the packing helpers build the
 * expected ones. Texel memory is sized with texLevelBytes before it is filled, so those tests
 * depend on that function too.
 */
#include "platform/gx/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gx/GXTexture.h"
#include "platform/gx/TextureUnit.h"

namespace {

// Red goes to the lowest byte and alpha to the highest, so rgba(0x22, 0x33, 0x44, 0x11) is
// 0x11443322. Arguments must stay within 0-255, as a larger one would spill into the next channel.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
uint32_t grey(uint32_t i, uint32_t a) { return rgba(i, i, i, a); }

// One decoded texel to look at; x and y must lie inside the case's width and height, since they
// index the output unchecked.
struct Probe {
    int x, y;
    uint32_t want;
};

// Offsets in bytes follow the tiled layout, not image rows. For I4 a tile is 8x8 texels in 32
// bytes, high nibble first: byte 0 = 0x1F gives 0x11 at (0, 0) and 0xFF at (1, 0), byte 4 starts
// row 1, byte 31 ends at (7, 7), and byte 32 opens the next tile at (8, 0).
struct DecodeCase {
    const char* name;
    uint32_t format;
    int width, height;
    std::vector<std::pair<int, uint8_t>> bytes;  // offset, value; the rest 0
    uint32_t tlutFormat;
    std::vector<std::pair<int, uint16_t>> palette;  // index, entry
    std::vector<Probe> probes;
};

// Hand-made texels in the console's layout, each probing the tile order,
// the texel order inside a tile and the channel expansion.
const DecodeCase kDecodeCases[] = {
    {"I4",
     GX_TF_I4,
     16,
     8,
     {{0, 0x1F}, {4, 0x80}, {31, 0x0C}, {32, 0x70}},
     0,
     {},
     {{0, 0, grey(0x11, 0x11)},
      {1, 0, grey(0xFF, 0xFF)},
      {0, 1, grey(0x88, 0x88)},
      {7, 7, grey(0xCC, 0xCC)},
      {8, 0, grey(0x77, 0x77)},
      {9, 0, 0}}},
    {"I8",
     GX_TF_I8,
     8,
     8,
     {{0, 0x12}, {11, 0x34}, {32, 0x56}},
     0,
     {},
     {{0, 0, grey(0x12, 0x12)}, {3, 1, grey(0x34, 0x34)}, {0, 4, grey(0x56, 0x56)}}},
    {"IA4", GX_TF_IA4, 8, 4, {{1, 0xA5}}, 0, {}, {{1, 0, grey(0x55, 0xAA)}, {0, 0, 0}}},
    {"IA8",
     GX_TF_IA8,
     8,
     4,
     {{2, 0x80}, {3, 0x40}, {32, 0xFF}, {33, 0x01}},
     0,
     {},
     {{1, 0, grey(0x40, 0x80)}, {4, 0, grey(0x01, 0xFF)}}},
    {"RGB565",
     GX_TF_RGB565,
     8,
     4,
     {{0, 0xF8}, {34, 0x07}, {35, 0xE0}, {8, 0x00}, {9, 0x1F}, {2, 0x84}, {3, 0x10}},
     0,
     {},
     {{0, 0, rgba(255, 0, 0, 255)},
      {5, 0, rgba(0, 255, 0, 255)},
      {0, 1, rgba(0, 0, 255, 255)},
      {1, 0, rgba(0x84, 0x82, 0x84, 255)}}},
    {"RGB5A3",
     GX_TF_RGB5A3,
     4,
     4,
     {{0, 0xFC}, {2, 0x3A}, {3, 0x5F}},
     0,
     {},
     {{0, 0, rgba(255, 0, 0, 255)}, {1, 0, rgba(0xAA, 0x55, 0xFF, 109)}, {2, 0, rgba(0, 0, 0, 0)}}},
    {"RGBA8",
     GX_TF_RGBA8,
     8,
     4,
     {{2, 0x11},
      {3, 0x22},
      {34, 0x33},
      {35, 0x44},
      {8, 0x80},
      {41, 0x09},
      {64, 0xFF},
      {65, 0x01},
      {96, 0x02},
      {97, 0x03}},
     0,
     {},
     {{1, 0, rgba(0x22, 0x33, 0x44, 0x11)},
      {0, 1, rgba(0, 0, 0x09, 0x80)},
      {4, 0, rgba(1, 2, 3, 255)}}},
    {"CMPR",
     GX_TF_CMPR,
     8,
     8,
     {{8, 0xF8},
      {9, 0x00},
      {10, 0x00},
      {11, 0x1F},
      {12, 0x1B},  // top right: four colours
      {16, 0x00},
      {17, 0x1F},
      {18, 0xF8},
      {19, 0x00},
      {20, 0xB0}},  // bottom left: three and clear
     0,
     {},
     {{4, 0, rgba(255, 0, 0, 255)},
      {5, 0, rgba(0, 0, 255, 255)},
      {6, 0, rgba(170, 0, 85, 255)},
      {7, 0, rgba(85, 0, 170, 255)},
      {0, 4, rgba(127, 0, 127, 255)},
      {1, 4, 0},
      {2, 4, rgba(0, 0, 255, 255)},
      {3, 4, rgba(0, 0, 255, 255)}}},
    {"C8 RGB565",
     GX_TF_C8,
     8,
     4,
     {{2, 5}},
     GX_TL_RGB565,
     {{5, 0xF800}, {0, 0x001F}},
     {{2, 0, rgba(255, 0, 0, 255)}, {0, 0, rgba(0, 0, 255, 255)}}},
    {"C4 IA8",
     GX_TF_C4,
     8,
     8,
     {{0, 0x03}},
     GX_TL_IA8,
     {{3, 0x80FF}, {0, 0x2010}},
     {{1, 0, grey(0xFF, 0x80)}, {0, 0, grey(0x10, 0x20)}}},
    {"C14X2 RGB5A3",
     GX_TF_C14X2,
     4,
     4,
     {{0, 0xC0}, {1, 0x01}, {2, 0x3F}, {3, 0xFF}},
     GX_TL_RGB5A3,
     {{1, 0x801F}, {0x3FFF, 0x7000}},
     {{0, 0, rgba(0, 0, 255, 255)}, {1, 0, rgba(0, 0, 0, 255)}}},
};

TEST(TextureFormat, DecodesHandMadeTexels) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> mem(gx::texLevelBytes(c.width, c.height, c.format));
        // at() throws on an offset beyond the level, so a case whose bytes do not fit its size
        // fails instead of writing out of bounds.
        for (auto& b : c.bytes) mem.at(b.first) = b.second;
        // 16384 two-byte entries cover the whole 14-bit index range; the C14X2 case uses the last
        // one, 0x3FFF. Its other texel, 0xC001, must lose the top two bits and read entry 1.
        std::vector<uint8_t> pal(16384 * 2);
        for (auto& e : c.palette) {
            // Palette entries are stored high byte first, like the texels.
            pal[2 * e.first] = static_cast<uint8_t>(e.second >> 8);
            pal[2 * e.first + 1] = static_cast<uint8_t>(e.second);
        }
        // The non-zero filler makes a skipped texel visible: several probes expect 0, which a
        // zeroed buffer would satisfy without any decoding.
        std::vector<uint32_t> out(c.width * c.height, 0xDEADBEEF);
        gx::decodeTexels(mem.data(), c.width, c.height, c.format, pal.data(), c.tlutFormat,
                         out.data());
        // Two values worth tracing: RGB5A3 0x3A5F has its top bit clear, so alpha is the 3-bit
        // value 3, widened to 96 + 12 + 1 = 109, and the colours are the nibbles A, 5, F. In CMPR,
        // index byte 0x1B is 0, 1, 2, 3 from left to right; 0xF800 > 0x001F selects four colours,
        // while the reverse order selects a half-way mix for index 2 and clear for index 3.
        for (const Probe& p : c.probes) {
            EXPECT_EQ(out[p.y * c.width + p.x], p.want) << "at " << p.x << "," << p.y;
        }
    }
}

uint32_t chan(uint32_t c, int k) { return (c >> (8 * k)) & 0xFF; }

// What a format keeps of a pixel (decode(encode(p)) must give exactly this).
uint32_t kept(uint32_t format, uint32_t p) {
    uint32_t r = chan(p, 0), g = chan(p, 1), b = chan(p, 2), a = chan(p, 3);
    // Keeps the high nibble and repeats it in the low one, so 0xAB becomes 0xA * 17 = 0xAA.
    auto hi4 = [](uint32_t v) { return (v >> 4) * 17; };
    switch (format) {
        case GX_CTF_R4:
            // A colour channel the format does not store comes back as 0, and a missing alpha as
            // 255.
            return rgba(hi4(r), 0, 0, 255);
        case GX_CTF_RA4:
            return rgba(hi4(r), 0, 0, hi4(a));
        case GX_CTF_RA8:
            return rgba(r, 0, 0, a);
        case GX_CTF_A8:
            return rgba(0, 0, 0, a);
        case GX_CTF_R8:
            return rgba(r, 0, 0, 255);
        case GX_CTF_G8:
            return rgba(0, g, 0, 255);
        case GX_CTF_B8:
            return rgba(0, 0, b, 255);
        case GX_CTF_RG8:
            return rgba(r, g, 0, 255);
        case GX_CTF_GB8:
            return rgba(0, g, b, 255);
        case GX_TF_Z8:
            // Depth is a 24-bit number here, and the narrower formats keep its most significant
            // bytes: one for Z8, two for Z16.
            return p & 0xFF0000;
        case GX_TF_Z16:
            return p & 0xFFFF00;
        case GX_TF_Z24X8:
            return p & 0xFFFFFF;
        case GX_TF_RGBA8:
            return p;
        default:
            return 0;
    }
}

std::vector<uint32_t> pattern(int n, uint32_t seed) {
    std::vector<uint32_t> v(n);
    for (uint32_t& x : v) {
        // Unsigned arithmetic wraps by definition, so the same seed gives the same pixels on every
        // run and a failing texel can be reproduced.
        seed = seed * 1664525u + 1013904223u;
        x = seed;
    }
    return v;
}

TEST(TextureFormat, CopyFormatsRoundTripExactly) {
    const uint32_t formats[] = {GX_CTF_R4, GX_CTF_RA4,  GX_CTF_RA8, GX_CTF_A8,  GX_CTF_R8,
                                GX_CTF_G8, GX_CTF_B8,   GX_CTF_RG8, GX_CTF_GB8, GX_TF_Z8,
                                GX_TF_Z16, GX_TF_Z24X8, GX_TF_RGBA8};
    const int w = 13, h = 7;  // odd: partial tiles on both axes
    for (uint32_t f : formats) {
        SCOPED_TRACE(f);
        std::vector<uint32_t> src = pattern(w * h, f);
        if (f == GX_TF_Z8 || f == GX_TF_Z16 || f == GX_TF_Z24X8) {
            // Depth has only 24 bits, so the top byte is cleared to give the encoder valid input.
            for (uint32_t& d : src) d &= 0xFFFFFF;
        }
        std::vector<uint8_t> mem(gx::texLevelBytes(w, h, f));
        gx::encodeTexels(src.data(), w, h, f, mem.data());
        std::vector<uint32_t> out(w * h);
        // None of these formats is indexed, so no palette is passed.
        gx::decodeTexels(mem.data(), w, h, f, nullptr, 0, out.data());
        // Stops at the first wrong texel instead of reporting up to 91 for one broken format.
        for (int i = 0; i < w * h; ++i) ASSERT_EQ(out[i], kept(f, src[i])) << "texel " << i;
    }
}

// Texture formats keep each channel within their precision; grey stays
// exact in the intensity formats.
TEST(TextureFormat, TextureFormatsRoundTripWithinPrecision) {
    struct Case {
        uint32_t format;
        // One quantisation step or more: 4-bit values lie 17 apart and 5-bit values about 8, while
        // 8-bit intensity has to be exact.
        int tolerance;  // per colour channel
        bool greyInput;
    };
    const Case cases[] = {{GX_TF_I4, 17, true},     {GX_TF_I8, 0, true},
                          {GX_TF_IA4, 17, true},    {GX_TF_IA8, 0, true},
                          {GX_TF_RGB565, 8, false}, {GX_TF_RGB5A3, 8, false},
                          {GX_TF_CMPR, 16, false}};
    // Neither side is a multiple of 4, so tiles at the right and bottom edges are only partly
    // covered.
    const int w = 9, h = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<uint32_t> src(w * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t v = static_cast<uint32_t>(x * 28), u = static_cast<uint32_t>(y * 25);
                // Colours on a line, which CMPR blocks can follow.
                uint32_t d = static_cast<uint32_t>((x + y) * 14);
                // The factors keep values within a byte: x * 28 reaches 224, y * 25 reaches 225
                // and (x + y) * 14 reaches 238. Grey input varies intensity along x and alpha
                // along y, so swapping the two shows up.
                src[y * w + x] = c.greyInput ? grey(v, u) : rgba(d, 255 - d, d / 2, 255);
            }
        }
        std::vector<uint8_t> mem(gx::texLevelBytes(w, h, c.format));
        gx::encodeTexels(src.data(), w, h, c.format, mem.data());
        std::vector<uint32_t> out(w * h);
        gx::decodeTexels(mem.data(), w, h, c.format, nullptr, 0, out.data());
        bool hasAlpha = c.format == GX_TF_IA4 || c.format == GX_TF_IA8;
        for (int i = 0; i < w * h; ++i) {
            for (int k = 0; k < 4; ++k) {
                int want = static_cast<int>(chan(src[i], k));
                // I4 and I8 store no alpha and decode it as a copy of the intensity, so the
                // source's grey value is expected there, not its alpha. The colour cases use
                // opaque input.
                if (k == 3 && !hasAlpha)
                    want = c.greyInput ? static_cast<int>(chan(src[i], 0)) : 255;
                // Opaque RGB5A3 texels must come back with alpha exactly 255; the tolerance is for
                // the colours.
                int tol = k == 3 && c.format == GX_TF_RGB5A3 ? 0 : c.tolerance;
                // The cast to int comes before the subtraction, because an unsigned difference
                // below zero would wrap to a huge value.
                ASSERT_LE(std::abs(static_cast<int>(chan(out[i], k)) - want), tol)
                    << "texel " << i << " channel " << k;
            }
        }
    }
}

TEST(TextureFormat, IndexedFormatsRoundTripThroughAPalette) {
    const int w = 5, h = 6;
    std::vector<uint8_t> pal(16384 * 2);
    for (int i = 0; i < 256; ++i) {
        // The low byte is the index itself, so the 256 entries all differ and a wrong index cannot
        // yield the right colour.
        pal[2 * i] = static_cast<uint8_t>(0x80 | (i >> 3));  // RGB5A3 opaque, a ramp
        pal[2 * i + 1] = static_cast<uint8_t>(i);
    }
    for (uint32_t f : {GX_TF_C4, GX_TF_C8, GX_TF_C14X2}) {
        std::vector<uint32_t> idx = pattern(w * h, f);
        // C4 can hold only 0-15. The other two are limited to 255 because the palette is filled no
        // further, although C14X2 could store more.
        for (uint32_t& v : idx) v &= f == GX_TF_C4 ? 15 : 255;
        std::vector<uint8_t> mem(gx::texLevelBytes(w, h, f));
        // For indexed formats the encoder's input is palette indices, one per 32-bit element, not
        // colours.
        gx::encodeTexels(idx.data(), w, h, f, mem.data());
        std::vector<uint32_t> out(w * h);
        gx::decodeTexels(mem.data(), w, h, f, pal.data(), GX_TL_RGB5A3, out.data());
        for (int i = 0; i < w * h; ++i) {
            uint32_t v = (static_cast<uint32_t>(pal[2 * idx[i]]) << 8) | pal[2 * idx[i] + 1];
            uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Five bits widen to eight by repeating the top bits at the bottom: 31 becomes 255 and
            // 16 becomes 132.
            ASSERT_EQ(out[i],
                      rgba((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2), 255));
        }
    }
}

TEST(TextureFormat, BufferSizesPadToTilesAndSumMips) {
    struct Case {
        uint16_t w, h;
        uint32_t format;
        // maxLod is the last level counted, so 0 leaves just the base even with mipmap set.
        uint8_t mipmap, maxLod;
        uint32_t bytes;
    };
    // Each level is rounded up to whole tiles before summing. An 8x8 RGBA8 chain takes 256 + 64 +
    // 64 + 64 = 448 bytes, and a maxLod of 10 adds nothing because the chain ends at 1x1. An
    // unknown format gives 0.
    const Case cases[] = {
        {8, 8, GX_TF_I4, 0, 0, 32},
        {9, 8, GX_TF_I4, 0, 0, 64},
        {8, 4, GX_TF_I8, 0, 0, 32},
        {9, 5, GX_TF_I8, 0, 0, 128},
        {4, 4, GX_TF_RGB565, 0, 0, 32},
        {5, 5, GX_TF_RGB565, 0, 0, 128},
        {4, 4, GX_TF_RGBA8, 0, 0, 64},
        {1, 1, GX_TF_RGBA8, 0, 0, 64},
        {16, 16, GX_TF_CMPR, 0, 0, 128},
        {10, 3, GX_TF_C8, 0, 0, 64},
        {640, 480, GX_TF_RGB565, 0, 0, 614400},
        {4, 4, GX_TF_Z24X8, 0, 0, 64},
        {8, 8, GX_TF_RGBA8, 1, 3, 448},
        {8, 8, GX_TF_RGBA8, 1, 10, 448},
        {8, 8, GX_TF_RGBA8, 1, 1, 320},
        {8, 8, GX_TF_RGBA8, 1, 0, 256},
        {32, 32, GX_TF_CMPR, 1, 5, 768},
        {16, 4, GX_TF_I8, 1, 10, 192},
        {8, 8, 0x7F, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The int() casts matter for the message: a uint8_t would print as a character.
        EXPECT_EQ(GXGetTexBufferSize(c.w, c.h, c.format, c.mipmap, c.maxLod), c.bytes)
            << c.w << "x" << c.h << " format " << c.format << " mip " << int(c.mipmap) << "/"
            << int(c.maxLod);
    }
}

}  // namespace
