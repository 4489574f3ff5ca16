#include "platform/gx/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "GXTestSupport.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/RasterThreads.h"
#include "platform/gx/TextureUnit.h"
#include "platform/os/OS.h"

namespace {

using gx::packColor;
using gxtest::quad;
using gxtest::vertex;

// Colour and depth of every pixel of the frame buffer.
std::vector<uint32_t> wholeFrame() {
    std::vector<uint32_t> frame;
    for (int y = 0; y < gx::efbHeight(); ++y)
        for (int x = 0; x < gx::efbWidth(); ++x) {
            frame.push_back(gx::efbColor(x, y));
            frame.push_back(gx::efbDepth(x, y));
        }
    return frame;
}

// Counts how often each pixel of a w x h corner is drawn, by adding 1 per
// draw with a blend of one and one.
std::vector<int> coverCount(int w, int h) {
    std::vector<int> n(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n[y * w + x] = gx::efbColor(x, y) & 255;
    return n;
}

void additive() {
    gxtest::resetPass();
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) gx::efbPokeColor(x, y, packColor(0, 0, 0, 255));
}

TEST(Raster, FlatTriangleCoversPixelsWhoseCentresAreInside) {
    gxtest::resetPass();
    uint32_t red = packColor(255, 0, 0, 255);
    // Right triangle with legs along pixel boundaries: centre (x + .5, y + .5)
    // is inside when x + y + 1 < 8, on the diagonal when x + y + 1 == 8.
    gx::rasterTriangle(vertex(0, 0, 0, red), vertex(8, 0, 0, red), vertex(0, 8, 0, red), 1, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool in = x + y + 1 < 8;
            EXPECT_EQ(gx::efbColor(x, y), in ? red : packColor(0, 0, 0, 255)) << x << "," << y;
        }
}

TEST(Raster, SharedEdgesDrawEachPixelOnce) {
    additive();
    uint32_t one = packColor(1, 1, 1, 1);
    // A fan around an interior point with edges through pixel centres, in
    // both windings, and a square split along its diagonal.
    const float cx = 12.5f, cy = 10.5f;
    const float ring[][2] = {{2.5f, 2.5f}, {20.5f, 1.5f}, {24.5f, 18.5f}, {6.5f, 22.5f}};
    for (int i = 0; i < 4; ++i) {
        const float* p = ring[i];
        const float* q = ring[(i + 1) % 4];
        if (i % 2)
            gx::rasterTriangle(vertex(cx, cy, 0, one), vertex(p[0], p[1], 0, one),
                               vertex(q[0], q[1], 0, one), 1, 0);
        else
            gx::rasterTriangle(vertex(cx, cy, 0, one), vertex(q[0], q[1], 0, one),
                               vertex(p[0], p[1], 0, one), 1, 0);
    }
    std::vector<int> n = coverCount(32, 32);
    int covered = 0;
    for (int v : n) {
        EXPECT_LE(v, 1);
        covered += v;
    }
    // The quadrilateral's area, up to its boundary pixels.
    EXPECT_NEAR(covered, 346, 12);
}

TEST(Raster, NarrowAndWideTrianglesShareEdgesExactly) {
    additive();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) gx::efbPokeColor(x, y, packColor(0, 0, 0, 255));
    uint32_t one = packColor(1, 1, 1, 1);
    // A grid whose cells run from under three pixels to over thirty wide
    // and tall (rows of sixteen pixels at once and blocks of eight), its
    // inner corners moved off the pixel grid, its outline straight.
    const float xs[] = {1.2f, 4.7f, 13.9f, 30.3f, 33.1f, 70.6f, 79.4f, 97.8f};
    const float ys[] = {1.2f, 9.3f, 12.8f, 40.2f, 47.7f, 63.1f, 97.8f};
    const int nx = 8, ny = 7;
    auto corner = [&](int i, int j) {
        bool inner = i > 0 && i < nx - 1 && j > 0 && j < ny - 1;
        float jx = inner ? 0.37f * static_cast<float>((i * 7 + j * 3) % 5 - 2) : 0.0f;
        float jy = inner ? 0.29f * static_cast<float>((i * 2 + j * 5) % 5 - 2) : 0.0f;
        return vertex(xs[i] + jx, ys[j] + jy, 0, one);
    };
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            gx::RasterVertex a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1),
                             d = corner(i, j + 1);
            // Both diagonals and both windings.
            if ((i + j) % 2) {
                gx::rasterTriangle(a, b, c, 1, 0);
                gx::rasterTriangle(a, d, c, 1, 0);
            } else {
                gx::rasterTriangle(a, b, d, 1, 0);
                gx::rasterTriangle(b, c, d, 1, 0);
            }
        }
    std::vector<int> n = coverCount(100, 100);
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            bool inside =
                x + 0.5f > 1.2f && x + 0.5f < 97.8f && y + 0.5f > 1.2f && y + 0.5f < 97.8f;
            wrong += n[y * 100 + x] != (inside ? 1 : 0);
        }
    EXPECT_EQ(wrong, 0);
}

