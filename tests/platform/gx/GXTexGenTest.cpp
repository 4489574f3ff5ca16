/*
 * Draws one point with eight generated texture coordinates and checks the s, t and q that reach
 * the captured vertex. The vertex supplies a matrix index, position, normal triple, colour and two
 * input coordinates, and matrices loaded beforehand transform them. A row of the table holds a
 * generator and its expected result, and its position in the table is also the number of the
 * coordinate it drives.
 */
#include <gtest/gtest.h>

#include "GeometryCapture.h"

TEST(GXTexGen, EveryKindFromEverySourceWithNormaliseAndPostMatrices) {
    GeometryCapture cap;
    GXClearVtxDesc();
    // Makes the vertex carry its own matrix index for coordinate 1, sent ahead of the position.
    GXSetVtxDesc(GX_VA_TEX1MTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    // NBT means three vectors per vertex, hence the three GXNormal3f32 calls in the draw.
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_NBT, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    // Eight fraction bits: 0x0180 is 384 / 256 = 1.5 and -0x0200 is -512 / 256 = -2.
    GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX1, GX_TEX_ST, GX_S16, 8);
    // The depth row is 0 * z - 0.5, so the vertex's eye z of 7 has no effect on its depth.
    const float proj[7] = {GX_ORTHOGRAPHIC, 1.0f / 1024, 0, 1.0f / 1024, 0, 0, -0.5f};
    GXSetProjectionv(proj);
    GXSetClipMode(GX_CLIP_DISABLE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    // Unlit with the vertex colour as material, so the SRTG row sees the 51 and 204 sent with the
    // vertex.
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);

    Mtx scale = {{2, 0, 0, 0.5f}, {0, 4, 0, -1}, {0, 0, 1, 0}};
    Mtx proj3 = {{1, 0, 0, 1}, {0, 2, 0, 0}, {0, 0, 0, 4}};
    Mtx post = {{0.5f, 0, 0, 0.25f}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}};
    Mtx perVertex = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(scale, GX_TEXMTX0, GX_MTX2x4);
    GXLoadTexMtxImm(proj3, GX_TEXMTX1, GX_MTX3x4);
    GXLoadTexMtxImm(post, GX_PTTEXMTX3, GX_MTX3x4);
    GXLoadTexMtxImm(perVertex, GX_TEXMTX9, GX_MTX2x4);

    struct Gen {
        GXTexGenType func;
        GXTexGenSrc src;
        uint32_t mtx;
        uint8_t normalize;
        uint32_t postMtx;
        // s, t and q before any division by q: the position row expects (4, 10, 4), not (1, 2.5,
        // 1).
        float expect[3];
    } gens[] = {
        // 2x4 from an input coordinate: (2 * 0.25 + 0.5, 4 * 0.5 - 1, 1).
        {GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, 0, GX_PTIDENTITY, {1.0f, 1.0f, 1.0f}},
        // The vertex's own texture matrix index for coordinate 1 wins over
        // the gen's: TEX1 (1.5, -2) swapped.
        {GX_TG_MTX2x4, GX_TG_TEX1, GX_TEXMTX0, 0, GX_PTIDENTITY, {-2.0f, 1.5f, 1.0f}},
        // 3x4 from the position keeps q: (3 + 1, 2 * 5, 4).
        {GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX1, 0, GX_PTIDENTITY, {4.0f, 10.0f, 4.0f}},
        // The raw normal (0, 3, 4), normalised.
        {GX_TG_MTX3x4, GX_TG_NRM, GX_IDENTITY, 1, GX_PTIDENTITY, {0.0f, 0.6f, 0.8f}},
        // Binormal and tangent of the normal triple.
        {GX_TG_MTX3x4, GX_TG_BINRM, GX_IDENTITY, 0, GX_PTIDENTITY, {1.0f, 0.0f, 0.0f}},
        {GX_TG_MTX3x4, GX_TG_TANGENT, GX_IDENTITY, 0, GX_PTIDENTITY, {0.0f, -1.0f, 0.5f}},
        // SRTG: red and green of the lit colour 0.
        {GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY, 0, GX_PTIDENTITY, {51 / 255.0f, 204 / 255.0f, 1}},
        // Post-transform after the first matrix: 0.5 * (1, 1, 1) + (0.25, 0, 0).
        {GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, 0, GX_PTTEXMTX3, {0.75f, 0.5f, 1.0f}},
    };
    GXSetNumTexGens(8);
    // Row 1 has to stay on coordinate 1, the one with the per-vertex index. Through GX_TEXMTX0 its
    // input (1.5, -2) would give (3.5, -9) instead of the swapped pair.
    for (int i = 0; i < 8; ++i) {
        const Gen& g = gens[i];
        GXSetTexCoordGen2(static_cast<GXTexCoordID>(i), g.func, g.src, g.mtx, g.normalize,
                          g.postMtx);
    }
    GXBegin(GX_POINTS, GX_VTXFMT2, 1);
    GXMatrixIndex1u8(GX_TEXMTX9);
    GXPosition3f32(3, 5, 7);
    GXNormal3f32(0, 3, 4);
    GXNormal3f32(1, 0, 0);
    GXNormal3f32(0, -1, 0.5f);
    GXColor4u8(51, 204, 7, 255);
    GXTexCoord2f32(0.25f, 0.5f);
    GXTexCoord2s16(0x0180, -0x0200);
    GXEnd();
    // The point arrives as two triangles; the checks below read the first.
    ASSERT_EQ(cap.tris().size(), 2u);
    EXPECT_EQ(cap.tris()[0].numTexCoords, 8);
    const gx::RasterVertex& v = cap.tris()[0].v[0];
    // Compares with a small float tolerance, since values such as 0.6 and 51 / 255 have no exact
    // binary form.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v.tex[i][k], gens[i].expect[k]) << i << k;
}
