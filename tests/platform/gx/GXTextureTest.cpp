#include "platform/gx/GXTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GXTestSupport.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXInternal.h"
#include "platform/gx/TextureCache.h"
#include "platform/gx/TextureUnit.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace {

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

class GXTexture : public ::testing::Test {
protected:
    void SetUp() override {
        gx::initTextureState();
        gx::clearCallLog();
        // Texture memory must be main memory: a block off the arena's top,
        // given back after the test.
        hi = OSGetArenaHi();
        mem = static_cast<uint8_t*>(hi) - (1 << 20);
        OSSetArenaHi(mem);
        std::memset(mem, 0, 1 << 20);
    }
    void TearDown() override {
        gx::initTextureState();
        OSSetArenaHi(hi);
    }
    uint32_t texel(int map, int level, int x, int y) {
        const gx::TexUnit& u = gx::texUnit(map);
        const gx::TexLevel& l = u.levels[level];
        return l.texels[y * l.width + x];
    }
    uint8_t* mem = nullptr;
    void* hi = nullptr;
};

TEST_F(GXTexture, DecodesOnFirstUseAndKeepsTheCacheUntilInvalidated) {
    std::vector<uint32_t> a(16, rgba(10, 20, 30, 40)), b(16, rgba(50, 60, 70, 80));
    gx::encodeTexels(a.data(), 4, 4, GX_TF_RGBA8, mem);
    GXTexObj obj;
    GXInitTexObj(&obj, mem, 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_CLAMP, 0);
    GXLoadTexObj(&obj, GX_TEXMAP1);
    ASSERT_TRUE(gx::texUnit(GX_TEXMAP1).valid);
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 3, 3), a[0]);
    EXPECT_EQ(gx::texUnit(GX_TEXMAP1).wrapS, uint32_t(GX_REPEAT));
    EXPECT_FALSE(gx::texUnit(GX_TEXMAP0).valid);

    // Game code rewrites the texels: the decoded copy stands until the
    // invalidate, even across loads of the same object.
    gx::encodeTexels(b.data(), 4, 4, GX_TF_RGBA8, mem);
    GXLoadTexObj(&obj, GX_TEXMAP1);
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 0, 0), a[0]);
    EXPECT_EQ(gx::TextureCache::decodedTextures(), 1u);
    GXInvalidateTexAll();
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 0, 0), b[0]);
    EXPECT_EQ(gx::TextureCache::decodedTextures(), 1u);  // decoded again in its place

    // The same memory read as another format is another texture.
    GXTexObj i8;
    GXInitTexObj(&i8, mem, 4, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
    GXLoadTexObj(&i8, GX_TEXMAP2);
    EXPECT_EQ(texel(GX_TEXMAP2, 0, 0, 0), rgba(80, 80, 80, 80));  // first byte: alpha of texel 0
    EXPECT_EQ(gx::TextureCache::decodedTextures(), 2u);

    // A copy into the memory drops what was decoded from it.
    gx::encodeTexels(a.data(), 4, 4, GX_TF_RGBA8, mem);
    gx::invalidateTexMemory(mem + 60, 4);
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 0, 0), a[0]);

    EXPECT_EQ(gx::countCalls("GXLoadTexObj"), 3);
    EXPECT_EQ(gx::countCalls("GXInvalidateTexAll"), 1);
}

