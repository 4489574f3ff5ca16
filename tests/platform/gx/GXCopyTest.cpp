/*
 * Draws known pixels into the frame buffer, copies them out to a display buffer or a texture, and
 * compares the result with values worked out from the formulas. Source, size, filter, clamp, gamma
 * and clear colour are global settings, so tests call gxtest::resetPass before drawing and set
 * what they need before the copy. Display copies are checked through xfb::encodePair and
 * xfb::lumaOf, which makes the colour conversion itself a given here. For textures,
 * gx::texCopyTexels shows the texels before encoding and GXCopyTex writes the encoded bytes.
 */
#include "platform/gx/GXCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GXTestSupport.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/RasterThreads.h"
#include "platform/gx/TextureUnit.h"
#include "platform/vi/Xfb.h"

namespace {

using gx::packColor;

// Y of the pixel x of line y in a YUYV buffer of the given width.
int lumaAt(const std::vector<uint8_t>& xfb, int width, int x, int y) {
    return xfb[(static_cast<size_t>(y) * width + x) * 2];
}

TEST(CopyDisp, WritesYuvAndClearsWhenAsked) {
    gxtest::resetPass();
    gxtest::quad(0, 0, 8, 4, 0, packColor(255, 0, 0, 255));
    gxtest::quad(8, 0, 16, 4, 0, packColor(0, 0, 255, 255));
    GXSetDispCopySrc(0, 0, 16, 4);
    GXSetDispCopyDst(16, 4);
    GXSetCopyClear(GXColor{10, 20, 30, 255}, 0x123456);
    std::vector<uint8_t> xfb(16 * 4 * 2);
    gx::clearCallLog();
    GXCopyDisp(xfb.data(), 1);
    uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255}, want[4];
    // Two neighbouring pixels share their chroma, so they are encoded together into four bytes.
    // Both pixels of a pair have the same colour here, which keeps the edge between the quads out
    // of it.
    xfb::encodePair(red, red, want);
    EXPECT_EQ(0, std::memcmp(&xfb[0], want, 4));
    xfb::encodePair(blue, blue, want);
    EXPECT_EQ(0, std::memcmp(&xfb[(3 * 16 + 14) * 2], want, 4));
    // The source rectangle is cleared, colour and depth; the rest is not.
    EXPECT_EQ(gx::efbColor(3, 3), packColor(10, 20, 30, 255));
    // Column 15 is the last one inside the source and column 16 the first outside, so the two
    // checks pin the edge of the clear.
    EXPECT_EQ(gx::efbDepth(15, 0), 0x123456u);
    EXPECT_EQ(gx::efbDepth(16, 0), 0xFFFFFFu);
    // The copy ends the frame's log.
    int n = 1;
    // n starts at 1 so that a call that leaves it alone cannot pass for an empty log.
    gx::callLog(&n);
    EXPECT_EQ(n, 0);
    // Without clear the frame buffer stays.
    gxtest::quad(0, 0, 16, 4, 0, packColor(1, 2, 3, 255));
    GXCopyDisp(xfb.data(), 0);
    EXPECT_EQ(gx::efbColor(3, 3), packColor(1, 2, 3, 255));
}

TEST(CopyDisp, GammaTables) {
    struct Case {
        GXGamma gamma;
        int in, out;  // 255 * (in / 255)^(1 / gamma)
    };
    const Case cases[] = {{GX_GM_1_0, 64, 64}, {GX_GM_1_7, 64, 113},  {GX_GM_2_2, 64, 136},
                          {GX_GM_2_2, 0, 0},   {GX_GM_2_2, 255, 255}, {GX_GM_1_7, 200, 221}};
    for (const Case& c : cases) {
        gxtest::resetPass();
        uint32_t v = static_cast<uint32_t>(c.in);
        // A grey pixel makes luma follow the one value under test. Gamma acts on the RGB values
        // before the conversion: 64 at gamma 2.2 becomes 136, and the luma expected is that of
        // grey 136.
        gxtest::quad(0, 0, 2, 1, 0, packColor(v, v, v, 255));
        GXSetDispCopySrc(0, 0, 2, 1);
        GXSetDispCopyDst(2, 1);
        GXSetDispCopyGamma(c.gamma);
        std::vector<uint8_t> xfb(4);
        GXCopyDisp(xfb.data(), 0);
        EXPECT_EQ(lumaAt(xfb, 2, 0, 0), xfb::lumaOf(c.out, c.out, c.out)) << c.gamma << " " << c.in;
    }
}

