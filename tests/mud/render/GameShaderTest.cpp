/*
 * Builds shaders from made-up materials and checks the stages, blending and colours that come out,
 * then draws some of them and reads pixels back. A GameShader gets a shared material from
 * initialize; a changed alpha marks its build stale, and validateReally, hasAlpha or drawing makes
 * it again, so a test calls one of these before it reads pixelShader. The animation clock is
 * global, and the tests of scrolling and frames set it back to 0 first. Kinds that read frame
 * surfaces run under a fixture that starts the display with those surfaces asked for.
 */
#include "elem/mud/render/GameShader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elem/mud/render/Shadow.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/target/RenderTarget.h"
#include "mud/render/ShaderTestSupport.h"

using mud::GameShader;
using rancid::PixelShader;
using reswrite::GameShaderDesc;
using shadertest::Material;
using shadertest::solid;

namespace {

// Writes each stage as colour argument, operation, argument, a slash, then the same for alpha,
// with a space between stages. Argument numbers index the letters, so 3, 20, 3 and 3, 0, 4 come
// out as "T20T/T0F". An argument has to lie in 0 to 5.
std::string signature(const PixelShader& ps) {
    const char* letters = "?DCTFZ";
    std::string s;
    for (int i = 0; i < ps.stageCount; ++i) {
        const rancid::PixelShaderStage& t = ps.stages[i];
        if (i) s += ' ';
        s += letters[t.colorArg1];
        s += std::to_string(t.colorOp);
        s += letters[t.colorArg2];
        s += '/';
        s += letters[t.alphaArg1];
        s += std::to_string(t.alphaOp);
        s += letters[t.alphaArg2];
    }
    return s;
}

GameShaderDesc kindDesc(int kind, int textures, bool lit, int blend = 500) {
    GameShaderDesc d;
    d.kind = kind;
    d.textureCount = textures;
    d.flags = lit ? 0x10 : 0;
    d.blend = blend;
    return d;
}

// Every kind's stages, counts and blend as the material kinds describe
// them, on opaque materials.
TEST(GameShaderKinds, StageSetups) {
    // For a refused setup the last four columns are not read. Lighting adds a stage in some kinds,
    // as the closing C1D/C20C of kind 17 with three textures, and joins the first stage in others,
    // as in kind 0 with one texture, where T20T becomes T1D. Kind 19 is refused here but builds
    // under FrameSurfaceKinds, where the frame surfaces exist.
    const struct {
        int kind, textures;
        bool lit;
        int blendWord;
        bool valid;
        int textureCount, stageCount, blend;
        const char* stages;
    } cases[] = {
        {0, 1, false, 500, true, 1, 1, 0, "T20T/T0F"},
        {0, 1, true, 500, true, 1, 1, 0, "T1D/T0F"},
        {0, 0, true, 500, true, 0, 1, 0, "D2D/F20F"},
        {0, 0, false, 500, true, 0, 1, 0, "F20F/F20F"},
        {7, 1, false, 500, true, 1, 1, 0, "T20T/T0F"},
        {3, 2, true, 500, true, 2, 3, 0, "T20T/F20F T9C/F0C C1D/C20C"},
        {3, 1, true, 500, false, 0, 0, 0, ""},
        {24, 2, false, 500, true, 2, 2, 0, "T20T/F20F T9C/F20F"},
        {6, 4, true, 500, true, 4, 5, 0, "T20T/F20F C20C/T20T T11C/F20F T1C/F20F C1D/C20C"},
        {6, 2, false, 500, false, 0, 0, 0, ""},
        {8, 2, true, 500, true, 2, 2, 0, "T1D/T20T T15C/F20F"},
        {9, 4, false, 500, true, 4, 4, 0, "T20T/T20T T15C/F20F C20C/T20T T11C/F20F"},
        {10, 1, false, 500, true, 1, 1, 1, "T2F/F21F"},
        {10, 2, false, 500, true, 2, 2, 1, "T2F/F21F C3T/C0T"},
        {11, 1, false, 500, true, 1, 1, 1, "F21F/F21F"},
        {12, 1, false, 500, true, 1, 1, 4, "T20T/T0F"},
        {13, 2, true, 500, true, 2, 3, 0, "T20F/T20F T9C/T2C C1D/C0F"},
        {14, 2, false, 500, true, 2, 2, 0, "F20F/T0F T20T/C21C"},
        {20, 2, true, 500, true, 2, 2, 5, "F20F/T0F T1D/C21C"},
        {15, 3, true, 500, true, 3, 4, 0, "T20T/F20F T9C/F20F T9C/F20F C1D/C20C"},
        {17, 2, false, 500, true, 2, 2, 0, "T20T/F20F T1C/F20F"},
        {17, 3, true, 500, true, 3, 4, 0, "T20T/T20T T9C/F0C T1C/F20F C1D/C20C"},
        {23, 2, false, 500, true, 2, 2, 0, "T20T/F20F T2C/F20F"},
        {18, 1, false, 2, true, 1, 1, 2, "T20T/T20T"},
        {18, 1, false, 10, true, 1, 1, 2, "F17F/T20T"},
        {21, 2, false, 500, true, 2, 2, 0, "T20T/F20F T1C/F20F"},
        {22, 1, false, 500, true, 1, 1, 0, "T20T/T0F"},
        {19, 1, false, 500, false, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " textures " << c.textures);
        Material m(kindDesc(c.kind, c.textures, c.lit, c.blendWord));
        GameShader g;
        g.initialize(*m.resource(), nullptr);
        g.validateReally();
        ASSERT_EQ(g.valid != 0, c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(g.pixelShader.textureCount, c.textureCount);
        EXPECT_EQ(g.pixelShader.stageCount, c.stageCount);
        EXPECT_EQ(g.pixelShader.blendMode, c.blend);
        EXPECT_EQ(signature(g.pixelShader), c.stages);
        EXPECT_EQ(g.baseStageCount, c.stageCount);
    }
}

TEST(GameShaderKinds, DepthFlagsOfShadowsAndProjectors) {
    const struct {
        int kind;
        uint32_t depth;
    } cases[] = {{10, PixelShader::FLAG_DEPTH_LEQUAL}, {18, PixelShader::FLAG_DEPTH_EQUAL}};
    for (const auto& c : cases) {
        Material m(kindDesc(c.kind, 1, true, 1));
        GameShader g;
        g.initialize(*m.resource(), nullptr);
        g.validateReally();
        uint32_t f = g.pixelShader.flags;
        EXPECT_EQ(f & 0xF1u, c.depth) << c.kind;
        EXPECT_EQ(f & PixelShader::FLAG_LIT, 0u);
        EXPECT_EQ(f >> 24, 0x10u);
    }
    // Toon: the ramp slot takes the lit colour and clamps.
    Material toon(kindDesc(21, 2, false));
    GameShader g;
    g.initialize(*toon.resource(), nullptr);
    g.validateReally();
    EXPECT_EQ(g.pixelShader.stages[1].uvSource, rancid::UV_LIT_RAMP);
    EXPECT_EQ(g.pixelShader.stages[1].options, 0xC0000);
}

// The fades: the game's alpha and opacity blend, a texture with alpha
// blends, a blend word other than 500 counts as blended.
TEST(GameShaderFades, BlendAndAlphaTest) {
    // The blended column is what hasAlpha reports, which is not the same as having a blend mode: a
    // LOD alpha of 0.5 gives blend 4 but does not count as blended, whereas a game alpha of 0.5
    // gives both. Slot option 0x20000000 marks a texture with alpha.
    const struct {
        int blendWord;
        float gameAlpha, lodAlpha;
        uint32_t slotOptions;
        int alphaFunc;
        int blend;
        bool blended;
        int alphaTest;
    } cases[] = {
        {500, 0.5f, 1.0f, 0, 4, 4, true, 4},
        {500, 1.0f, 1.0f, 0, 4, 0, false, 0},
        {3, 1.0f, 1.0f, 0, 4, 5, true, 0},
        {500, 1.0f, 0.5f, 0, 4, 4, false, 0},
        {500, 1.0f, 1.0f, 0x20000000, 500, 4, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blendWord << " alpha " << c.gameAlpha);
        GameShaderDesc d = kindDesc(0, 1, false, c.blendWord);
        d.alphaFunc = c.alphaFunc;
        d.alphaRef = 0.5f;
        d.slots[0].options = c.slotOptions;
        Material m(d);
        GameShader g;
        g.initialize(*m.resource(), nullptr);
        g.setGameAlpha(c.gameAlpha);
        g.setLodAlpha(c.lodAlpha);
        // Has to come before the reads below, since it rebuilds the shader after the alphas were
        // set.
        EXPECT_EQ(g.hasAlpha(), c.blended);
        EXPECT_EQ(g.pixelShader.blendMode, c.blend);
        EXPECT_EQ(g.pixelShader.alphaFunc, c.alphaTest);
        EXPECT_FLOAT_EQ(g.pixelShader.materialColor.a, c.gameAlpha * c.lodAlpha);
        // Depth writes stop only for the blended cases with word 500, the first and the last; word
        // 3 keeps them though it is blended.
        EXPECT_EQ((g.pixelShader.flags & PixelShader::FLAG_DEPTH_UPDATE) != 0,
                  !(c.blended && c.blendWord == 500));
    }
}

// With its layer-alpha flag cleared (the eldest child's body), a material
// whose texture carries alpha stays opaque; its game alpha still fades it.
TEST(GameShaderFades, AClearedLayerFlagKeepsATexturesAlphaFromBlending) {
    GameShaderDesc d = kindDesc(0, 1, false, 500);
    d.slots[0].options = 0x20000000;
    Material m(d);
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    ASSERT_TRUE(g.hasAlpha());
    // Writing the field does not mark the build stale; uninitialize does, so the next hasAlpha
    // works the answer out afresh.
    g.layerAlphaBlends = 0;
    g.uninitialize();
    EXPECT_FALSE(g.hasAlpha());
    EXPECT_EQ(g.pixelShader.blendMode, rancid::BLEND_OPAQUE);
    g.setGameAlpha(0.5f);
    EXPECT_TRUE(g.hasAlpha());
}

TEST(GameShaderFades, ChangedAlphaRebuilds) {
    Material m(kindDesc(0, 1, false));
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    g.validateReally();
    // The alpha is 1 already, so the build stands; only a changed value costs a rebuild.
    g.setGameAlpha(1.0f);
    EXPECT_EQ(g.valid, 1);
    g.setGameAlpha(0.25f);
    EXPECT_EQ(g.valid, 0);
    g.validateReally();
    g.setLodAlpha(0.5f);
    EXPECT_EQ(g.valid, 0);
}

TEST(GameShaderClock, WrapsAndIgnoresBadSteps) {
    float start = mud::getTextureAnimClock();
    // The clock carries over from earlier tests, so the step is worked out from its present value
    // and lands on 86399. Adding 3 passes 86400 and leaves 2.
    mud::advanceTextureAnimClock(86400.0f - start - 1.0f);
    mud::advanceTextureAnimClock(3.0f);
    EXPECT_NEAR(mud::getTextureAnimClock(), 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(mud::g_textureAnimDelta, 3.0f);
    mud::advanceTextureAnimClock(NAN);
    mud::advanceTextureAnimClock(INFINITY);
    EXPECT_NEAR(mud::getTextureAnimClock(), 2.0f, 0.01f);
    // Wraps downwards too: 2 - 5 = -3, and -3 + 86400 = 86397.
    mud::advanceTextureAnimClock(-5.0f);
    EXPECT_NEAR(mud::getTextureAnimClock(), 86397.0f, 0.01f);
}

// Back to clock 0, so scrolls and frames are exact.
void resetClock() {
    // Stepping back by the clock's own value is exact in floats, so 0 can be compared for
    // equality. A failed assertion here ends just this helper, not the calling test.
    mud::advanceTextureAnimClock(-mud::getTextureAnimClock());
    ASSERT_EQ(mud::getTextureAnimClock(), 0.0f);
}

TEST(GameShaderClock, ScrollAndMatrices) {
    resetClock();
    mud::advanceTextureAnimClock(2.0f);
    GameShaderDesc d = kindDesc(0, 1, false);
    // At clock 2 a scroll of 0.25 a second gives 0.5 in U; V has an offset and no scroll, so it
    // stays at 0.125. Both land in row 3 of the matrix.
    d.slots[0].scrollU = 0.25f;
    d.slots[0].offsetV = 0.125f;
    Material m(d);
    EXPECT_FALSE(m.resource()->isAnimating());
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    // A scrolling slot makes the shared material animating.
    EXPECT_TRUE(m.resource()->isAnimating());
    g.validateReally();
    const bent::Mat4f* t = g.pixelShader.stages[0].matrix;
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->m[3][0], 0.5f);
    EXPECT_FLOAT_EQ(t->m[3][1], 0.125f);
    // Every initialize of an animating material rebuilds it.
    g.initialize(*m.resource(), nullptr);
    EXPECT_EQ(g.valid, 0);

    // An identity slot needs no matrix; matrix mode 2 takes the slot's own.
    GameShaderDesc plain = kindDesc(0, 1, false);
    Material still(plain);
    g.initialize(*still.resource(), nullptr);
    g.validateReally();
    EXPECT_EQ(g.pixelShader.stages[0].matrix, nullptr);
    plain.slots[0].matrixMode = 2;
    // Element 12 of the flat 16 is row 3, column 0.
    plain.slots[0].matrix[12] = 0.75f;
    Material given(plain);
    g.initialize(*given.resource(), nullptr);
    g.validateReally();
    ASSERT_NE(g.pixelShader.stages[0].matrix, nullptr);
    EXPECT_EQ(g.pixelShader.stages[0].matrix->m[3][0], 0.75f);
    resetClock();
}

// Kind 25 draws one stage while slot 1 is turned less than 0.01, two
// otherwise, and then builds the lightmap matrix without the rotation.
TEST(GameShaderKinds, AddLightmapRotation) {
    for (float rotation : {0.005f, 0.02f}) {
        GameShaderDesc d = kindDesc(25, 2, false);
        d.slots[1].rotation = rotation;
        d.slots[1].scale = 2.0f;
        Material m(d);
        GameShader g;
        g.initialize(*m.resource(), nullptr);
        g.validateReally();
        bool two = rotation > 0.01f;
        EXPECT_EQ(g.pixelShader.stageCount, two ? 2 : 1);
        EXPECT_EQ(g.pixelShader.textureCount, two ? 2 : 1);
        if (two) {
            const bent::Mat4f* t = g.pixelShader.stages[1].matrix;
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->m[0][0], 2.0f);
            // Any rotation left in the matrix would make this element nonzero, while the resource
            // still holds its rotation.
            EXPECT_EQ(t->m[0][1], 0.0f);
            EXPECT_EQ(m.resource()->getTexture(1).getRotation(), rotation);
        }
    }
}

TEST(GameShaderColors, WriteTheSharedResource) {
    GameShaderDesc d = kindDesc(0, 1, true);
    // 0x100 gives the material an ambient colour of its own.
    d.flags |= 0x100;
    d.ambient[0] = 0.25f;
    Material m(d);
    GameShader a, b;
    a.initialize(*m.resource(), nullptr);
    b.initialize(*m.resource(), nullptr);
    a.validateReally();
    EXPECT_EQ(a.pixelShader.ambientColor.r, 0.25f);
    // Returns the colour it replaces and updates both the shared resource and this shader's
    // finished build, so no validate is needed before the next read. b is built later and finds
    // the new colour in the resource.
    bent::Color3f old = a.setAmbientColor(bent::Color3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(old.r, 0.25f);
    EXPECT_EQ(a.pixelShader.ambientColor.r, 0.5f);
    b.validateReally();
    EXPECT_EQ(b.pixelShader.ambientColor.r, 0.5f);
    // Without separate ambient the diffuse colour stands in.
    m.resource()->setFlags(0x10);
    old = a.setDiffuseColor(bent::Color3f(0.75f, 0, 0));
    EXPECT_EQ(old.r, 1.0f);
    EXPECT_EQ(a.pixelShader.ambientColor.r, 0.75f);
}

// Probes: a quad drawn through materials with solid textures.
class GameShaderDraw : public testing::Test {
protected:
    void draw(GameShader& g) {
        rancidtest::VertexMesh mesh(rancidtest::quad(100, 100, 200, 200, -1, 255, 255, 255),
                                    rancidtest::quadIndices());
        rancid::RenderParams p = {rancid::RenderParams::IMMEDIATE, mesh.record()};
        g.renderPrimitive(p, false);
    }
    // The quad's centre is (150, 150) with y counted upwards; the frame buffer counts its 480 rows
    // from the top, so the centre is at row 480 - 150 = 330.
    uint32_t probe() const { return gx::efbColor(150, 330); }
    rancidtest::DrawFrame frame;
};

TEST_F(GameShaderDraw, ProbePixels) {
    // The bytes run alpha, blue, green, red from the top: 0xC8 in the lowest is red 200, and
    // 0xFFC83200 is blue 200, green 50.
    const uint32_t red = 0xFF0000C8u, blue = 0xFFC83200u;
    // Kind 3 shows slot 1 where its alpha is full and slot 0 where it is zero; kind 23 adds the
    // two, (200, 0, 0) + (0, 50, 200). Kind 3 with one texture is refused and draws nothing, which
    // leaves the cleared black.
    const struct {
        int kind, textures;
        uint32_t slot1Alpha;
        uint32_t pixel;
    } cases[] = {
        {0, 1, 0, rancidtest::rgb(200, 0, 0)},
        {3, 2, 0x00000000u, rancidtest::rgb(200, 0, 0)},
        {3, 2, 0xFF000000u, rancidtest::rgb(0, 50, 200)},
        {23, 2, 0xFF000000u, rancidtest::rgb(200, 50, 200)},
        {3, 1, 0, rancidtest::rgb(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // Wipes the quad of the case before, which the last case would otherwise show instead of
        // black.
        rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        GameShaderDesc d = kindDesc(c.kind, c.textures, false);
        d.flags = 0x20;
        std::vector<std::vector<reswrite::Picture>> frames = {{solid(red)}};
        if (c.textures > 1) frames.push_back({solid((blue & 0xFFFFFFu) | c.slot1Alpha)});
        Material m(d, frames);
        GameShader g;
        g.initialize(*m.resource(), nullptr);
        draw(g);
        EXPECT_EQ(probe(), c.pixel);
    }
}

// Frame rate 2 with ticks of 0.25 s: each frame shows for two ticks, and
// the surface's four frames wrap.
TEST_F(GameShaderDraw, AnimatedFramesOnTheirTicks) {
    resetClock();
    const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    std::vector<reswrite::Picture> frames;
    for (uint32_t c : colours) frames.push_back(solid(c));
    GameShaderDesc d = kindDesc(0, 1, false);
    d.flags = 0x20;
    d.slots[0].frameRate = 2.0f;
    Material m(d, {frames});
    GameShader g;
    // At 0.25 s a tick the frame is floor(clock * 2) mod 4: tick 5 is at 1.25 s and shows frame 2,
    // and tick 8 at 2 s is frame 0 again. Ten ticks thus cover the wrap, and 0.25 adds up without
    // rounding.
    for (int tick = 0; tick < 10; ++tick) {
        // Initializing on each tick marks the animating material's build stale, so the draw picks
        // the frame for the present clock.
        g.initialize(*m.resource(), nullptr);
        draw(g);
        EXPECT_EQ(probe(), colours[(tick / 2) % 4] | 0xFF000000u) << "tick " << tick;
        mud::advanceTextureAnimClock(0.25f);
    }
    resetClock();
}

// A fade drawn over white: the material's alpha blends it.
TEST_F(GameShaderDraw, FadeBlendsOverThePicture) {
    rancid::clearViewport(bent::Color4f::WHITE, rancid::CLEAR_ALL);
    GameShaderDesc d = kindDesc(0, 1, false);
    d.flags = 0x20;
    Material m(d, {{solid(0xFF000000u)}});
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    g.setGameAlpha(0.5f);
    draw(g);
    // Black at alpha 128/255 over white: half, to the blender's rounding.
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR((probe() >> (8 * ch)) & 0xFF, 127, 1);
}

// The kinds that read the back end's frame surfaces.
class FrameSurfaceKinds : public testing::Test {
protected:
    FrameSurfaceKinds() {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        rancid::DisplayOptions o;
        o.set(rancid::DisplayOptions::DISPLAY_NTSC);
        // Has to be set before initializeRancid, which takes the options; the water reads the
        // opaque surface and the video screen the video one.
        o.wantOpaqueSurface = o.wantVideoSurface = 1;
        rancid::initializeRancid(o, 1.0f);
    }
    ~FrameSurfaceKinds() override { rancid::uninitializeRancid(); }
};

// Real water: refraction and reflection of the opaque frame, with the wave
// blocks the water coordinates read.
TEST_F(FrameSurfaceKinds, WaterWaveBlocks) {
    GameShaderDesc d = kindDesc(19, 1, true);
    d.diffuse[0] = 0.25f;
    d.secondary[2] = 0.75f;
    d.ambient[0] = 0.5f;
    d.slots[0].offsetV = 0.4f;    // amplitude
    d.slots[0].scale = 2.0f;      // wavelength
    d.slots[0].rotation = 90.0f;  // direction, degrees
    d.slots[0].offsetU = 0.3f;    // phase
    Material m(d);
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    ASSERT_TRUE(g.hasAlpha());
    ASSERT_EQ(g.valid, 1);
    const PixelShader& ps = g.pixelShader;
    EXPECT_EQ(signature(ps), "T0D/F20F T0F/D0F C11D/F20F");
    EXPECT_EQ(ps.stages[0].surface, rancid::getOpaqueRenderedSurface());
    EXPECT_EQ(ps.stages[0].uvSource, rancid::UV_WATER_REFRACTION);
    EXPECT_EQ(ps.stages[1].uvSource, rancid::UV_WATER_REFLECTION);
    EXPECT_EQ(ps.stages[0].colorToTemp, 1);
    EXPECT_EQ(ps.stages[0].factor.r, 0.25f);
    EXPECT_EQ(ps.stages[1].factor.b, 0.75f);
    EXPECT_EQ(ps.flags & (PixelShader::FLAG_DEPTH_UPDATE | PixelShader::FLAG_LIT), 0u);
    // The wave number, 2 pi over the wavelength of 2, about 3.1416.
    const float k = 6.2831855f / 2.0f;
    // Row 1 holds half the amplitude, the amplitude and k; row 3 holds the direction as cosine and
    // sine, (0, 1) for 90 degrees, then the phase.
    const float refraction[16] = {0.5f, -0.5f, -0.6f,      0, 0.2f, 0.4f, k,    0,
                                  1,    -1,    1.0f / 255, 0, 0,    1,    0.3f, 1};
    const float reflection[16] = {0.75f, -0.35f, 0.5f,       0, 0.2f, 0.4f, k,    0,
                                  0.5f,  0.35f,  1.0f / 255, 0, 0,    1,    0.3f, 1};
    for (int i = 0; i < 16; ++i) {
        // The tolerance is needed because a quarter turn has no exact float value, so its cosine
        // comes out near 0 rather than at it.
        EXPECT_NEAR(g.textureMatrices[0].m[i / 4][i % 4], refraction[i], 1e-6f) << i;
        EXPECT_NEAR(g.textureMatrices[1].m[i / 4][i % 4], reflection[i], 1e-6f) << i;
    }
}

// The video screen shows the saved frame without writing it into the
// shared material.
TEST_F(FrameSurfaceKinds, VideoScreenKeepsTheSurfaceToItself) {
    Material m(kindDesc(16, 1, false));
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    g.validateReally();
    ASSERT_EQ(g.valid, 1);
    EXPECT_EQ(g.pixelShader.stages[0].surface, rancid::getVideoSurface());
    // The stage got the surface, while the shared material's slot stays empty for other shaders
    // that use it.
    EXPECT_EQ(m.resource()->getTexture(0).getReference(), nullptr);
    EXPECT_TRUE(m.resource()->isAnimating());
    const bent::Mat4f* t = g.pixelShader.stages[0].matrix;
    ASSERT_NE(t, nullptr);
    // V becomes -0.9 * v - 0.1, so 0 to 1 maps to -0.1 to -1.0: upside down and over nine tenths
    // of the height, while the scale of U stays 1.
    EXPECT_FLOAT_EQ(t->m[1][1], -0.9f);
    EXPECT_FLOAT_EQ(t->m[3][1], -0.1f);
    EXPECT_FLOAT_EQ(t->m[0][0], 1.0f);
}

}  // namespace