// Two triangles sharing an edge cover every pixel of the quadrilateral
// they make exactly once, however large: quads across the whole frame with
// corners off the pixel grid, split along either diagonal, in both
// windings.
TEST(Raster, TwoTrianglesSharingAnEdgeCoverEachPixelOnce) {
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const uint32_t one = packColor(1, 1, 1, 1);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        additive();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) gx::efbPokeColor(x, y, packColor(0, 0, 0, 255));
        // A convex quad: corners on a circle about the frame's middle, one
        // in each quarter, clockwise on the screen.
        const float r = next(250, 420);
        float px[4], py[4];
        for (int i = 0; i < 4; ++i) {
            const float turn = (static_cast<float>(i) + next(0.1f, 0.9f)) * 1.5707964f + 3.1415927f;
            px[i] = 320 + r * std::cos(turn);
            py[i] = 240 + r * std::sin(turn);
        }
        gx::RasterVertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = vertex(px[i], py[i], 0, one);
        const int k = round % 2;  // the diagonal
        const gx::RasterVertex &a = v[k], &b = v[k + 1], &c = v[k + 2], &d = v[(k + 3) % 4];
        if (round % 4 < 2) {
            gx::rasterTriangle(a, b, c, 1, 0);
            gx::rasterTriangle(a, c, d, 1, 0);
        } else {
            gx::rasterTriangle(c, b, a, 1, 0);
            gx::rasterTriangle(d, a, c, 1, 0);
        }
        gx::rasterFinish();
        std::vector<int> n = coverCount(640, 480);
        // How far inside the outline a point lies (the corners move by up
        // to a 32nd of a pixel as they are snapped).
        auto side = [&](float x, float y) {
            float inside = 1e9f;
            for (int i = 0; i < 4; ++i) {
                const float ex = px[(i + 1) % 4] - px[i], ey = py[(i + 1) % 4] - py[i];
                const float dist = (ex * (y - py[i]) - ey * (x - px[i])) / std::hypot(ex, ey);
                inside = std::min(inside, dist);
            }
            return inside;
        };
        int holes = 0, twice = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int count = n[size_t(y) * 640 + size_t(x)];
                twice += count > 1;
                holes += count == 0 && side(x + 0.5f, y + 0.5f) > 0.1f;
            }
        EXPECT_EQ(holes, 0);
        EXPECT_EQ(twice, 0);
    }
}