TEST(CopyDisp, VerticalFilterInSixtyFourthsWithClamp) {
    gxtest::resetPass();
    const uint32_t rows[4] = {0, 128, 255, 64};
    for (int y = 0; y < 4; ++y) gxtest::quad(0, y, 2, y + 1, 0, packColor(rows[y], 0, 0, 255));
    // The seven weights act on three lines: the first two on the line above, the middle three on
    // the line itself, the last two on the line below.
    const uint8_t filter[7] = {8, 8, 10, 12, 10, 8, 8};  // 16 above, 32 here, 16 below
    GXSetCopyFilter(0, nullptr, 1, filter);
    GXSetDispCopySrc(0, 1, 2, 2);
    GXSetDispCopyDst(2, 2);
    struct Case {
        GXFBClamp clamp;
        int line0, line1;
    };
    // Line 1 of the frame: (16 * above + 32 * 128 + 16 * 255) >> 6.
    const Case cases[] = {
        {GX_CLAMP_NONE, (16 * 0 + 32 * 128 + 16 * 255) >> 6, (16 * 128 + 32 * 255 + 16 * 64) >> 6},
        {static_cast<GXFBClamp>(GX_CLAMP_TOP | GX_CLAMP_BOTTOM),
         (16 * 128 + 32 * 128 + 16 * 255) >> 6, (16 * 128 + 32 * 255 + 16 * 255) >> 6},
    };
    for (const Case& c : cases) {
        GXSetCopyClamp(c.clamp);
        std::vector<uint8_t> xfb(2 * 2 * 2);
        GXCopyDisp(xfb.data(), 0);
        EXPECT_EQ(lumaAt(xfb, 2, 0, 0), xfb::lumaOf(c.line0, 0, 0)) << c.clamp;
        EXPECT_EQ(lumaAt(xfb, 2, 0, 1), xfb::lumaOf(c.line1, 0, 0)) << c.clamp;
    }
}

// A noisy frame through each filter (weights summing to 64, to more than
// 64 and past 128, so sums clamp) and each gamma, a source off the left
// edge and a width that is no multiple of 8, against the formulas pixel
// by pixel.
TEST(CopyDisp, WholeLinesMatchThePixelFormulas) {
    struct Case {
        uint8_t filter[7];
        GXGamma gamma;
    };
    const Case cases[] = {{{8, 8, 10, 12, 10, 8, 8}, GX_GM_1_0},
                          {{0, 0, 21, 22, 21, 0, 0}, GX_GM_1_7},
                          {{4, 12, 30, 30, 20, 10, 12}, GX_GM_1_0},
                          {{63, 63, 63, 63, 63, 63, 63}, GX_GM_2_2}};
    // 630 is 78 * 8 + 6, which leaves six pixels over for code that works in groups of eight.
    const int left = 3, top = 5, width = 630, height = 40;
    for (const Case& c : cases) {
        gxtest::resetPass();
        uint32_t seed = 12345;
        uint32_t* efb = gx::efbColorBuffer();
        for (int i = 0; i < gx::kEfbWidth * 64; ++i) {
            seed = seed * 1664525u + 1013904223u;
            efb[i] = seed;
        }
        GXSetCopyFilter(0, nullptr, 1, c.filter);
        GXSetDispCopyGamma(c.gamma);
        GXSetCopyClamp(GX_CLAMP_TOP);
        GXSetDispCopySrc(left, top, width, height);
        GXSetDispCopyDst(width, height);
        std::vector<uint8_t> xfb(static_cast<size_t>(width) * height * 2);
        GXCopyDisp(xfb.data(), 0);
        // For {4, 12, 30, 30, 20, 10, 12} this gives 16, 80 and 22, a sum of 118, so a plain 255
        // would come out as 470 before the clamp.
        int up = c.filter[0] + c.filter[1], mid = c.filter[2] + c.filter[3] + c.filter[4],
            down = c.filter[5] + c.filter[6];
        double g = c.gamma == GX_GM_1_0 ? 1.0 : c.gamma == GX_GM_1_7 ? 1.7 : 2.2;
        int bad = 0;
        for (int y = 0; y < height; ++y) {
            int sy = top + y, ya = y == 0 ? sy : sy - 1, yb = sy + 1;  // clamped at the top only
            for (int x = 0; x < width; x += 2) {
                uint8_t rgb[2][3];
                for (int k = 0; k < 2; ++k)
                    for (int ch = 0; ch < 3; ++ch) {
                        // Red is in the lowest byte of a frame buffer pixel, then green, then
                        // blue.
                        auto at = [&](int line) {
                            return static_cast<int>(
                                (efb[line * gx::kEfbWidth + left + x + k] >> (8 * ch)) & 255);
                        };
                        int v = (up * at(ya) + mid * at(sy) + down * at(yb)) >> 6;
                        // Clamped before the gamma step, as a value above 255 would come out of
                        // the power above 255 too and wrap in the cast to a byte.
                        v = v > 255 ? 255 : v;
                        rgb[k][ch] = static_cast<uint8_t>(
                            std::floor(255.0 * std::pow(v / 255.0, 1.0 / g) + 0.5));
                    }
                uint8_t want[4];
                xfb::encodePair(rgb[0], rgb[1], want);
                // Mismatched pairs are counted, so a broken case gives one message instead of
                // thousands.
                bad += std::memcmp(want, &xfb[(static_cast<size_t>(y) * width + x) * 2], 4) != 0;
            }
        }
        EXPECT_EQ(bad, 0) << "filter " << int(c.filter[0]) << " gamma " << c.gamma;
    }
}

