/*
 * Turns generated pictures into surfaces, decodes them with the emulated graphics unit's own texel
 * decoder and compares the result with the source. picture makes the input, makeSurface the bytes,
 * and Surface reads the header, palette record and image table from those bytes, so writer and
 * reader are checked through the format itself. How far a decoded channel may be off depends on
 * the bits the format keeps. Other tests cover the PNG reader, mip chains, block order, palette
 * reduction and the input that has to be refused.
 */
#include "reswrite/SurfaceWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "elem/bent/data/BigEndian.h"
#include "platform/gx/GXTexture.h"
#include "platform/gx/TextureFormat.h"
#include "platform/gx/TextureUnit.h"
#include "support/DieTrap.h"

namespace {

using reswrite::Picture;
using reswrite::SurfaceDesc;

// Red is in the lowest byte and alpha in the highest; chan takes the channels out by the same
// numbering, 0 for red to 3 for alpha.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
int chan(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); }

enum Kind { Colour, Opaque, GreyAlpha, Grey };

// Makes a gradient that depends on the position, so misplaced tiles or rows show up as wrong
// colours. The height must be at least 2, since the alpha ramp divides by h - 1.
Picture picture(int w, int h, Kind kind) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Runs along the diagonal from 0 to 255: at 13x9 the largest x + y is 20, which gives
            // 20 * 255 / 20 = 255.
            uint32_t d = static_cast<uint32_t>((x + y) * 255 / (w + h - 2));
            uint32_t a = static_cast<uint32_t>(y * 255 / (h - 1));
            switch (kind) {
                case Colour:
                    // Blue steps by 37 and wraps, so neighbouring columns differ sharply, while
                    // alpha rises from row to row.
                    p.rgba.push_back(rgba(d, 255 - d, (x * 37) & 255, a));
                    break;
                case Opaque:
                    p.rgba.push_back(rgba(d, 255 - d, d / 2, 255));
                    break;
                case GreyAlpha:
                    p.rgba.push_back(rgba(d, d, d, a));
                    break;
                case Grey:
                    p.rgba.push_back(rgba(d, d, d, 255));
                    break;
            }
        }
    }
    return p;
}

// The surface as its reader sees it.
struct Surface {
    // Copies the bytes, so a Surface may outlive the temporary blob it is made from.
    explicit Surface(const reswrite::Blob& b) : bytes(b.bytes) {}
    const uint8_t* at(size_t o) const { return bytes.data() + o; }
    int u8(size_t o) const { return bytes.at(o); }
    // The target of a self-relative reference, or 0 for none.
    size_t ref(size_t field) const {
        // A stored 1 means null. Returning 0 for it is unambiguous because offset 0 is the
        // surface's own header, which no reference here targets.
        int32_t v = bent::loadBES32(at(field));
        return v == 1 ? 0 : field + static_cast<size_t>(v);
    }
    int width() const { return bent::loadBE16(at(0x0C)); }
    int height() const { return bent::loadBE16(at(0x0E)); }
    // The image table starts at 0x14 with one 4-byte self-relative entry per image, mip levels
    // included.
    size_t image(int i) const { return ref(0x14 + 4 * static_cast<size_t>(i)); }
    std::vector<uint32_t> decode(size_t image, int w, int h, uint32_t format) const {
        // Room for the largest palette, 14-bit indices with two bytes an entry. The entries
        // present are copied over the front and the rest stays zero; a format without a palette
        // leaves it all zero.
        std::vector<uint8_t> pal(16384 * 2);
        uint32_t tlutFormat = 0;
        if (size_t rec = ref(0x10)) {
            size_t entries = ref(rec);
            int n = bent::loadBE16(at(rec + 4));
            std::copy(at(entries), at(entries) + 2 * n, pal.begin());
            // The record's byte 6 is an index into this list, so the order here has to match the
            // values the writer stores: 0, 1 and 2.
            const uint32_t fmts[] = {GX_TL_RGB565, GX_TL_RGB5A3, GX_TL_IA8};
            tlutFormat = fmts[u8(rec + 6)];
        }
        // The level's size counts whole tiles, so it can exceed what width times height suggests.
        EXPECT_LE(image + gx::texLevelBytes(w, h, format), bytes.size());
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        gx::decodeTexels(at(image), w, h, format, pal.data(), tlutFormat, out.data());
        return out;
    }
    std::vector<uint8_t> bytes;
};