TEST(Raster, TopLeftRuleOnAxisAlignedSquare) {
    additive();
    uint32_t one = packColor(1, 1, 1, 1);
    // Edges exactly on pixel centres: left and top rows are in, right and
    // bottom out, so [2, 6) x [3, 7) is drawn once.
    quad(2.5f, 3.5f, 6.5f, 7.5f, 0, one);
    std::vector<int> n = coverCount(32, 32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(n[y * 32 + x], (x >= 2 && x < 6 && y >= 3 && y < 7) ? 1 : 0) << x << "," << y;
}

TEST(Raster, GouraudInterpolatesPerChannel) {
    gxtest::resetPass();
    // A horizontal ramp: red 0 at x = 0 to 255 at x = 255; green the reverse.
    gx::RasterVertex a = vertex(0, 0, 0, packColor(0, 255, 0, 255));
    gx::RasterVertex b = vertex(256, 0, 0, packColor(255, 0, 0, 255));
    gx::RasterVertex c = vertex(256, 4, 0, packColor(255, 0, 0, 255));
    gx::RasterVertex d = vertex(0, 4, 0, packColor(0, 255, 0, 255));
    // Colours are at the vertices, x = 0 and 256: pixel x samples x + .5.
    gx::rasterTriangle(a, b, c, 1, 0);
    gx::rasterTriangle(a, c, d, 1, 0);
    for (int x : {0, 1, 63, 128, 200, 255}) {
        uint32_t p = gx::efbColor(x, 2);
        int want = static_cast<int>((x + 0.5f) / 256.0f * 255.0f + 0.5f);
        EXPECT_NEAR(int(p & 255), want, 1) << x;
        EXPECT_EQ(int(p & 255) + int((p >> 8) & 255), 255) << x;
    }
}

TEST(Raster, ValuesFollowTheCornersBetweenTheSnappingSteps) {
    // A steep ramp whose corners lie between the 1/16-pixel steps that
    // coverage snaps to: red 0 at x = 0.03 to 255 at x = 8.03, so pixel x
    // holds (x + .5 - .03) * 255 / 8, not the value of the snapped corners.
    gxtest::resetPass();
    const float x0 = 0.03f, x1 = 8.03f;
    gx::RasterVertex a = vertex(x0, 0, 0, packColor(0, 0, 0, 255));
    gx::RasterVertex b = vertex(x1, 0, 0, packColor(255, 0, 0, 255));
    gx::RasterVertex c = vertex(x1, 4, 0, packColor(255, 0, 0, 255));
    gx::RasterVertex d = vertex(x0, 4, 0, packColor(0, 0, 0, 255));
    gx::rasterTriangle(a, b, c, 1, 0);
    gx::rasterTriangle(a, c, d, 1, 0);
    for (int x = 0; x < 8; ++x) {
        float want = (x + 0.5f - x0) * 255.0f / (x1 - x0);
        EXPECT_NEAR(int(gx::efbColor(x, 2) & 255), want, 0.55f) << x;
    }
}

TEST(Raster, PerspectiveCorrectColour) {
    gxtest::resetPass();
    // Far end at w = 4: the screen midpoint lies a fifth of the way in eye
    // space ((1/2 * 1/4) / (1/2 + 1/2 * 1/4)), so red there is 255 / 5.
    gx::RasterVertex a = vertex(0, 0, 0, packColor(0, 0, 0, 255));
    gx::RasterVertex b = vertex(100, 0, 0, packColor(255, 0, 0, 255));
    gx::RasterVertex c = vertex(100, 2, 0, packColor(255, 0, 0, 255));
    gx::RasterVertex d = vertex(0, 2, 0, packColor(0, 0, 0, 255));
    b.invW = c.invW = 0.25f;
    gx::rasterTriangle(a, b, c, 1, 0);
    gx::rasterTriangle(a, c, d, 1, 0);
    float t = 50.0f / 100.0f;
    float want = 255.0f * (t * 0.25f) / ((1 - t) + t * 0.25f);
    EXPECT_NEAR(int(gx::efbColor(49, 0) & 255) + int(gx::efbColor(50, 0) & 255), 2 * want, 4);
}

TEST(Raster, ScissorLimitsDrawing) {
    gxtest::resetPass();
    GXSetScissor(4, 5, 3, 2);
    uint32_t left, top, width, height;
    GXGetScissor(&left, &top, &width, &height);
    EXPECT_EQ(left, 4u);
    EXPECT_EQ(top, 5u);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    uint32_t white = packColor(255, 255, 255, 255);
    quad(0, 0, 16, 16, 0, white);
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (gx::efbColor(x, y) == white) {
                ++drawn;
                EXPECT_TRUE(x >= 4 && x < 7 && y >= 5 && y < 7) << x << "," << y;
            }
    EXPECT_EQ(drawn, 6);
}

TEST(Raster, DegenerateAndNonFiniteTrianglesDrawNothing) {
    gxtest::resetPass();
    uint32_t white = packColor(255, 255, 255, 255);
    gx::rasterTriangle(vertex(0, 0, 0, white), vertex(10, 10, 0, white), vertex(20, 20, 0, white),
                       1, 0);
    gx::RasterVertex nan = vertex(0, 0, 0, white);
    nan.x = std::numeric_limits<float>::quiet_NaN();
    gx::rasterTriangle(nan, vertex(10, 0, 0, white), vertex(0, 10, 0, white), 1, 0);
    // Far outside the guard band: clamped, still drawn where it covers.
    gx::rasterTriangle(vertex(-1e9f, -1e9f, 0, white), vertex(1e9f, -1e9f, 0, white),
                       vertex(0, 1e9f, 0, white), 1, 0);
    EXPECT_EQ(gx::efbColor(320, 200), white);
    gxtest::resetPass();
    gx::rasterTriangle(vertex(0, 0, 0, white), vertex(10, 10, 0, white), vertex(20, 20, 0, white),
                       1, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) EXPECT_NE(gx::efbColor(x, y), white);
}

// A busy frame drawn with one and with four threads.
std::vector<uint32_t> busyFrame(int threads) {
    gx::setRasterThreads(threads);
    gxtest::resetPass();
    GXSetZMode(1, GX_LEQUAL, 1);
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 3000; ++i) {
        if (i == 1000) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        if (i == 2000) GXSetZMode(1, GX_GREATER, 0);
        float x = static_cast<float>(rnd() % 700) - 30, y = static_cast<float>(rnd() % 560) - 16;
        gx::RasterVertex v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = vertex(x + static_cast<float>(rnd() % 4000) / 100.0f,
                          y + static_cast<float>(rnd() % 4000) / 100.0f,
                          static_cast<float>(rnd() % 1000) / 1000.0f, rnd() | 0x80000000u);
            v[k].invW = 0.5f + static_cast<float>(rnd() % 100) / 100.0f;
        }
        gx::rasterTriangle(v[0], v[1], v[2], 1, 0);
    }
    std::vector<uint32_t> frame = wholeFrame();
    gx::setRasterThreads(1);
    return frame;
}

