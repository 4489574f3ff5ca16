/*
 * Samples small hand-built textures and checks the texel picked or blended for given coordinates,
 * wrap modes, filters and levels of detail. A helper makes a nearest-filtered unit from plain
 * pixel vectors, and a test then changes the fields it is about before calling sampleTexture. The
 * red channel carries the expected value, so most checks mask the result with 0xFF. The last test
 * also covers a unit that was never set up.
 */
#include "platform/gx/TextureUnit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Opaque pixel with green and blue 0; r must fit in a byte.
uint32_t red(uint32_t r) { return r | 0xFF000000u; }

// The unit stores pointers into the level vectors, so they must outlive it, and dims needs a width
// and height pair for each level. Fields not set here, such as lodBias and minLod, start at zero.
gx::TexUnit unitOf(const std::vector<std::vector<uint32_t>>& levels, const int (*dims)[2],
                   uint32_t wrapS, uint32_t wrapT) {
    gx::TexUnit u{};
    u.valid = true;
    u.numLevels = static_cast<int>(levels.size());
    for (size_t k = 0; k < levels.size(); ++k) {
        u.levels[k] = gx::TexLevel{levels[k].data(), dims[k][0], dims[k][1]};
    }
    u.wrapS = wrapS;
    u.wrapT = wrapT;
    u.minFilter = GX_NEAR;
    u.magFilter = GX_NEAR;
    // High enough not to limit the short mip chains used here.
    u.maxLod = 10.0f;
    return u;
}

TEST(TextureUnit, NearestWrapsAtEdges) {
    // A 4x1 row 10, 20, 30, 40; s in texel units is s * 4.
    std::vector<std::vector<uint32_t>> lv = {{red(10), red(20), red(30), red(40)}};
    const int dims[][2] = {{4, 1}};
    struct Case {
        float s;
        uint32_t clamp, repeat, mirror;
    };
    // The texel index is the floor of s * 4, then wrapped. For s = -0.375 that is -1.5, so index
    // -2: clamp gives 0 (10), repeat gives 2 (30) and mirror gives 1 (20). Rounding towards zero
    // instead would break the negative rows.
    const Case cases[] = {
        {0.125f, 10, 10, 10}, {0.99f, 40, 40, 40},  {-0.125f, 10, 40, 10}, {-0.375f, 10, 30, 20},
        {1.125f, 40, 10, 40}, {1.375f, 40, 20, 30}, {2.125f, 40, 10, 10},  {-7.875f, 10, 10, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gx::sampleTexture(unitOf(lv, dims, GX_CLAMP, GX_CLAMP), c.s, 0.5f, 0) & 0xFF,
                  c.clamp)
            << c.s;
        EXPECT_EQ(gx::sampleTexture(unitOf(lv, dims, GX_REPEAT, GX_CLAMP), c.s, 0.5f, 0) & 0xFF,
                  c.repeat)
            << c.s;
        EXPECT_EQ(gx::sampleTexture(unitOf(lv, dims, GX_MIRROR, GX_CLAMP), c.s, 0.5f, 0) & 0xFF,
                  c.mirror)
            << c.s;
    }
    // Huge and non-numeric coordinates still read a texel of the texture.
    for (float s : {1e20f, -1e20f, __builtin_nanf("")}) {
        for (uint32_t mode : {GX_CLAMP, GX_REPEAT, GX_MIRROR}) {
            // Converting 1e20 or a NaN straight to int is undefined in C++, so the sampler has to
            // handle such coordinates first. Which texel it picks is left open; it just has to be
            // one of the four.
            uint32_t v = gx::sampleTexture(unitOf(lv, dims, mode, mode), s, s, 0) & 0xFF;
            EXPECT_TRUE(v == 10 || v == 20 || v == 30 || v == 40) << s;
        }
    }
    // t wraps by its own mode.
    std::vector<std::vector<uint32_t>> col = {{red(1), red(2), red(3)}};
    const int cdims[][2] = {{1, 3}};
    // t = -0.1 is row -0.3, so index -1: repeat wraps it to the last row (3) and mirror reflects
    // it to the first (1).
    EXPECT_EQ(gx::sampleTexture(unitOf(col, cdims, GX_CLAMP, GX_REPEAT), 0.5f, -0.1f, 0) & 0xFF,
              3u);
    EXPECT_EQ(gx::sampleTexture(unitOf(col, cdims, GX_CLAMP, GX_MIRROR), 0.5f, -0.1f, 0) & 0xFF,
              1u);
    EXPECT_EQ(gx::sampleTexture(unitOf(col, cdims, GX_REPEAT, GX_CLAMP), 0.5f, 1.1f, 0) & 0xFF, 3u);
}