TEST(SurfaceWriter, PngToSurfaceDecodesToThePicture) {
    struct Case {
        uint32_t format, paletteFormat;
        Kind kind;
        int tolerance, alphaTolerance;
        int encoding;
    };
    // The tolerances follow the bits kept: full bytes must be exact, 5-bit channels may be off by
    // 7, 4-bit ones by about a step of 17, and the 3-bit alpha of RGB5A3 by 36, about 255 / 7. The
    // last column is the encoding number expected in the header's byte 8.
    const Case cases[] = {
        {GX_TF_RGBA8, 0, Colour, 0, 0, 0},
        {GX_TF_RGB565, 0, Opaque, 7, 0, 17},
        {GX_TF_CMPR, 0, Opaque, 20, 0, 2},
        {GX_TF_I4, 0, Grey, 16, 16, 1},
        {GX_TF_I8, 0, Grey, 0, 0, 18},
        {GX_TF_IA4, 0, GreyAlpha, 16, 16, 19},
        {GX_TF_IA8, 0, GreyAlpha, 0, 0, 20},
        {GX_TF_C8, GX_TL_RGB5A3, Colour, 17, 36, 3},
        {GX_TF_C8, GX_TL_RGB565, Opaque, 7, 0, 3},
        {GX_TF_C8, GX_TL_IA8, GreyAlpha, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " palette " << c.paletteFormat);
        const Picture src = picture(13, 9, c.kind);  // partial tiles both ways
        std::vector<uint8_t> png = reswrite::encodePng(src);
        Picture read;
        std::string error;
        ASSERT_TRUE(reswrite::decodePng(png.data(), png.size(), &read, &error)) << error;
        // The PNG round trip must be exact, so that differences found further down belong to the
        // surface alone.
        ASSERT_EQ(read.rgba, src.rgba);

        SurfaceDesc desc;
        desc.format = c.format;
        desc.paletteFormat = c.paletteFormat;
        Surface s(reswrite::makeSurface({read}, desc));
        EXPECT_EQ(bent::loadBE32(s.at(0)), 0u);  // user data
        // The null form of a self-relative reference.
        EXPECT_EQ(bent::loadBES32(s.at(4)), 1);
        EXPECT_EQ(s.u8(8), c.encoding);
        // Bytes 9, 10 and 11 are the counts of frames, images per frame and mip levels.
        EXPECT_EQ(s.u8(9), 1);
        EXPECT_EQ(s.u8(10), 1);
        EXPECT_EQ(s.u8(11), 1);
        EXPECT_EQ(s.width(), 13);
        EXPECT_EQ(s.height(), 9);
        bool paletted = c.format == GX_TF_C8;
        EXPECT_EQ(s.ref(0x10) != 0, paletted);
        if (paletted) {
            size_t rec = s.ref(0x10);
            // The count is 256 although 13 * 9 = 117 texels can't use more than 117 colours. It
            // also means that no colours need merging, so the palette cases are off only by the
            // entry format.
            EXPECT_EQ(bent::loadBE16(s.at(rec + 4)), 256);
            EXPECT_EQ(s.u8(rec + 6), c.paletteFormat == GX_TL_RGB565   ? 0
                                     : c.paletteFormat == GX_TL_RGB5A3 ? 1
                                                                       : 2);
            EXPECT_EQ(s.ref(rec) % 32, 0u);
        }
        ASSERT_NE(s.image(0), 0u);
        // The graphics unit takes texture and palette data from 32-byte boundaries.
        EXPECT_EQ(s.image(0) % 32, 0u);
        std::vector<uint32_t> out = s.decode(s.image(0), 13, 9, c.format);
        int worst = 0, worstAlpha = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(chan(out[i], k) - chan(src.rgba[i], k)));
            // Intensity formats read alpha as the intensity.
            int wantAlpha = c.format == GX_TF_I4 || c.format == GX_TF_I8 ? chan(src.rgba[i], 0)
                                                                         : chan(src.rgba[i], 3);
            worstAlpha = std::max(worstAlpha, std::abs(chan(out[i], 3) - wantAlpha));
        }
        EXPECT_LE(worst, c.tolerance);
        EXPECT_LE(worstAlpha, c.alphaTolerance);
    }
}