TEST(Raster, FourThreadsDrawTheSamePixelsAsOne) {
    std::vector<uint32_t> one = busyFrame(1);
    std::vector<uint32_t> four = busyFrame(4);
    ASSERT_EQ(one.size(), four.size());
    size_t differ = 0;
    for (size_t i = 0; i < one.size(); ++i) differ += one[i] != four[i];
    EXPECT_EQ(differ, 0u);
    size_t drawn = 0;
    for (size_t i = 0; i < one.size(); i += 2) drawn += one[i] != packColor(0, 0, 0, 255);
    EXPECT_GT(drawn, one.size() / 8);  // over a quarter of the pixels
}

// The second map of texturedFrame: its size, wraps and filters.
struct SecondMap {
    const char* what;
    uint16_t width, height;
    GXTexWrapMode wrapS, wrapT;
    GXTexFilter minFilter, magFilter;
    int levels;  // of the mip chain, 0 for one
    float lodBias;
    float span;  // coordinates a unit of the map, 0 for 2000
};

// A textured frame in two stages with perspective: a repeating bilinear
// map times the colour, then the second map added; some corners with a
// tiny or negative q and a tiny 1/w, so the clamps are reached.
std::vector<uint32_t> texturedFrame(bool wide, const SecondMap& second,
                                    void (*pixelSetup)() = nullptr, int draws = 1) {
    gx::setRasterWideLanes(wide);
    gxtest::resetPass();
    void* hi = OSGetArenaHi();
    uint8_t* mem = static_cast<uint8_t*>(hi) - (1 << 16);
    OSSetArenaHi(mem);
    uint32_t seed = 777;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<uint32_t> texels(32 * 32);
    for (uint32_t& t : texels) t = rnd() | 0x01000000u;
    gx::encodeTexels(texels.data(), 32, 32, GX_TF_RGBA8, mem);
    // Each level of the second map its own texels (from the shared list).
    const int levels = second.levels > 1 ? second.levels : 1;
    uint32_t at = 8192;
    for (int k = 0; k < levels; ++k) {
        uint16_t w = static_cast<uint16_t>(std::max(1, second.width >> k));
        uint16_t h = static_cast<uint16_t>(std::max(1, second.height >> k));
        gx::encodeTexels(texels.data() + 37 * k, w, h, GX_TF_RGBA8, mem + at);
        at += GXGetTexBufferSize(w, h, GX_TF_RGBA8, 0, 0);
    }
    GXTexObj tex[2];
    GXInitTexObj(&tex[0], mem, 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, 0);
    GXInitTexObjLOD(&tex[0], GX_LINEAR, GX_LINEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    GXInitTexObj(&tex[1], mem + 8192, second.width, second.height, GX_TF_RGBA8, second.wrapS,
                 second.wrapT, levels > 1);
    GXInitTexObjLOD(&tex[1], second.minFilter, second.magFilter, 0, static_cast<float>(levels - 1),
                    second.lodBias, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&tex[0], GX_TEXMAP0);
    GXLoadTexObj(&tex[1], GX_TEXMAP1);
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR1A1);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_TEXC, GX_CC_CPREV, GX_CC_RASA, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetZMode(1, GX_LEQUAL, 1);
    if (pixelSetup) pixelSetup();
    for (int i = 0; i < 2000; ++i) {
        if (i == 1200) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        float x = static_cast<float>(rnd() % 700) - 30, y = static_cast<float>(rnd() % 560) - 16;
        gx::RasterVertex v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = vertex(x + static_cast<float>(rnd() % 3000) / 100.0f,
                          y + static_cast<float>(rnd() % 3000) / 100.0f,
                          static_cast<float>(rnd() % 1000) / 1000.0f,
                          i % 5 == 0 ? 0xFFFFFFFFu : rnd() | 0x80000000u);
            v[k].color[1][3] = static_cast<uint8_t>(rnd());
            v[k].invW =
                i % 97 == 0 && k == 0 ? 1e-30f : 0.2f + static_cast<float>(rnd() % 100) / 50.0f;
            for (int c = 0; c < 2; ++c) {
                // The second map near a texel a pixel, where its filter changes.
                float span = c == 0 ? 100.0f : second.span > 0.0f ? second.span : 2000.0f;
                v[k].tex[c][0] = static_cast<float>(static_cast<int>(rnd() % 2000) - 1000) / span;
                v[k].tex[c][1] = static_cast<float>(static_cast<int>(rnd() % 2000) - 1000) / span;
                v[k].tex[c][2] = i % 53 == 0 ? (k == 1 ? -1e-25f : 1e-25f)
                                             : 0.5f + static_cast<float>(rnd() % 100) / 100.0f;
            }
        }
        for (int d = 0; d < draws; ++d) gx::rasterTriangle(v[0], v[1], v[2], 2, 2);
    }
    std::vector<uint32_t> frame = wholeFrame();
    gxtest::resetPass();
    OSSetArenaHi(hi);
    gx::setRasterWideLanes(true);
    return frame;
}

