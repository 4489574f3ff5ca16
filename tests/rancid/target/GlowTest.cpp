#include "elem/rancid/target/Glow.h"

#include <gtest/gtest.h>

#include <vector>

#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "rancid/DrawSupport.h"
#include "support/GoldenImage.h"

using namespace rancid;
using rancidtest::quad;
using rancidtest::quadIndices;
using rancidtest::VertexMesh;

namespace {

// The back end started with the glow surfaces, and a frame with a pixel
// projection (world x, y on pixel x, 480 - y).
class GlowFrame : public testing::Test {
protected:
    GlowFrame() {
        rancid_internals::clearPossibleDisplays();
        registerPossibleDisplays480p(true, false, false);
        DisplayOptions o;
        o.set(DisplayOptions::DISPLAY_NTSC);
        o.wantGlow = 1;
        initializeRancid(o, 1.0f);
        beginScene();
        setViewport(0, 0, 640, 480);
        firstClearViewport(bent::Color4f(0.1f, 0.1f, 0.2f, 1.0f), CLEAR_ALL);
        pixelProjection();
    }
    ~GlowFrame() override {
        endScene(false);
        uninitializeRancid();
    }
    static void pixelProjection() {
        setOrthoProjectionAndFrustum(0, 640, 0, 480, 0.5f, 100.0f);
        setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
        setWorldMatrix(bent::Mat4f::identity);
    }
    // A flat quad of the material colour; glow scales its alpha.
    static void drawFlat(const bent::Color4f& c, float glow) {
        PixelShader ps;
        rancidtest::oneStage(ps, ARG_FACTOR, OP_SELECT_ARG1, ARG_FACTOR);
        ps.useMaterialColor = 1;
        ps.materialColor = c;
        ps.glowIntensity = glow;
        ps.alphaFunc = 0;
        ps.blendMode = BLEND_OPAQUE;
        ps.flags = PixelShader::FLAG_DEPTH_ALWAYS | PixelShader::FLAG_NO_CULL;
        ps.setShader(true);
        VertexMesh(quad(280, 200, 360, 280, -1, 255, 255, 255), quadIndices()).draw();
    }
    static std::vector<uint32_t> picture() {
        std::vector<uint32_t> p;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) p.push_back(gx::efbColor(x, y) & 0xFFFFFFu);
        return p;
    }
};

TEST_F(GlowFrame, NothingGlowingChangesNothing) {
    drawFlat(bent::Color4f(0.9f, 0.8f, 0.2f, 1.0f), 0.0f);
    // The glow passes run in the 6-bit format: the picture keeps that
    // precision and nothing more changes.
    std::vector<uint32_t> before = picture();
    for (uint32_t& c : before) c = gx::efbQuantize(c, true) & 0xFFFFFFu;
    bent::Mat4f projection = rancid_internals::g_projectionMatrix;
    bent::Mat4f view = rancid_internals::g_viewMatrix;
    ASSERT_TRUE(beginGlow());
    EXPECT_TRUE(rancid_internals::g_inGlow);
    endGlow();
    EXPECT_FALSE(rancid_internals::g_inGlow);
    // Outside the corner the blur borrows nothing changes; the corner comes
    // back resampled, so only pixels at the quad's edges there move.
    std::vector<uint32_t> after = picture();
    int moved = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            size_t i = static_cast<size_t>(y * 640 + x);
            if (after[i] == before[i]) continue;
            bool cornerEdge = x < 320 && y < 240 && x >= 280 && y >= 200 && (x == 280 || y == 200);
            EXPECT_TRUE(cornerEdge) << x << ", " << y;
            ++moved;
        }
    EXPECT_LT(moved, 100);
    EXPECT_EQ(rancid_internals::g_projectionMatrix, projection);
    EXPECT_EQ(rancid_internals::g_viewMatrix, view);
    // The chain took this frame's level sizes.
    const unsigned sizes[kGlowLevels][2] = {{320, 240}, {160, 120}, {80, 60}, {40, 30}, {20, 15}};
    for (int i = 0; i < kGlowLevels; ++i) {
        EXPECT_EQ(getGlowSurface(i)->getWidth(), sizes[i][0]);
        EXPECT_EQ(getGlowSurface(i)->getHeight(), sizes[i][1]);
    }
    // Colour writes are back: a later draw shows.
    drawFlat(bent::Color4f(0, 1, 0, 1), 0.0f);
    EXPECT_EQ(gx::efbColor(320, 240), rancidtest::rgb(0, 255, 0));
}