// Render targets invalidate several times a frame: a texture whose memory
// did not change keeps its decoded texels across GXInvalidateTexAll, one
// written by a copy to texture (or by game code, then invalidated) is
// decoded again, and the copy drops exactly the texture it overwrote.
TEST_F(GXTexture, InvalidatesDecodeAgainOnlyTexturesWhoseMemoryChanged) {
    gxtest::resetPass();
    const uint32_t red = rgba(200, 0, 0, 255), green = rgba(0, 200, 0, 255);
    const uint32_t blue = rgba(0, 0, 200, 255), grey = rgba(90, 90, 90, 255);
    uint8_t* kept = mem;
    uint8_t* copied = mem + 4096;
    std::vector<uint32_t> texels(16, red);
    gx::encodeTexels(texels.data(), 4, 4, GX_TF_RGBA8, kept);
    texels.assign(16, green);
    gx::encodeTexels(texels.data(), 4, 4, GX_TF_RGBA8, copied);
    GXTexObj a, b;
    GXInitTexObj(&a, kept, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObj(&b, copied, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
    GXLoadTexObj(&a, GX_TEXMAP0);
    GXLoadTexObj(&b, GX_TEXMAP1);
    const uint64_t first = gx::TextureCache::decodes();
    EXPECT_EQ(texel(GX_TEXMAP0, 0, 1, 1), red);
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 1, 1), green);
    EXPECT_EQ(gx::TextureCache::decodes(), first + 2);

    GXInvalidateTexAll();
    EXPECT_EQ(texel(GX_TEXMAP0, 0, 1, 1), red);
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 1, 1), green);
    EXPECT_EQ(gx::TextureCache::decodes(), first + 2);

    // A copy to texture over the second, with no invalidate after it.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) gx::efbPokeColor(x, y, blue);
    GXSetTexCopySrc(0, 0, 4, 4);
    GXSetTexCopyDst(4, 4, GX_TF_RGBA8, 0);
    GXCopyTex(copied, 0);
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 2, 3), blue);
    EXPECT_EQ(texel(GX_TEXMAP0, 0, 2, 3), red);
    EXPECT_EQ(gx::TextureCache::decodes(), first + 3);
    GXInvalidateTexAll();
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 2, 3), blue);
    EXPECT_EQ(texel(GX_TEXMAP0, 0, 2, 3), red);
    EXPECT_EQ(gx::TextureCache::decodes(), first + 3);

    // Game code rewrites the first; the invalidate after it shows it.
    texels.assign(16, grey);
    gx::encodeTexels(texels.data(), 4, 4, GX_TF_RGBA8, kept);
    GXInvalidateTexAll();
    EXPECT_EQ(texel(GX_TEXMAP0, 0, 0, 0), grey);
    EXPECT_EQ(texel(GX_TEXMAP1, 0, 0, 0), blue);
    EXPECT_EQ(gx::TextureCache::decodes(), first + 4);
    EXPECT_EQ(gx::TextureCache::decodedTextures(), 2u);
}