TEST(Raster, MipMapsOnEightLanesDrawTheSamePixelsAsFour) {
    // Mip chains on the second map, near a texel a pixel (magnified and
    // minified) and minified by up to a few levels, at one and four threads.
    const SecondMap cases[] = {
        {"trilinear, repeat", 32, 32, GX_REPEAT, GX_REPEAT, GX_LIN_MIP_LIN, GX_LINEAR, 6, 0, 300},
        {"trilinear, near a texel a pixel", 32, 32, GX_REPEAT, GX_REPEAT, GX_LIN_MIP_LIN, GX_LINEAR,
         6, 0, 0},
        {"linear mip near, clamp and mirror, 32 x 16", 32, 16, GX_CLAMP, GX_MIRROR, GX_LIN_MIP_NEAR,
         GX_LINEAR, 6, 0.5f, 300},
        {"nearest mip linear, mirror and repeat, biased", 16, 32, GX_MIRROR, GX_REPEAT,
         GX_NEAR_MIP_LIN, GX_NEAR, 6, -0.75f, 200},
        {"nearest mip near, three levels", 32, 32, GX_REPEAT, GX_CLAMP, GX_NEAR_MIP_NEAR, GX_NEAR,
         3, 0, 300},
        {"trilinear, ten levels, 512 x 2", 512, 2, GX_REPEAT, GX_CLAMP, GX_LIN_MIP_LIN, GX_LINEAR,
         10, 0.25f, 150},
    };
    for (const SecondMap& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> four = texturedFrame(false, c);
        std::vector<uint32_t> eight = texturedFrame(true, c);
        gx::setRasterThreads(4);
        std::vector<uint32_t> eightOnFour = texturedFrame(true, c);
        gx::setRasterThreads(1);
        ASSERT_EQ(four.size(), eight.size());
        ASSERT_EQ(four.size(), eightOnFour.size());
        size_t differ = 0, differOnFour = 0, drawn = 0;
        for (size_t i = 0; i < four.size(); ++i) {
            differ += four[i] != eight[i];
            differOnFour += four[i] != eightOnFour[i];
        }
        for (size_t i = 0; i < four.size(); i += 2) drawn += four[i] != packColor(0, 0, 0, 255);
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(differOnFour, 0u);
        EXPECT_GT(drawn, four.size() / 16);
        // The levels beyond the first are read.
        SecondMap oneLevel = c;
        oneLevel.levels = 1;
        EXPECT_NE(texturedFrame(true, oneLevel), eight);
    }
}