TEST(SurfaceWriter, FramesAndBoxFilteredMipLevelsFillTheImageTable) {
    Picture checker, plain = picture(8, 4, Colour);
    // In a checkerboard of single texels each 2x2 block has two black and two white, so level 1
    // and all below it are one even grey: (510 + 2) / 4 = 128.
    checker.width = 8;
    checker.height = 4;
    for (int i = 0; i < 32; ++i)
        checker.rgba.push_back(((i + i / 8) & 1) ? rgba(255, 255, 255, 255) : rgba(0, 0, 0, 255));
    SurfaceDesc desc;
    desc.mipLevels = 0;  // 8x4, 4x2, 2x1, 1x1
    Surface s(reswrite::makeSurface({checker, plain}, desc));
    EXPECT_EQ(s.u8(9), 2);
    EXPECT_EQ(s.u8(11), 4);
    std::vector<Picture> chain = reswrite::mipChain(plain, 4);
    size_t previous = 0;
    for (int f = 0; f < 2; ++f) {
        int w = 8, h = 4;
        for (int k = 0; k < 4; ++k) {
            // The table holds a frame's levels together: level k of frame f is entry f * 4 + k.
            size_t image = s.image(f * 4 + k);
            ASSERT_GT(image, previous);  // levels follow their base image
            previous = image;
            std::vector<uint32_t> out = s.decode(image, w, h, GX_TF_RGBA8);
            if (f == 0 && k > 0) {
                EXPECT_EQ(out, std::vector<uint32_t>(out.size(), rgba(128, 128, 128, 255)))
                    << "level " << k;
            }
            if (f == 1) {
                EXPECT_EQ(out, chain[k].rgba) << "level " << k;
            }
            // A side that has reached 1 stays there while the other goes on halving, as in 2x1 to
            // 1x1.
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
    // The box filter: level 1 of the plain picture averages 2x2 blocks.
    for (int k = 0; k < 4; ++k) {
        // Texel 1 of level 1 covers columns 2 and 3 of rows 0 and 1, source texels 2, 3, 10 and
        // 11. Adding 2 before dividing by 4 rounds to nearest.
        int sum = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) sum += chan(plain.rgba[j * 8 + 2 + i], k);
        EXPECT_EQ(chan(chain[1].rgba[1], k), (sum + 2) / 4);
    }
    EXPECT_EQ(s.bytes.size() % 32, 0u);

    // Two images in one frame: the table steps through both.
    desc.mipLevels = 1;
    // The multiplier groups the same two pictures into one frame, so the frame count falls to 1
    // and the second picture is entry 1.
    desc.imageMultiplier = 2;
    Surface m(reswrite::makeSurface({checker, plain}, desc));
    EXPECT_EQ(m.u8(9), 1);
    EXPECT_EQ(m.u8(10), 2);
    EXPECT_EQ(m.decode(m.image(1), 8, 4, GX_TF_RGBA8), plain.rgba);
}

TEST(SurfaceWriter, CompressedBlocksKeepTheConsoleOrder) {
    // Four 4x4 blocks of one exact RGB565 colour each, in an 8x8 tile.
    const uint32_t quad[4] = {rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255),
                              rgba(255, 255, 255, 255)};
    Picture p;
    p.width = p.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) p.rgba.push_back(quad[(y / 4) * 2 + x / 4]);
    // A transparent texel in the last block (the three-colour mode).
    p.rgba[63] = 0;
    // The colours use only 0 and 255, which RGB565 holds exactly, so the comparison below allows
    // no error. Blocks written in another order would swap whole quarters of the picture.
    SurfaceDesc desc;
    desc.format = GX_TF_CMPR;
    Surface s(reswrite::makeSurface({p}, desc));
    std::vector<uint32_t> out = s.decode(s.image(0), 8, 8, GX_TF_CMPR);
    EXPECT_EQ(out, p.rgba);
}

TEST(SurfaceWriter, PalettesCutManyColoursDownTo256) {
    Picture p;
    p.width = p.height = 32;
    // 32 reds by 32 greens in steps of 8 give 1024 colours that stay distinct in RGB565, so four
    // on average have to share each of the 256 entries.
    for (int i = 0; i < 1024; ++i) p.rgba.push_back(rgba((i % 32) * 8, (i / 32) * 8, 128, 255));
    SurfaceDesc desc;
    desc.format = GX_TF_C8;
    desc.paletteFormat = GX_TL_RGB565;
    Surface s(reswrite::makeSurface({p}, desc));
    std::vector<uint32_t> out = s.decode(s.image(0), 32, 32, GX_TF_C8);
    std::set<uint32_t> used(out.begin(), out.end());
    // The lower bound demands that most of the palette is used; a cut to a few colours would pass
    // the upper one.
    EXPECT_GT(used.size(), 200u);
    EXPECT_LE(used.size(), 256u);
    long total = 0;
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            int d = std::abs(chan(out[i], k) - chan(p.rgba[i], k));
            total += d;
            worst = std::max(worst, d);
        }
    }
    // The mean is per channel over 1024 * 3 values and rounds down, so it must be below 7; the
    // worst case may be three grid steps off.
    EXPECT_LE(total / (1024 * 3), 6);
    EXPECT_LE(worst, 24);
}