TEST(CopyDisp, YScaleLineCounts) {
    struct Case {
        uint16_t efb, xfb;
    };
    const Case cases[] = {{480, 480}, {528, 574}, {240, 480}, {264, 528}, {480, 240}};
    for (const Case& c : cases) {
        // The factor is a float, yet turning it back into a line count must give exactly the count
        // it was made from, for enlarging and shrinking alike.
        float scale = GXGetYScaleFactor(c.efb, c.xfb);
        EXPECT_EQ(GXGetNumXfbLines(c.efb, scale), c.xfb) << c.efb << " " << c.xfb;
        GXSetDispCopySrc(0, 0, 640, c.efb);
        // The return value depends on the source height, so the source has to be set first.
        EXPECT_EQ(GXSetDispCopyYScale(scale), c.xfb);
    }
    EXPECT_EQ(GXGetYScaleFactor(480, 480), 1.0f);
    // Doubling repeats each source line.
    gxtest::resetPass();
    gxtest::quad(0, 0, 2, 1, 0, packColor(255, 255, 255, 255));
    GXSetDispCopySrc(0, 0, 2, 2);
    GXSetDispCopyDst(2, 4);
    // Two source lines become three: the white one comes out twice and the black one once. White
    // has luma 235 and black 16 in video range.
    GXSetDispCopyYScale(GXGetYScaleFactor(2, 3));
    std::vector<uint8_t> xfb(2 * 3 * 2);
    GXCopyDisp(xfb.data(), 0);
    EXPECT_EQ(lumaAt(xfb, 2, 0, 0), 235);
    EXPECT_EQ(lumaAt(xfb, 2, 0, 1), 235);
    EXPECT_EQ(lumaAt(xfb, 2, 0, 2), 16);
}