// Depths scattered over the frame, then a compare function.
template <GXCompare kFunc, uint8_t kUpdate>
void scatteredDepth() {
    for (int y = 0; y < gx::efbHeight(); ++y)
        for (int x = 0; x < gx::efbWidth(); ++x)
            gx::efbPokeDepth(x, y, static_cast<uint32_t>(x * 7919 + y * 104729) & 0xFFFFFFu);
    GXSetZMode(1, kFunc, kUpdate);
}

TEST(Raster, EightLanesDrawTheSamePixelsAsFour) {
    // Each sampling path of the second map: filters that differ by distance
    // (a level of detail), one filter at level 0 with every wrap, sizes
    // that are powers of two and not, and a mip filter on a single level.
    const SecondMap cases[] = {
        {"lod, clamp and mirror", 32, 32, GX_CLAMP, GX_MIRROR, GX_NEAR, GX_LINEAR, 0, 0.0f, 0.0f},
        {"linear, clamp", 32, 32, GX_CLAMP, GX_CLAMP, GX_LINEAR, GX_LINEAR, 0, 0.0f, 0.0f},
        {"mip linear on one level, clamp", 16, 32, GX_CLAMP, GX_CLAMP, GX_LIN_MIP_LIN, GX_LINEAR, 0,
         0.0f, 0.0f},
        {"linear, mirror and repeat", 32, 16, GX_MIRROR, GX_REPEAT, GX_LINEAR, GX_LINEAR, 0, 0.0f,
         0.0f},
        {"nearest, mirror and clamp", 32, 32, GX_MIRROR, GX_CLAMP, GX_NEAR, GX_NEAR, 0, 0.0f, 0.0f},
        {"linear, clamp, 24 x 20", 24, 20, GX_CLAMP, GX_CLAMP, GX_LINEAR, GX_LINEAR, 0, 0.0f, 0.0f},
        {"nearest, clamp, 1 x 12", 1, 12, GX_CLAMP, GX_CLAMP, GX_NEAR, GX_NEAR, 0, 0.0f, 0.0f},
        {"linear, repeat and mirror, 24 x 20", 24, 20, GX_REPEAT, GX_MIRROR, GX_LINEAR, GX_LINEAR,
         0, 0.0f, 0.0f},
        {"nearest, mirror and repeat, 24 x 20", 24, 20, GX_MIRROR, GX_REPEAT, GX_NEAR, GX_NEAR, 0,
         0.0f, 0.0f},
        {"linear, repeat, 3 x 7", 3, 7, GX_REPEAT, GX_REPEAT, GX_LINEAR, GX_LINEAR, 0, 0.0f, 0.0f},
        {"linear, mirror and repeat, 1 x 5", 1, 5, GX_MIRROR, GX_REPEAT, GX_LINEAR, GX_LINEAR, 0,
         0.0f, 0.0f},
    };
    for (const SecondMap& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> four = texturedFrame(false, c);
        std::vector<uint32_t> eight = texturedFrame(true, c);
        ASSERT_EQ(four.size(), eight.size());
        size_t differ = 0, drawn = 0;
        for (size_t i = 0; i < four.size(); ++i) differ += four[i] != eight[i];
        for (size_t i = 0; i < four.size(); i += 2) drawn += four[i] != packColor(0, 0, 0, 255);
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(drawn, four.size() / 16);  // over an eighth of the pixels
    }
    // The write's settings, each triangle drawn twice so that the second
    // meets its own depths.
    struct Write {
        const char* what;
        void (*setup)();
    };
    const Write writes[] = {
        {"six bits, destination alpha",
         [] {
             GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
             GXSetDstAlpha(1, 0x5A);
         }},
        {"six bits, alpha kept",
         [] {
             GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
             GXSetAlphaUpdate(0);
         }},
        {"late depth without the alpha test", [] { GXSetZCompLoc(0); }},
        {"depth alone",
         [] {
             GXSetColorUpdate(0);
             GXSetAlphaUpdate(0);
         }},
        {"less", scatteredDepth<GX_LESS, 1>},
        {"equal", scatteredDepth<GX_EQUAL, 1>},
        {"greater, depth kept", scatteredDepth<GX_GREATER, 0>},
        {"not equal", scatteredDepth<GX_NEQUAL, 1>},
        {"at least", scatteredDepth<GX_GEQUAL, 1>},
        {"always", scatteredDepth<GX_ALWAYS, 1>},
        {"alpha test, late depth",
         [] {
             GXSetZCompLoc(0);
             GXSetAlphaCompare(GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0);
         }},
        {"alpha test or, early depth",
         [] { GXSetAlphaCompare(GX_LESS, 60, GX_AOP_OR, GX_GEQUAL, 200); }},
        {"alpha test xor, late less",
         [] {
             scatteredDepth<GX_LESS, 1>();
             GXSetZCompLoc(0);
             GXSetAlphaCompare(GX_GEQUAL, 128, GX_AOP_XOR, GX_EQUAL, 255);
         }},
        {"alpha test xnor, late greater, depth kept",
         [] {
             scatteredDepth<GX_GREATER, 0>();
             GXSetZCompLoc(0);
             GXSetAlphaCompare(GX_LEQUAL, 90, GX_AOP_XNOR, GX_NEQUAL, 30);
         }},
        {"alpha test, late never",
         [] {
             GXSetZMode(1, GX_NEVER, 1);
             GXSetZCompLoc(0);
             GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
         }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        std::vector<uint32_t> four = texturedFrame(false, cases[1], w.setup, 2);
        std::vector<uint32_t> eight = texturedFrame(true, cases[1], w.setup, 2);
        ASSERT_EQ(four.size(), eight.size());
        size_t differ = 0;
        for (size_t i = 0; i < four.size(); ++i) differ += four[i] != eight[i];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace

namespace {

// What a test promises the rasteriser about the map.
enum class Promise { None, Window, ClearOutside };

// A map with a transparent black border (unless opaque), drawn with the
// frame filled first, with source-alpha blending or none: the frame after
// triangles of perspective coordinates that run over the map's edges, with
// a promise or none; the opaque map shows that the promise is in force.
std::vector<uint32_t> windowedFrame(Promise promise, bool opaque, bool blend) {
    gxtest::resetPass();
    void* hi = OSGetArenaHi();
    uint8_t* mem = static_cast<uint8_t*>(hi) - (1 << 14);
    OSSetArenaHi(mem);
    uint32_t seed = 4242;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<uint32_t> texels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool border = x == 0 || y == 0 || x == 15 || y == 15;
            uint32_t a = opaque ? 255u : border ? 0u : rnd() & 255;
            texels[y * 16 + x] = border && !opaque ? 0u : (rnd() & 0xFFFFFFu) | a << 24;
        }
    gx::encodeTexels(texels.data(), 16, 16, GX_TF_RGBA8, mem);
    GXTexObj tex;
    GXInitTexObj(&tex, mem, 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&tex, GX_LINEAR, GX_LINEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) gx::efbPokeColor(x, y, rnd() | 0xFF000000u);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    if (blend) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    if (promise == Promise::Window) gx::setRasterCoordWindow(GX_TEXMAP0, 0.0f, 0.0f, 1.0f, 1.0f);
    if (promise == Promise::ClearOutside) gx::setRasterClearOutsideMaps(1u << GX_TEXMAP0);
    for (int i = 0; i < 400; ++i) {
        float x = static_cast<float>(rnd() % 200), y = static_cast<float>(rnd() % 200);
        gx::RasterVertex v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = vertex(x + static_cast<float>(rnd() % 6000) / 100.0f,
                          y + static_cast<float>(rnd() % 6000) / 100.0f, 0.5f, 0xFFFFFFFFu);
            v[k].invW = 0.2f + static_cast<float>(rnd() % 100) / 50.0f;
            for (int c = 0; c < 2; ++c)
                v[k].tex[0][c] = (static_cast<float>(rnd() % 500) / 100.0f - 2.0f) * v[k].invW;
            v[k].tex[0][2] = v[k].invW;
        }
        gx::rasterTriangle(v[0], v[1], v[2], 1, 1);
    }
    gx::clearRasterCoordWindow();
    gx::setRasterClearOutsideMaps(0);
    std::vector<uint32_t> frame;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) frame.push_back(gx::efbColor(x, y));
    gxtest::resetPass();
    OSSetArenaHi(hi);
    return frame;
}

TEST(Raster, PromisedMapsKeepThePixels) {
    for (Promise p : {Promise::Window, Promise::ClearOutside}) {
        SCOPED_TRACE(p == Promise::Window ? "window" : "clear outside");
        // The window needs the blend; the clear border holds without.
        const bool b = p == Promise::Window;
        for (bool wide : {true, false}) {
            SCOPED_TRACE(wide ? "eight lanes" : "four lanes");
            gx::setRasterWideLanes(wide);
            EXPECT_EQ(windowedFrame(p, false, b), windowedFrame(Promise::None, false, b));
            gx::setRasterThreads(4);
            EXPECT_EQ(windowedFrame(p, false, b), windowedFrame(Promise::None, false, b));
            gx::setRasterThreads(1);
        }
        gx::setRasterWideLanes(true);
        // Where the promise does not hold, what lies outside is left out.
        EXPECT_NE(windowedFrame(p, true, b), windowedFrame(Promise::None, true, b));
    }
}

}  // namespace

