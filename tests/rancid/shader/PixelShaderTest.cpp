/*
 * Checks how a PixelShader record turns into GX state and, through that, into pixels. The drawing
 * tests build a record, call setShader(), draw quads and read pixels back, while others compare
 * the state held in GXShadow or call helpers directly. The usual probe (150, 330) is the middle of
 * the quad from 100 to 200, because row 330 is height 150 on the 480-row frame. opaque() removes
 * alpha test, blending, depth test and culling, so that a test turns back on just what it
 * examines. setShader() must come before the draw, which uses the state loaded last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "elem/rancid/frame/GXShadow.h"
#include "rancid/DrawSupport.h"

using namespace rancid;
using namespace rancidtest;

namespace {

// Channel 0 is red and sits in the lowest byte of the packed colour.
int channel(uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); }

void expectNear(uint32_t got, const float want[3], int tolerance) {
    for (int i = 0; i < 3; ++i) {
        // Clamping here lets callers pass raw formulas: 64/255 + 200/255 exceeds 1 and is expected
        // as 255, and a negative difference is expected as 0.
        int w = static_cast<int>(std::lround(std::min(1.0f, std::max(0.0f, want[i])) * 255.0f));
        EXPECT_NEAR(channel(got, i), w, tolerance) << "channel " << i;
    }
}

void opaque(PixelShader& ps) {
    ps.alphaFunc = 0;
    ps.blendMode = BLEND_OPAQUE;
    // This replaces the record's default flags, so a test that needs more flags must add them
    // after the call, as the lit test does with |=.
    ps.flags = PixelShader::FLAG_DEPTH_ALWAYS | PixelShader::FLAG_NO_CULL;
}

void drawQuad(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, float z = -1.0f) {
    VertexMesh(quad(100, 100, 200, 200, z, r, g, b, a), quadIndices()).draw();
}

// The result of each operation for factor F (arg 1) and current = the
// vertex colour D (arg 2).
TEST(PixelShaderCombiner, EveryOperation) {
    DrawFrame frame;
    const float D[4] = {200 / 255.f, 100 / 255.f, 40 / 255.f, 160 / 255.f};
    // A factor becomes a byte by times 256, so 64 / 256 is byte 64, which the combiner reads as 64
    // / 255. Fb holds those values for the expected results.
    const bent::Color4f F(64 / 256.f, 128 / 256.f, 192 / 256.f, 96 / 256.f);
    const float Fb[4] = {64 / 255.f, 128 / 255.f, 192 / 255.f, 96 / 255.f};
    // Operations 9, 13 and 17 are left out; the table of results below keeps a 0 in their places
    // so that op can index it directly.
    const int ops[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21};
    for (int op : ops) {
        SCOPED_TRACE(testing::Message() << "op " << op);
        PixelShader ps;
        opaque(ps);
        ps.stageCount = 2;
        PixelShaderStage& s0 = ps.stages[0];
        s0.colorArg1 = s0.alphaArg1 = ARG_ZERO;
        s0.colorArg2 = s0.alphaArg2 = ARG_DIFFUSE;
        // Stage 0 just passes the vertex colour on, which makes ARG_CURRENT in stage 1 equal to D,
        // alpha included.
        s0.colorOp = s0.alphaOp = OP_SELECT_ARG2;
        PixelShaderStage& s1 = ps.stages[1];
        s1.colorArg1 = s1.alphaArg1 = ARG_FACTOR;
        s1.colorArg2 = s1.alphaArg2 = ARG_CURRENT;
        s1.colorOp = s1.alphaOp = static_cast<ShaderOp>(op);
        s1.factorEnabled = 1.0f;
        s1.factor = F;
        ps.setShader(false);
        drawQuad(200, 100, 40, 160);
        float want[3];
        for (int c = 0; c < 3; ++c) {
            // Blends and products by the factor's alpha read its alpha as
            // the factor colour too.
            bool alphaSel = op == 10 || op == 14 || op == 18;
            // ca and da are the same number because stage 0 copied the diffuse alpha into current.
            float a1 = alphaSel ? Fb[3] : Fb[c], a2 = D[c], da = D[3], fa = Fb[3], ca = D[3];
            float r[22] = {a1 * a2,
                           2 * a1 * a2,
                           a1 + a2,
                           a1 + (1 - a1) * a2,
                           4 * a1 * a2,
                           a1 + a2 - 0.5f,
                           2 * (a1 + a2 - 0.5f),
                           a1 - a2,
                           a2 + (a1 - a2) * da,
                           0,
                           a2 + (a1 - a2) * fa,
                           a2 + (a1 - a2) * ca,
                           a1 * da + a2,
                           0,
                           a1 * fa + a2,
                           a1 * ca + a2,
                           a1 * da,
                           0,
                           a1 * fa,
                           a1 * ca,
                           a1,
                           a2};
            want[c] = r[op];
        }
        // For op 0, red is 64/255 x 200/255, about 0.197, or byte 50. The tolerance of 2 leaves
        // room for rounding in the combiner.
        expectNear(gx::efbColor(150, 330), want, 2);
    }
}

TEST(PixelShaderCombiner, BlendModes) {
    const float dst[3] = {0.25f, 0.5f, 0.75f};
    const float src[3] = {200 / 255.f, 100 / 255.f, 40 / 255.f};
    const float a = 128 / 255.f;
    struct Case {
        ShaderBlendMode mode;
        float (*f)(float s, float d, float a);
    } cases[] = {
        {BLEND_OPAQUE, [](float s, float, float) { return s; }},
        {BLEND_MULTIPLY, [](float s, float d, float) { return s * d; }},
        {BLEND_MULTIPLY2X, [](float s, float d, float) { return 2 * s * d; }},
        {BLEND_ADD, [](float s, float d, float) { return s + d; }},
        {BLEND_ALPHA, [](float s, float d, float a) { return s * a + d * (1 - a); }},
        {BLEND_ADD_ALPHA, [](float s, float d, float a) { return s * a + d; }},
        {BLEND_PREMULTIPLIED, [](float s, float d, float a) { return s + d * (1 - a); }},
        {BLEND_DARKEN_ALPHA, [](float, float d, float a) { return d * a; }},
    };
    DrawFrame frame;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << k.mode);
        // Blending reads what the buffer already holds, so each mode starts from a fresh clear.
        // The colour matches dst and lands as bytes 64, 128 and 192.
        clearViewport(bent::Color4f(64 / 256.f, 128 / 256.f, 192 / 256.f, 1), CLEAR_ALL);
        PixelShader ps;
        opaque(ps);
        ps.blendMode = k.mode;
        oneStage(ps, ARG_DIFFUSE, OP_SELECT_ARG1, ARG_ZERO);
        ps.setShader(false);
        drawQuad(200, 100, 40, 128);
        float want[3];
        // With BLEND_ALPHA, red is 200/255 x 128/255 + 0.25 x 127/255, about 0.518, or byte 132.
        for (int c = 0; c < 3; ++c) want[c] = k.f(src[c], dst[c], a);
        expectNear(gx::efbColor(150, 330), want, 2);
    }
    PixelShader bad;
    bad.blendMode = static_cast<ShaderBlendMode>(7);
    // The death test runs the call in a child process, so the abort does not disturb the state of
    // this one.
    EXPECT_DEATH(bad.setAlphaBlendMode(), "This blend mode makes no sense");
}

TEST(PixelShaderAlphaTest, Thresholds) {
    struct Case {
        int func;
        float ref;
        uint8_t alpha;
        bool drawn;
    } cases[] = {
        {7, 0.1f, 25, true},
        {7, 0.1f, 24, false},  // the default: alpha >= 25
        {0, 0.1f, 0, true},
        {5, 0.1f, 25, false},
        {2, 0.5f, 126, true},
        {3, 0.1f, 25, true},
        {1, 0.0f, 255, false},
        {8, 0.9f, 0, true},
        {7, 2.0f, 254, false},  // a reference above 1
                                // is 255, not a
                                // wrapped byte
        {7, -1.0f, 0, true},    // below 0 is 0
        {9, 0.5f, 0, true},     // outside the table: no test
        {-3, 0.5f, 0, true},
    };
    DrawFrame frame;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "func " << k.func << " ref " << k.ref);
        clearViewport(bent::Color4f::BLACK, CLEAR_ALL);
        PixelShader ps;
        opaque(ps);
        ps.alphaFunc = k.func;
        ps.alphaRef = k.ref;
        oneStage(ps, ARG_DIFFUSE, OP_SELECT_ARG1, ARG_ZERO);
        ps.setShader(false);
        // Under opaque blending the quad's alpha decides nothing but the alpha test, so the pixel
        // ends up either white or still black from the clear.
        drawQuad(255, 255, 255, k.alpha);
        EXPECT_EQ(gx::efbColor(150, 330), k.drawn ? rgb(255, 255, 255) : rgb(0, 0, 0));
        // Depth compares before texturing only without an alpha test.
        GXCompare cmp;
        // An early depth compare would also write depth for pixels that the alpha test then
        // discards. When alphaCompareOf() reports a test, the compare location must therefore be
        // 0.
        EXPECT_EQ(GXShadow::sm_zCompLoc, alphaCompareOf(k.func, &cmp) ? 0 : 1);
    }
    PixelShader def;
    EXPECT_EQ(def.alphaFunc, 7);
    // No draw is needed: this call alone loads the reference, and the default one arrives as byte
    // 25, the boundary that the first two cases probe.
    def.setAlphaBlendMode();
    EXPECT_EQ(GXShadow::sm_alphaCompareRef0, 25);
}

TEST(PixelShaderFlags, DepthModes) {
    struct Case {
        uint32_t flags;
        float z;
        bool drawn;
    } cases[] = {
        {0x21, -60.0f, false}, {0x21, -40.0f, true}, {0x11, -60.0f, true},  {0x41, -60.0f, true},
        {0x41, -40.0f, false}, {0x81, -50.0f, true}, {0x81, -40.0f, false},
    };
    DrawFrame frame;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.flags << " z " << k.z);
        clearViewport(bent::Color4f::BLACK, CLEAR_ALL);
        PixelShader ps;
        opaque(ps);
        // The red quad goes down first with a depth test that passes over the cleared buffer,
        // leaving depth -50 for the green quad to be compared with.
        ps.flags = 0x21 | PixelShader::FLAG_NO_CULL;
        oneStage(ps, ARG_DIFFUSE, OP_SELECT_ARG1, ARG_ZERO);
        ps.setShader(false);
        drawQuad(255, 0, 0, 255, -50.0f);
        ps.flags = k.flags | PixelShader::FLAG_NO_CULL;
        ps.setShader(false);
        // A larger z is nearer to the viewer. Under 0x21 green at -40 covers red and at -60 is
        // hidden; 0x41 reverses that, 0x11 lets -60 through, and 0x81 accepts just the equal depth
        // -50.
        drawQuad(0, 255, 0, 255, k.z);
        EXPECT_EQ(gx::efbColor(150, 330), k.drawn ? rgb(0, 255, 0) : rgb(255, 0, 0));
    }
    // Without a depth bit the mode stays.
    PixelShader ps;
    // Loading the farther-passes mode first makes a silent return to the usual nearer-passes mode
    // visible in the check below.
    ps.flags = 0x41;
    ps.checkFlags();
    ps.flags = 0;
    ps.checkFlags();
    EXPECT_EQ(GXShadow::sm_zModeFunc, int32_t(GX_GEQUAL));
}

TEST(PixelShaderFlags, CullingKeepsContentFrontFaces) {
    struct Case {
        uint32_t cull;
        bool ccwDrawn, cwDrawn;
    } cases[] = {
        {PixelShader::FLAG_CULL_FRONT, true, false},
        {PixelShader::FLAG_NO_CULL, true, true},
        {0, false, true},
    };
    DrawFrame frame;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.cull);
        clearViewport(bent::Color4f::BLACK, CLEAR_ALL);
        PixelShader ps;
        opaque(ps);
        ps.flags = PixelShader::FLAG_DEPTH_ALWAYS | k.cull;
        oneStage(ps, ARG_DIFFUSE, OP_SELECT_ARG1, ARG_ZERO);
        ps.setShader(false);
        // Two quads with opposite winding stand side by side, so one clear and one setShader()
        // show both results. Swapping the last two indices of each triangle turns the second one
        // clockwise.
        VertexMesh(quad(100, 100, 200, 200, -1, 255, 255, 255), {0, 1, 2, 0, 2, 3}).draw();
        VertexMesh(quad(300, 100, 400, 200, -1, 255, 255, 255), {0, 2, 1, 0, 3, 2}).draw();
        EXPECT_EQ(gx::efbColor(150, 330) != rgb(0, 0, 0), k.ccwDrawn);
        EXPECT_EQ(gx::efbColor(350, 330) != rgb(0, 0, 0), k.cwDrawn);
    }
    // Masking with 0x30000 isolates the culling bits: a new record culls GX front faces, which
    // keeps the counter-clockwise ones.
    EXPECT_EQ(PixelShader().flags & 0x30000u, PixelShader::FLAG_CULL_FRONT);
}

// testActivation() has no context argument, so a test hands it the colour to return through this
// variable, set before setShader().
bent::Color4fa s_extra;
bent::Color4fa testActivation(int, Light**, const bent::Color4fa&, const bent::Color4fa&,
                              const bent::Color4fa&, bool) {
    GXShadow::setNumChans(1);
    GXShadow::setChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    GXShadow::setChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    // The vertex colour serves as ambient, the material register is white and the light mask is
    // empty, so the channel yields the vertex colour unchanged. What the pixel gains beyond that
    // comes from the returned colour.
    GXShadow::setChanCtrl(GX_COLOR0A0, true, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    return s_extra;
}

TEST(PixelShaderLit, EmissiveStageAddsWhatLightingCannot) {
    DrawFrame frame;
    setLightActivation({testActivation, nullptr});
    struct Case {
        bent::Color4fa extra;
        int stages;
        uint32_t pixel;
    } cases[] = {
        {bent::Color4fa(0.25f, 0.0f, 0.125f, 1.0f), 2, rgb(164, 100, 72)},
        {bent::Color4fa(0.0f, 0.0f, 0.0f, 1.0f), 1, rgb(100, 100, 40)},  // black: no stage
    };
    for (const Case& k : cases) {
        s_extra = k.extra;
        PixelShader ps;
        opaque(ps);
        ps.flags |= PixelShader::FLAG_LIT;
        oneStage(ps, ARG_DIFFUSE, OP_SELECT_ARG1, ARG_ZERO);
        ps.setShader(false);
        // Extra red 0.25 is byte 64 and blue 0.125 is byte 32, so a second stage lifts (100, 100,
        // 40) to (164, 100, 72). A black extra would add nothing and must not cost a stage.
        EXPECT_EQ(GXShadow::sm_tevStages, k.stages);
        drawQuad(100, 100, 40);
        EXPECT_EQ(gx::efbColor(150, 330), k.pixel);
    }
    // The activation outlives this test, so it is reset here to keep later tests from calling
    // testActivation().
    setLightActivation({nullptr, nullptr});
}

TEST(PixelShaderFactors, KonstantColoursAndTheTemporary) {
    DrawFrame frame;
    // Five factors, two of them equal: four konstant colours hold them all.
    const float f[5] = {16, 32, 48, 32, 64};
    PixelShader ps;
    opaque(ps);
    ps.stageCount = 5;
    for (int i = 0; i < 5; ++i) {
        PixelShaderStage& s = ps.stages[i];
        // The first stage has no earlier result to add to, so it selects its factor; the later
        // ones add theirs to the running sum.
        s.colorArg1 = s.alphaArg1 = i == 0 ? ARG_FACTOR : ARG_CURRENT;
        s.colorOp = s.alphaOp = i == 0 ? OP_SELECT_ARG1 : OP_ADD;
        s.colorArg2 = s.alphaArg2 = ARG_FACTOR;
        s.factorEnabled = 1.0f;
        s.factor = bent::Color4f(f[i] / 256.f, f[i] / 256.f, 0, 1);
    }
    ps.setShader(false);
    drawQuad(0, 0, 0);
    // 16 + 32 + 48 + 32 + 64 = 192 in red and green. A factor lost or overwritten by another would
    // change the sum.
    EXPECT_EQ(gx::efbColor(150, 330), rgb(192, 192, 0));

    // A stage writing the temporary makes later stages read it as diffuse;
    // the last stage always writes the result.
    PixelShader t;
    opaque(t);
    t.stageCount = 3;
    t.useMaterialColor = 1;
    t.materialColor = bent::Color4f(0, 64 / 256.f, 0, 1);
    PixelShaderStage* s = t.stages;
    s[0].colorArg1 = s[0].alphaArg1 = ARG_DIFFUSE;
    s[0].colorOp = s[0].alphaOp = OP_SELECT_ARG1;
    s[0].colorToTemp = 1;
    s[1].colorArg1 = s[1].alphaArg1 = ARG_FACTOR;  // the material colour
    s[1].colorOp = s[1].alphaOp = OP_SELECT_ARG1;
    s[2].colorArg1 = s[2].alphaArg1 = ARG_CURRENT;
    s[2].colorArg2 = s[2].alphaArg2 = ARG_DIFFUSE;
    s[2].colorOp = s[2].alphaOp = OP_ADD;
    s[2].colorToTemp = 1;
    t.setShader(false);
    drawQuad(100, 0, 40);
    // Stage 0 puts (100, 0, 40) in the temporary, stage 1 makes current (0, 64, 0), and stage 2
    // adds the two. Its colorToTemp is set as well, yet the sum must still reach the pixel.
    EXPECT_EQ(gx::efbColor(150, 330), rgb(100, 64, 40));
}

TEST(PixelShaderRecord, CountsAndFrames) {
    DrawFrame frame;
    PixelShader ps;
    ps.goodDefault();
    // The counts exceed what the record can hold on purpose: setShader() has to limit them before
    // they drive any loop over stages or textures.
    ps.stageCount = 40;
    ps.textureCount = 30;
    ps.lightCount = 99;
    ps.setShader(false);
    EXPECT_EQ(GXShadow::sm_tevStages, PixelShader::kMaxStages);
    EXPECT_EQ(GXShadow::sm_texGens, PixelShader::kMaxTextures);
    // Every stage up to the last in use loses a previous shader's order.
    EXPECT_EQ(GXShadow::sm_tevStage[8].order[0], int32_t(GX_TEXCOORD_NULL));

    // The fraction is dropped and the rest wraps into 0 to count - 1, also from below: 5.7 becomes
    // 5 and then 1, and -9 becomes -9 + 12 = 3.
    EXPECT_EQ(wrapTextureFrame(-1.0f, 4), 3);
    EXPECT_EQ(wrapTextureFrame(5.7f, 4), 1);
    EXPECT_EQ(wrapTextureFrame(-9.0f, 4), 3);
    // NaN and infinity have no integer value, and converting them would be undefined behaviour, so
    // they give frame 0. A count of 0 does too, since there is nothing to wrap by.
    EXPECT_EQ(wrapTextureFrame(NAN, 4), 0);
    EXPECT_EQ(wrapTextureFrame(INFINITY, 4), 0);
    EXPECT_EQ(wrapTextureFrame(2.0f, 0), 0);
}

TEST(PixelShaderGlow, MaterialAlphaByGlowIntensity) {
    struct Case {
        float glow;
        int alpha;
    } cases[] = {{0.25f, 64}, {4.0f, 255}, {-1.0f, 0}, {NAN, 0}};
    for (const Case& k : cases) {
        PixelShader ps;
        ps.goodDefault();
        ps.useMaterialColor = 1;
        ps.materialColor = bent::Color4f(1, 1, 1, 0.5f);
        ps.glowIntensity = k.glow;
        // The flag is global, so it is raised just around setShader() and does not leak into other
        // tests.
        rancid_internals::g_inGlow = true;
        ps.setShader(false);
        rancid_internals::g_inGlow = false;
        // The glow intensity replaces the material's own alpha, which would give 128: 0.25 x 256
        // is 64, 4 clamps to 255, and negative or NaN values become 0.
        EXPECT_EQ(GXShadow::sm_tevColor[GX_TEVREG0].color.a, k.alpha) << k.glow;
    }
}

}  // namespace