TEST(SurfaceWriter, FourBitPalettesHoldSixteenColoursExactly) {
    Picture p;
    p.width = 9;
    p.height = 9;
    for (int i = 0; i < 81; ++i) p.rgba.push_back(rgba((i % 16) * 17, 255 - (i % 16) * 17, 0, 255));
    // Calls the palette step directly, without a surface around it, so the entry count and raw
    // texels can be checked as they are.
    reswrite::PalettedTexels t = reswrite::makePalettedTexels({{p}}, GX_TF_C4, GX_TL_RGB565);
    ASSERT_EQ(t.entries, 16);
    // 9x9 spills over an 8x8 tile both ways, so four tiles of 32 bytes are needed, 128 in all.
    ASSERT_EQ(t.texels.size(), gx::texLevelBytes(9, 9, GX_TF_C4));
    std::vector<uint8_t> pal(t.palette);
    // The decoder gets a palette buffer of the full size, as in Surface::decode, rather than just
    // the sixteen entries.
    pal.resize(16384 * 2);
    std::vector<uint32_t> out(81);
    gx::decodeTexels(t.texels.data(), 9, 9, GX_TF_C4, pal.data(), GX_TL_RGB565, out.data());
    for (int i = 0; i < 81; ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(chan(out[i], k) - chan(p.rgba[i], k)), 7) << i;
    }
    // Sixteen colours, each kept apart.
    EXPECT_EQ(std::set<uint32_t>(out.begin(), out.end()).size(), 16u);
}

TEST(SurfaceWriter, RefusesWhatASurfaceCannotHold) {
    std::string error;
    Picture p;
    // Opens with the first four bytes of the PNG signature and then departs from it, so a check of
    // the letters alone would let it through.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    EXPECT_FALSE(reswrite::decodePng(junk, sizeof junk, &p, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(reswrite::readPng(testing::TempDir() + "/no-such-picture.png", &p, &error));

    // 1025 is one more than the 1024 texels a texture side may have.
    Picture ok = picture(4, 4, Colour), wide = picture(1025, 2, Colour),
            other = picture(8, 4, Colour);
    SurfaceDesc desc;
    desc.format = GX_TF_RGB5A3;  // no surface encoding
    EXPECT_TRUE(catchDie([&] { reswrite::makeSurface({ok}, desc); }));
    // Back to a format that can be stored, so the next two refusals can come only from the
    // pictures: one too wide, then two frames of different sizes.
    desc.format = GX_TF_RGBA8;
    EXPECT_TRUE(catchDie([&] { reswrite::makeSurface({wide}, desc); }));
    EXPECT_TRUE(catchDie([&] { reswrite::makeSurface({ok, other}, desc); }));
    // 4x4, 2x2 and 1x1 are all the levels there are, so a fourth is refused rather than repeated.
    desc.mipLevels = 4;  // 4x4 has three
    EXPECT_TRUE(catchDie([&] { reswrite::makeSurface({ok}, desc); }));
}

TEST(SurfaceWriter, ReadsPngFiles) {
    Picture src = picture(5, 3, Colour), read;
    std::vector<uint8_t> png = reswrite::encodePng(src);
    std::string path = testing::TempDir() + "/surface-writer-test.png";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(png.data(), 1, png.size(), f);
    // Closing writes out what is still buffered; the file has to be complete before readPng opens
    // it.
    std::fclose(f);
    std::string error;
    ASSERT_TRUE(reswrite::readPng(path, &read, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(read.width, 5);
    EXPECT_EQ(read.height, 3);
    // Comparing every texel, alpha included, shows that reading from disk gives the same picture
    // that was encoded in memory.
    EXPECT_EQ(read.rgba, src.rgba);
}

}  // namespace