TEST(CopyTex, BoxFilterLumaAndDepth) {
    gxtest::resetPass();
    // Depth always passes and is written, so the quads leave the depths that the Z24X8 copy reads
    // further down.
    GXSetZMode(1, GX_ALWAYS, 1);
    // A 4 x 2 patch: columns 0-1 red 100 / 201, columns 2-3 green 8.
    gxtest::quad(0, 0, 1, 2, 0.25f, packColor(100, 0, 0, 255));
    gxtest::quad(1, 0, 2, 2, 0.25f, packColor(201, 0, 0, 255));
    gxtest::quad(2, 0, 4, 2, 0.5f, packColor(0, 8, 0, 255));
    GXSetTexCopySrc(0, 0, 4, 2);
    // The last argument turns on the box filter, which averages each 2 x 2 block into one texel.
    // The first gives (100 + 100 + 201 + 201 + 2) / 4 = 151, where the 2 rounds 150.5 up.
    GXSetTexCopyDst(2, 1, GX_TF_RGBA8, 1);
    int w = 0, h = 0;
    const uint32_t* t = gx::texCopyTexels(&w, &h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(t[0], packColor((100 + 100 + 201 + 201 + 2) / 4, 0, 0, 255));
    EXPECT_EQ(t[1], packColor(0, 8, 0, 255));
    // Intensity formats take the luma.
    GXSetTexCopyDst(4, 2, GX_TF_I8, 0);
    t = gx::texCopyTexels(&w, &h);
    ASSERT_EQ(w, 4);
    uint32_t y = xfb::lumaOf(0, 8, 0);
    EXPECT_EQ(t[3], packColor(y, y, y, 255));
    // Depth formats carry the 24 bits in r, g, b.
    GXSetTexCopyDst(4, 2, GX_TF_Z24X8, 0);
    t = gx::texCopyTexels(&w, &h);
    uint32_t z = gx::efbDepth(3, 1);
    EXPECT_EQ(z, 0x800000u);
    EXPECT_EQ(t[7], packColor(z >> 16, (z >> 8) & 255, z & 255, 255));
    // The copy clears its source when asked.
    GXSetCopyClear(GXColor{5, 6, 7, 255}, 0x10);
    // The 4 x 2 copy still fills a whole 4 x 4 tile, and at 32 bits per texel that is 64 bytes.
    std::vector<uint8_t> dest(64);
    GXCopyTex(dest.data(), 1);
    EXPECT_EQ(gx::efbColor(3, 1), packColor(5, 6, 7, 255));
    EXPECT_EQ(gx::efbDepth(0, 0), 0x10u);
    EXPECT_EQ(gx::efbDepth(4, 0), 0xFFFFFFu);
}

// A copy to texture writes the bytes that encoding its texels whole gives,
// on one raster thread or four (in bands of tile rows), for sizes that end
// inside a tile, with and without the box filter, in formats of every tile
// shape.
TEST(CopyTex, BandsEncodeAsTheWholeImage) {
    struct Case {
        uint32_t format;
        int w, h;
        bool mip;
    };
    // w and h are the size of the source. With mip the texture is half of that, rounded down, so
    // 100 x 61 gives 50 x 30.
    const Case cases[] = {{GX_TF_I4, 64, 64, false},     {GX_CTF_R4, 128, 128, false},
                          {GX_TF_I8, 70, 37, false},     {GX_TF_IA8, 100, 61, true},
                          {GX_TF_RGBA8, 132, 90, false}, {GX_TF_RGB565, 33, 200, true},
                          {GX_TF_Z24X8, 48, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<uint8_t> got[2];
        for (int threads : {1, 4}) {
            gxtest::resetPass();
            gx::setRasterThreads(threads);
            // The seed starts over for each thread count, so both runs copy the same picture and
            // got[0] can be compared with got[1].
            uint32_t seed = 7;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 280; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    gx::efbPokeColor(x, y, seed);
                    gx::efbPokeDepth(x, y, seed >> 8);
                }
            GXSetTexCopySrc(3, 5, static_cast<uint16_t>(c.w), static_cast<uint16_t>(c.h));
            const int w = c.mip ? c.w / 2 : c.w, h = c.mip ? c.h / 2 : c.h;
            GXSetTexCopyDst(static_cast<uint16_t>(w), static_cast<uint16_t>(h), c.format, c.mip);
            int tw = 0, th = 0;
            const uint32_t* texels = gx::texCopyTexels(&tw, &th);
            ASSERT_EQ(tw, w);
            ASSERT_EQ(th, h);
            // Kept as a copy, so that the expected texels do not depend on memory this test does
            // not own.
            std::vector<uint32_t> whole(texels, texels + static_cast<size_t>(w) * h);
            const uint32_t bytes = GXGetTexBufferSize(static_cast<uint16_t>(w),
                                                      static_cast<uint16_t>(h), c.format, 0, 0);
            // Both buffers start out as 0xEE and are compared whole, so a byte that only one of
            // the two encoders writes shows up as well, including the padding of tiles the image
            // only partly fills.
            std::vector<uint8_t> want(bytes, 0xEE);
            gx::encodeTexels(whole.data(), w, h, c.format, want.data());
            // The comparison serves as the index: 0 for one thread, 1 for four.
            std::vector<uint8_t>& dest = got[threads == 4];
            dest.assign(bytes, 0xEE);
            GXCopyTex(dest.data(), 0);
            EXPECT_EQ(dest, want);
            gx::setRasterThreads(1);
        }
        EXPECT_EQ(got[0], got[1]);
    }
}

}  // namespace