namespace {

// Flat triangles that write only depth (a depth clear, and odd shapes whose
// blocks are partly covered) over scattered depths and colours without
// alpha: with the compare always, against the same triangles where a
// compare that every pixel passes takes the general path.
std::vector<uint32_t> depthClearFrame(GXCompare func, int threads) {
    gxtest::resetPass();
    gx::setRasterThreads(threads);
    uint32_t seed = 99;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int y = 0; y < gx::efbHeight(); ++y)
        for (int x = 0; x < gx::efbWidth(); ++x) {
            gx::efbPokeColor(x, y, rnd() & 0x00FFFFFFu);
            gx::efbPokeDepth(x, y, rnd() & 0x7FFFFFu);
        }
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(0);
    GXSetZMode(1, func, 1);
    gxtest::quad(0, 0, 640, 480, 0.75f, 0xFFFFFFFFu);
    gxtest::quad(13.3f, 7.6f, 301.2f, 250.9f, 0.875f, 0xFFFFFFFFu);
    gx::rasterTriangle(gxtest::vertex(600.4f, 10.2f, 0.9f, 0),
                       gxtest::vertex(20.7f, 470.1f, 0.9f, 0),
                       gxtest::vertex(630.9f, 400.3f, 0.9f, 0), 1, 0);
    gx::rasterFinish();
    std::vector<uint32_t> frame = wholeFrame();
    gx::setRasterThreads(1);
    gxtest::resetPass();
    return frame;
}

TEST(Raster, FlatDepthWritesTakeTheSamePixelsAsTheGeneralPath) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const std::vector<uint32_t> fill = depthClearFrame(GX_ALWAYS, threads);
        EXPECT_EQ(fill, depthClearFrame(GX_GEQUAL, threads));
        // The later triangles lie behind the first, so every pixel passes
        // greater-or-equal; the frame shows them, and keeps what lies
        // below the first quad.
        const size_t row = static_cast<size_t>(gx::efbWidth()) * 2;
        EXPECT_EQ(fill[1], 0xBFFFFFu);
        EXPECT_EQ(fill[100 * row + 100 * 2 + 1], 0xDFFFFFu);
        EXPECT_EQ(fill[0] >> 24, 0xFFu) << "a written pixel's colour takes the frame's alpha";
        EXPECT_EQ(fill[500 * row + 1] & 0x800000u, 0u) << "below the quad nothing changes";
    }
}

}  // namespace
