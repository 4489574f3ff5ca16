/*
 * Checks the GX texture objects that PixelShader attaches to surfaces: how they are built, counted
 * per scene, palettised and dropped. surfBytes makes a surface in memory, SurfaceBlock places such
 * surfaces in aligned memory, and initializeTexture then builds a GCSurfUserData that the
 * surface's user data field leads back to. The number of live objects is a global count, so a test
 * that compares it relies on earlier ones having dropped theirs, which SurfaceBlock does when it
 * is destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/rancid/shader/GCSurfUserData.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/SurfaceResource.h"
#include "rancid/RancidTestSupport.h"
#include "reswrite/SurfaceWriter.h"

using rancid::GCSurfUserData;
using rancid::PixelShader;
using twig::SurfaceResource;

namespace {

std::vector<uint8_t> surfBytes(uint32_t format, int frames, int w, int h, int mips = 1) {
    std::vector<reswrite::Picture> pics;
    for (int f = 0; f < frames; ++f) {
        reswrite::Picture p;
        p.width = w;
        p.height = h;
        // Texels cycle through four values 60 apart and each frame starts 40 higher, so frames
        // differ: 0, 60, 120, 180 in frame 0 and 40, 100, 160, 220 in frame 1.
        for (int i = 0; i < w * h; ++i) p.rgba.push_back(0xFF000000u | (f * 40 + (i & 3) * 60));
        pics.push_back(p);
    }
    reswrite::SurfaceDesc d;
    d.format = format;
    d.mipLevels = mips;
    return reswrite::makeSurface(pics, d).bytes;
}

// Surfaces laid one after the other in one block of main memory, as a
// resource file holds them.
class SurfaceBlock {
public:
    explicit SurfaceBlock(const std::vector<std::vector<uint8_t>>& surfaces) {
        size_t total = 0;
        // Each surface takes its size rounded up to 128 bytes, 300 becoming 384, so the next one
        // starts aligned too. The copying loop below must step by the same rounding, or it would
        // run past this total.
        for (const auto& s : surfaces) total += (s.size() + 127) & ~size_t(127);
        mem_ = static_cast<uint8_t*>(
            bent::bent_aligned_malloc(128, static_cast<unsigned>(total), -2, __FILE__, __LINE__));
        size_t at = 0;
        for (const auto& s : surfaces) {
            std::memcpy(mem_ + at, s.data(), s.size());
            // Checked at its final place, since the tests use the bytes there directly as a
            // SurfaceResource.
            EXPECT_EQ(SurfaceResource::findFault(mem_ + at, s.size()), nullptr);
            starts_.push_back(at);
            at += (s.size() + 127) & ~size_t(127);
        }
    }
    ~SurfaceBlock() {
        // Must come before the free: the texture objects hold addresses inside this block, and the
        // surfaces that refer to them lie in it.
        PixelShader::invalidateTextureCache();
        bent::bent_aligned_free(mem_);
    }
    SurfaceResource* operator[](int i) const {
        return reinterpret_cast<SurfaceResource*>(mem_ + starts_[i]);
    }
    uint8_t* at(int i) const { return mem_ + starts_[i]; }

private:
    uint8_t* mem_;
    std::vector<size_t> starts_;
};

uint32_t arenaAddress(const void* p) {
    // GX objects hold 32-bit addresses, so the pointer's low 32 bits are what is compared.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

TEST(TextureObjects, EveryFrameGetsItsObjectAtFirstUse) {
    SurfaceBlock block({surfBytes(GX_TF_RGB565, 4, 32, 16, 3)});
    SurfaceResource* s = block[0];
    // Asking for frame 2 alone is enough to build the objects of all four frames, as the loop
    // below checks.
    GCSurfUserData* d = PixelShader::initializeTexture(s, 2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GCSurfUserData::of(s), d);
    EXPECT_EQ(d->palette, nullptr);
    for (int f = 0; f < 4; ++f) {
        const GXTexObj& o = d->textures[f].texObj;
        EXPECT_EQ(o.image, arenaAddress(s->getFrameImage(f)));
        EXPECT_EQ(o.format, uint32_t(GX_TF_RGB565));
        EXPECT_EQ(o.width, 32);
        EXPECT_EQ(o.wrapS, GX_CLAMP);
        EXPECT_EQ(o.minFilter, GX_LIN_MIP_LIN);
        // Three mip levels are numbered 0 to 2.
        EXPECT_EQ(o.maxLod, 2.0f);
    }
    // A frame past the count wraps.
    EXPECT_EQ(PixelShader::initializeTexture(s, 6), d);
    PixelShader::invalidateTextureCache(s, 0);
    EXPECT_EQ(s->getUserData(), 0u);
    EXPECT_EQ(GCSurfUserData::count(), 0);
}

TEST(TextureObjects, UseIsCountedOncePerFrame) {
    rancidtest::Backend backend;
    SurfaceBlock block({surfBytes(GX_TF_I8, 2, 64, 32)});
    // The second pass expects the same numbers as the first, so the counts have to start again
    // with each scene.
    for (int frame = 0; frame < 2; ++frame) {
        rancid::beginScene();
        PixelShader::initializeTexture(block[0], 0);
        PixelShader::initializeTexture(block[0], 0);
        PixelShader::initializeTexture(block[0], 1);
        const uint32_t* prof = rancid::getProfileData();
        EXPECT_EQ(prof[2], 2u);
        // Three uses touch two different frames. I8 takes one byte a texel, so that is 2 * 64 * 32
        // = 4096 bytes, or 4 in units of 1024.
        EXPECT_EQ(prof[3], 2u * 64 * 32 / 1024);
        rancid::endScene(false);
    }
}

TEST(TextureObjects, UnloadFreesExactlyTheSurfacesInTheRange) {
    std::vector<uint8_t> one = surfBytes(GX_TF_RGBA8, 1, 8, 8);
    SurfaceBlock block({one, one, one});
    for (int i = 0; i < 3; ++i) PixelShader::initializeTexture(block[i], 0);
    ASSERT_EQ(GCSurfUserData::count(), 3);
    {
        // The range ends where the third surface starts.
        bent::MonitoredMemoryRange range(block.at(0), static_cast<int>(block.at(2) - block.at(0)));
        range.activate();
        range.unload(bent::UNLOAD_IMMEDIATE);
    }
    // The third surface starts at the range's end address, which is outside the range, so its
    // object is the one left.
    EXPECT_EQ(GCSurfUserData::count(), 1);
    EXPECT_EQ(block[0]->getUserData(), 0u);
    EXPECT_EQ(block[1]->getUserData(), 0u);
    EXPECT_NE(GCSurfUserData::of(block[2]), nullptr);
}

// A palette sampled through 8-bit indices must have 256 entries: a shorter
// one is padded, so no index reads past it.
TEST(TextureObjects, PalettedSurfacesAreC8WithAFullPalette) {
    SurfaceBlock block({surfBytes(GX_TF_C8, 1, 16, 16)});
    SurfaceResource* s = block[0];
    s->bytes()[0x08] = twig::SURF_RGBA8;  // any encoding: the palette decides
    uint8_t* record = static_cast<uint8_t*>(const_cast<uint8_t*>(s->getPaletteRecord()));
    // Cuts the palette to four entries. This has to precede initializeTexture, which decides on
    // the padding when it builds the objects.
    bent::storeBE16(record + 4, 4);
    GCSurfUserData* d = PixelShader::initializeTexture(s, 0);
    ASSERT_NE(d->palette, nullptr);
    const GXTexObj& o = d->textures[0].texObj;
    EXPECT_EQ(o.format, uint32_t(GX_TF_C8));
    EXPECT_EQ(o.ci, 1u);
    EXPECT_EQ(o.tlut, uint32_t(GX_TLUT0));
    const GXTlutObj& t = d->palette->tlutObj;
    EXPECT_EQ(t.entries, 256);
    EXPECT_EQ(t.format, uint32_t(GX_TL_RGB5A3));
    ASSERT_NE(d->palette->paddedEntries, nullptr);
    EXPECT_EQ(t.table, arenaAddress(d->palette->paddedEntries));
    // Four entries of two bytes are copied from the surface; the other 252 are zero.
    EXPECT_EQ(std::memcmp(d->palette->paddedEntries, s->getPaletteEntries(), 8), 0);
    for (int i = 4; i < 256; ++i) EXPECT_EQ(d->palette->paddedEntries[i], 0) << i;
}

TEST(TextureObjects, EncodingTables) {
    const struct {
        unsigned encoding;
        GXTexFmt format;
    } tex[] = {{0, GX_TF_RGBA8}, {1, GX_TF_I4},   {2, GX_TF_CMPR}, {17, GX_TF_RGB565},
               {18, GX_TF_I8},   {19, GX_TF_IA4}, {20, GX_TF_IA8}, {7, GX_TF_RGBA8}};
    // Encoding 7 gives the same format as 0, and so does palette encoding 9 below.
    for (const auto& c : tex) EXPECT_EQ(rancid::getGCTexFormat(c.encoding), c.format) << c.encoding;
    EXPECT_EQ(rancid::getGCCITexFormat(0), GX_TF_C8);
    EXPECT_EQ(rancid::getGCTlutFormat(0), GX_TL_RGB565);
    EXPECT_EQ(rancid::getGCTlutFormat(1), GX_TL_RGB5A3);
    EXPECT_EQ(rancid::getGCTlutFormat(2), GX_TL_IA8);
    EXPECT_EQ(rancid::getGCTlutFormat(9), GX_TL_RGB565);
}

}  // namespace