TEST(TextureUnit, BilinearBlendsAcrossTheBorderByWrapMode) {
    // 2x2: left column 0, right column 200 (red); alpha 255 everywhere.
    std::vector<std::vector<uint32_t>> lv = {{red(0), red(200), red(0), red(200)}};
    const int dims[][2] = {{2, 2}};
    struct Case {
        float s;
        uint32_t clamp, repeat, mirror;
    };
    // Texel centres lie at half units, so the blend position is s * 2 - 0.5. For s = 0.875 that is
    // 1.25: texel 1 with weight 0.75 and its right neighbour with 0.25. Repeat takes column 0 as
    // the neighbour and gives 150, while clamp and mirror stay on column 1 and give 200.
    const Case cases[] = {
        {0.25f, 0, 0, 0},       // a texel centre
        {0.5f, 100, 100, 100},  // half way between the texels
        {0.375f, 50, 50, 50},   // a quarter
        {0.0f, 0, 100, 0},      // the left border: repeat blends with the right column
        {1.0f, 200, 100, 200},  // the right border
        {0.875f, 200, 150, 200},
    };
    for (const Case& c : cases) {
        for (uint32_t mode : {GX_CLAMP, GX_REPEAT, GX_MIRROR}) {
            gx::TexUnit u = unitOf(lv, dims, mode, GX_CLAMP);
            // Only the magnification filter is made linear, so the negative LOD passed below is
            // what brings it into use. Both rows are equal, so t has no effect on the result.
            u.magFilter = GX_LINEAR;
            uint32_t want = mode == GX_CLAMP ? c.clamp : mode == GX_REPEAT ? c.repeat : c.mirror;
            uint32_t got = gx::sampleTexture(u, c.s, 0.3f, -1.0f);
            EXPECT_EQ(got & 0xFF, want) << "s " << c.s << " mode " << mode;
            EXPECT_EQ(got >> 24, 255u);
        }
    }
}

TEST(TextureUnit, SelectsAndBlendsMipLevels) {
    // Three solid levels: red 240, 120, 0.
    std::vector<std::vector<uint32_t>> lv = {
        std::vector<uint32_t>(16, red(240)), std::vector<uint32_t>(4, red(120)), {red(0)}};
    const int dims[][2] = {{4, 4}, {2, 2}, {1, 1}};
    struct Case {
        uint32_t minFilter, magFilter;
        float bias, minLod, maxLod, lod;
        uint32_t want;
    };
    // The levels are solid, so the result depends on the level alone. MIP_NEAR rounds the LOD, so
    // 0.4 reads level 0 and 0.6 level 1; MIP_LIN blends two neighbours, so 1.25 gives 120 * 0.75 +
    // 0 * 0.25 = 90. With bias -2, LOD 1.9 falls to -0.1 and counts as magnified.
    const Case cases[] = {
        {GX_NEAR_MIP_NEAR, GX_NEAR, 0, 0, 10, -1.0f, 240},  // magnified: level 0
        {GX_LINEAR, GX_LINEAR, 0, 0, 10, 2.0f, 240},        // no mip filter: level 0
        {GX_NEAR_MIP_NEAR, GX_NEAR, 0, 0, 10, 0.4f, 240},
        {GX_NEAR_MIP_NEAR, GX_NEAR, 0, 0, 10, 0.6f, 120},
        {GX_LIN_MIP_NEAR, GX_NEAR, 0, 0, 10, 1.7f, 0},
        {GX_NEAR_MIP_NEAR, GX_NEAR, 0, 0, 10, 7.0f, 0},  // beyond the last level
        {GX_LIN_MIP_LIN, GX_NEAR, 0, 0, 10, 0.5f, 180},
        {GX_NEAR_MIP_LIN, GX_NEAR, 0, 0, 10, 1.25f, 90},
        {GX_LIN_MIP_LIN, GX_NEAR, 0, 0, 10, 3.0f, 0},
        {GX_NEAR_MIP_NEAR, GX_NEAR, 1.0f, 0, 10, 0.2f, 120},   // bias
        {GX_NEAR_MIP_NEAR, GX_NEAR, -2.0f, 0, 10, 1.9f, 240},  // bias into magnification
        {GX_NEAR_MIP_NEAR, GX_NEAR, 0, 0, 1.0f, 3.0f, 120},    // max LOD
        {GX_NEAR_MIP_NEAR, GX_NEAR, 0, 2.0f, 2.0f, 0.5f, 0},   // min LOD
        {GX_LIN_MIP_LIN, GX_NEAR, 0, 0, 0.5f, 4.0f, 180},      // max LOD between levels
    };
    for (const Case& c : cases) {
        gx::TexUnit u = unitOf(lv, dims, GX_CLAMP, GX_CLAMP);
        u.minFilter = c.minFilter;
        u.magFilter = c.magFilter;
        u.lodBias = c.bias;
        u.minLod = c.minLod;
        u.maxLod = c.maxLod;
        EXPECT_EQ(gx::sampleTexture(u, 0.4f, 0.6f, c.lod) & 0xFF, c.want)
            << "filter " << c.minFilter << " lod " << c.lod << " bias " << c.bias;
    }
    // A zeroed unit is not valid and has no levels to read, so sampling it must return 0.
    gx::TexUnit none{};
    EXPECT_EQ(gx::sampleTexture(none, 0.5f, 0.5f, 0.0f), 0u);
}

}  // namespace