// Textures unused over many invalidates are let go.
TEST_F(GXTexture, TexturesUnusedOverManyInvalidatesAreDropped) {
    std::vector<uint32_t> texels(16, rgba(1, 2, 3, 4));
    gx::encodeTexels(texels.data(), 4, 4, GX_TF_RGBA8, mem);
    GXTexObj obj;
    GXInitTexObj(&obj, mem, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_EQ(texel(GX_TEXMAP0, 0, 0, 0), texels[0]);
    for (int i = 0; i < 100; ++i) GXInvalidateTexAll();
    EXPECT_EQ(gx::TextureCache::decodedTextures(), 1u);
    for (int i = 0; i < 1000; ++i) GXInvalidateTexAll();
    EXPECT_EQ(gx::TextureCache::decodedTextures(), 0u);
    EXPECT_EQ(texel(GX_TEXMAP0, 0, 0, 0), texels[0]);
}

TEST_F(GXTexture, DecodesMipLevelsFromTheirPaddedOffsets) {
    GXTexObj obj;
    GXInitTexObj(&obj, mem, 8, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 1);
    EXPECT_EQ(obj.minFilter, GX_LIN_MIP_LIN);
    EXPECT_EQ(obj.maxLod, 3.0f);
    uint32_t offset = 0;
    const uint32_t colours[] = {rgba(1, 0, 0, 255), rgba(2, 0, 0, 255), rgba(3, 0, 0, 255),
                                rgba(4, 0, 0, 255)};
    int w = 8, h = 4;
    for (uint32_t c : colours) {
        std::vector<uint32_t> level(w * h, c);
        gx::encodeTexels(level.data(), w, h, GX_TF_RGBA8, mem + offset);
        offset += GXGetTexBufferSize(w, h, GX_TF_RGBA8, 0, 0);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    EXPECT_EQ(offset, GXGetTexBufferSize(8, 4, GX_TF_RGBA8, 1, 3));
    GXLoadTexObj(&obj, GX_TEXMAP0);
    const gx::TexUnit& u = gx::texUnit(GX_TEXMAP0);
    ASSERT_EQ(u.numLevels, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(texel(GX_TEXMAP0, k, 0, 0), colours[k]) << k;
    EXPECT_EQ(u.levels[2].width, 2);
    EXPECT_EQ(u.levels[2].height, 1);

    // A lower maximum level decodes fewer levels (no reads past them).
    GXInitTexObjMaxLOD(&obj, 1.0f);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_EQ(gx::texUnit(GX_TEXMAP0).numLevels, 2);

    // Without the mipmap flag a mip filter and maximum LOD still read the
    // levels (surfaces are set up that way); a plain filter reads one.
    GXTexObj plain;
    GXInitTexObj(&plain, mem, 8, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
    GXLoadTexObj(&plain, GX_TEXMAP1);
    EXPECT_EQ(gx::texUnit(GX_TEXMAP1).numLevels, 1);
    GXInitTexObjLOD(&plain, GX_LIN_MIP_LIN, GX_LINEAR, 0.0f, 3.0f, 0.0f, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&plain, GX_TEXMAP1);
    ASSERT_EQ(gx::texUnit(GX_TEXMAP1).numLevels, 4);
    EXPECT_EQ(texel(GX_TEXMAP1, 3, 0, 0), colours[3]);
}

TEST_F(GXTexture, PalettesAreCopiedIntoTlutMemory) {
    uint8_t* texels = mem;
    uint8_t* palette = mem + 4096;
    std::vector<uint32_t> idx = {0, 1, 2, 3};
    gx::encodeTexels(idx.data(), 2, 2, GX_TF_C8, texels);
    const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (int i = 0; i < 4; ++i) {
        palette[2 * i] = static_cast<uint8_t>(rgb565[i] >> 8);
        palette[2 * i + 1] = static_cast<uint8_t>(rgb565[i]);
    }
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, palette, GX_TL_RGB565, 256);
    GXLoadTlut(&tlut, GX_TLUT3);
    GXTexObj obj;
    GXInitTexObjCI(&obj, texels, 2, 2, GX_TF_C8, GX_CLAMP, GX_CLAMP, 0, GX_TLUT3);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_EQ(texel(0, 0, 0, 0), rgba(255, 0, 0, 255));
    EXPECT_EQ(texel(0, 0, 1, 0), rgba(0, 255, 0, 255));
    EXPECT_EQ(texel(0, 0, 0, 1), rgba(0, 0, 255, 255));

    // The slot holds a copy: changing the source changes nothing until the
    // palette is loaded again, and then no invalidate is needed.
    palette[0] = 0x00;
    palette[1] = 0x00;
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_EQ(texel(0, 0, 0, 0), rgba(255, 0, 0, 255));
    GXLoadTlut(&tlut, GX_TLUT3);
    EXPECT_EQ(texel(0, 0, 0, 0), rgba(0, 0, 0, 255));

    // The same entries as IA8 in another slot, on another map.
    GXInitTlutObj(&tlut, palette + 2, GX_TL_IA8, 4);
    GXLoadTlut(&tlut, GX_BIGTLUT1);
    GXInitTexObjTlut(&obj, GX_BIGTLUT1);
    GXLoadTexObj(&obj, GX_TEXMAP4);
    EXPECT_EQ(texel(4, 0, 0, 0), rgba(0xE0, 0xE0, 0xE0, 0x07));
    EXPECT_EQ(texel(0, 0, 0, 0), rgba(0, 0, 0, 255));
    EXPECT_EQ(gx::countCalls("GXLoadTlut"), 3);
}

TEST_F(GXTexture, MemoryOutsideMainMemoryIsNotRead) {
    GXTexObj obj;
    GXInitTexObj(&obj, reinterpret_cast<void*>(uintptr_t(0x1000)), 64, 64, GX_TF_RGBA8, GX_CLAMP,
                 GX_CLAMP, 0);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_FALSE(gx::texUnit(GX_TEXMAP0).valid);
    // Ending past the top of main memory is refused the same way.
    uintptr_t top = OS_ARENA_BASE + host::arenaSize();
    GXInitTexObj(&obj, reinterpret_cast<void*>(top - 64), 64, 64, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                 0);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_FALSE(gx::texUnit(GX_TEXMAP0).valid);
    EXPECT_EQ(gx::sampleTexture(gx::texUnit(GX_TEXMAP0), 0.5f, 0.5f, 0.0f), 0u);
    GXInitTexObj(&obj, nullptr, 64, 64, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    EXPECT_FALSE(gx::texUnit(GX_TEXMAP0).valid);
}

}  // namespace