TEST_F(GlowFrame, GlowAroundAGlowingQuad) {
    drawFlat(bent::Color4f(0.9f, 0.8f, 0.2f, 1.0f), 0.0f);
    const uint32_t background = gx::efbQuantize(gx::efbColor(250, 240), true) | 0xFF000000u;
    ASSERT_TRUE(beginGlow());
    drawFlat(bent::Color4f(0.9f, 0.8f, 0.2f, 1.0f), 1.0f);
    endGlow();
    // Beside the quad the picture is brighter than the background was.
    uint32_t beside = gx::efbColor(275, 240);
    EXPECT_GT(beside & 0xFF, background & 0xFF);
    EXPECT_GT((beside >> 8) & 0xFF, (background >> 8) & 0xFF);
    // Far away nothing changes.
    EXPECT_EQ(gx::efbColor(20, 20), background);
    EXPECT_TRUE(goldentest::matchesGolden("glow_quad", 0, 0, 640, 480));
}

// A frame smaller than the largest registered one: the glow surfaces take
// this frame's sizes, so the glow lies around the quad, the same on both
// sides.
TEST(Glow, SmallerFrameGlowsInPlace) {
    rancid_internals::clearPossibleDisplays();
    registerPossibleDisplays480p(true, false, false);
    DisplayOptions o;
    o.set(DisplayOptions::DISPLAY_NTSC);
    o.wantGlow = 1;
    ASSERT_TRUE(o.setBufferSize(576, 420));
    initializeRancid(o, 1.0f);
    beginScene();
    ASSERT_EQ(getRenderBufferSize().x, 576.0f);
    setViewport(0, 0, 576, 420);
    firstClearViewport(bent::Color4f(0.1f, 0.1f, 0.2f, 1.0f), CLEAR_ALL);
    setOrthoProjectionAndFrustum(0, 576, 0, 420, 0.5f, 100.0f);
    setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
    setWorldMatrix(bent::Mat4f::identity);
    PixelShader ps;
    rancidtest::oneStage(ps, ARG_FACTOR, OP_SELECT_ARG1, ARG_FACTOR);
    ps.useMaterialColor = 1;
    ps.materialColor = bent::Color4f(0.9f, 0.8f, 0.2f, 1.0f);
    ps.alphaFunc = 0;
    ps.flags = PixelShader::FLAG_DEPTH_ALWAYS | PixelShader::FLAG_NO_CULL;
    VertexMesh quadMesh(quad(240, 170, 320, 250, -1, 255, 255, 255), quadIndices());
    ps.glowIntensity = 0.0f;
    ps.setShader(true);
    quadMesh.draw();
    const uint32_t background = gx::efbColor(20, 20);
    ASSERT_TRUE(beginGlow());
    ps.glowIntensity = 1.0f;
    ps.setShader(true);
    quadMesh.draw();
    endGlow();
    EXPECT_EQ(getGlowSurface(0)->getWidth(), 288u);
    EXPECT_EQ(getGlowSurface(0)->getHeight(), 210u);
    // 24 pixels left and right of the quad and above and below it: the
    // chain leans a little to the right and down (its half-texel steps),
    // no more than a full frame's does.
    const uint32_t around[4] = {gx::efbColor(216, 210), gx::efbColor(343, 210),
                                gx::efbColor(280, 146), gx::efbColor(280, 273)};
    for (int ch = 0; ch < 2; ++ch) {
        int v[4];
        for (int i = 0; i < 4; ++i) v[i] = static_cast<int>((around[i] >> (8 * ch)) & 0xFF);
        for (int i = 0; i < 4; ++i)
            EXPECT_GT(v[i], static_cast<int>((background >> (8 * ch)) & 0xFF) + 8) << ch;
        EXPECT_NEAR(v[0], v[1], 12) << ch;
        EXPECT_NEAR(v[2], v[3], 12) << ch;
    }
    endScene(false);
    uninitializeRancid();
}

TEST(Glow, NoSurfacesNoGlow) {
    destroyGlowSurfaces();
    EXPECT_FALSE(beginGlow());
    EXPECT_FALSE(rancid_internals::g_inGlow);
}

}  // namespace
