/*
 * Checks how a shader stage's uvSource becomes a GX texture coordinate generator, and when
 * matrices are sent to GX again. The first test runs a table of cases through beginTexCoordGen and
 * setupTexCoordGen and reads the outcome from the GXShadow record. The others work out a ramp
 * matrix by hand and count calls in the GX log. The state involved is global, so the tests set
 * what they depend on first.
 */
#include <gtest/gtest.h>

#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "rancid/DrawSupport.h"

using namespace rancid;
using namespace rancid_internals;

namespace {

TEST(TexCoordGen, EverySourceGetsItsGenerator) {
    rancidtest::DrawFrame frame;
    const bent::Mat4f stageMatrix = bent::Mat4f::identity;
    struct Case {
        int source;
        bool matrix;
        GXTexGenType type;
        GXTexGenSrc src;
        bool usesSlotMatrix;
        int reflect;
    } cases[] = {
        {0, false, GX_TG_MTX2x4, GX_TG_TEX0, false, 0},
        {0, true, GX_TG_MTX2x4, GX_TG_TEX0, true, 0},
        {1, false, GX_TG_MTX2x4, GX_TG_TEX0, false, 0},
        {2, false, GX_TG_MTX2x4, GX_TG_TEX1, false, 0},
        {3, false, GX_TG_MTX2x4, GX_TG_NRM, true, 0},
        {4, false, GX_TG_MTX3x4, GX_TG_POS, true, 0},
        {5, false, GX_TG_MTX2x4, GX_TG_TEX1, false, 2},
        {6, false, GX_TG_MTX2x4, GX_TG_NRM, true, 0},
        {7, false, GX_TG_MTX2x4, GX_TG_POS, true, 0},
        {8, false, GX_TG_MTX2x4, GX_TG_TEX1, false, 1},
        {9, false, GX_TG_MTX2x4, GX_TG_TEX1, false, 3},  // no matrix: the identity, no fault
        {10, false, GX_TG_MTX2x4, GX_TG_TEX0, false, 3},
        {11, false, GX_TG_SRTG, GX_TG_COLOR0, false, 0},
        {12, false, GX_TG_MTX2x4, GX_TG_TEX0, false, 0},  // no surface: the plain generator
        {14, false, GX_TG_MTX2x4, GX_TG_NRM, true, 0},
        {15, false, GX_TG_MTX2x4, GX_TG_TEX0, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        PixelShader ps;
        PixelShaderStage& st = ps.stages[2];
        st.uvSource = static_cast<TextureUVSource>(k.source);
        st.matrix = k.matrix ? &stageMatrix : nullptr;
        // Cleared for each case: the 2 that source 5 leaves here would otherwise still stand for
        // source 6, which expects 0.
        g_calcReflectionVector = 0;
        beginTexCoordGen(3);
        setupTexCoordGen(2, st);
        const GXShadow::TexGen& g = GXShadow::sm_texGen[2];
        EXPECT_EQ(g.func, int32_t(k.type));
        EXPECT_EQ(g.src, int32_t(k.src));
        // GX numbers its texture matrices in steps of three, so slot 2 has GX_TEXMTX0 + 2 * 3.
        EXPECT_EQ(g.mtx, int32_t(k.usesSlotMatrix ? GX_TEXMTX0 + 6 : GX_IDENTITY));
        EXPECT_EQ(g_calcReflectionVector, k.reflect);
    }
    g_calcReflectionVector = 0;
}

TEST(TexCoordGen, ToonRampOverTexelCentres) {
    // 32 x 16 texels: n.H = 0 gives s = 1/64, n.L = -1 gives t = 1/16.
    bent::Mat4f r = rampMatrix(bent::Vec3f(0, 0, 1), bent::Vec3f(0, 0, 1), 32, 16);
    bent::Vec3f n(1, 0, 0);  // perpendicular to H and L
    // A row vector times the matrix, with the translation in row 3: for this normal s is m[0][0] +
    // m[3][0], half a texel of 32.
    float s = n.x * r.m[0][0] + n.y * r.m[1][0] + n.z * r.m[2][0] + r.m[3][0];
    EXPECT_FLOAT_EQ(s, 1.0f / 64.0f);
    bent::Vec3f down(0, 0, -1);
    float t = down.z * r.m[2][1] + r.m[3][1];
    EXPECT_FLOAT_EQ(t, 1.0f / 16.0f);
}

TEST(TexCoordGen, UnchangedMatricesAreNotLoadedAgain) {
    rancidtest::DrawFrame frame;
    invalidatePosNrmMtx();
    setVertexOffsetScale(bent::Vec4f(1, 2, 3, 1));
    updateAnythingThatUsesLocalVertexOffset();
    // The first update did the load that the invalidation made due, so the log now counts the
    // repeat alone.
    gx::clearCallLog();
    updateAnythingThatUsesLocalVertexOffset();
    EXPECT_EQ(gx::countCalls("GXLoadPosMtxImm"), 0);
    // A singular world keeps the normal matrix it had.
    bent::Mat4f flat = bent::Mat4f::identity;
    // A zero z scale makes the determinant zero: there is no inverse to build a normal matrix
    // from, but the position matrix has still changed.
    flat.m[2][2] = 0.0f;
    setWorldMatrix(flat);
    updateAnythingThatUsesLocalVertexOffset();
    EXPECT_EQ(gx::countCalls("GXLoadPosMtxImm"), 1);
    EXPECT_EQ(gx::countCalls("GXLoadNrmMtxImm"), 0);
    setWorldMatrix(bent::Mat4f::identity);
}

}  // namespace
