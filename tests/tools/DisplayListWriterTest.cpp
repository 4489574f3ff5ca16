/*
 * Draws a strip and a quad twice, once through immediate GX calls and once as a list built by
 * DisplayListWriter, and compares the triangles that come out. A triangle sink gathers them in one
 * shared list, which is copied after the first pass and cleared before the second. setup() runs
 * ahead of both passes, so they start from the same geometry state.
 */
#include "reswrite/DisplayListWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXGeometry.h"
#include "platform/gx/GXInternal.h"

namespace {

struct Tri {
    gx::RasterVertex v[3];
    int numColors, numTexCoords;
};

// The sink gets no context argument, so it reaches the list through this static. The list keeps
// its triangles until a test clears it.
std::vector<Tri>& captured() {
    static std::vector<Tri> s;
    return s;
}

void sink(const gx::RasterVertex& a, const gx::RasterVertex& b, const gx::RasterVertex& c,
          int numColors, int numTexCoords) {
    captured().push_back({{a, b, c}, numColors, numTexCoords});
}

// What the rasteriser reads of a vertex.
bool same(const gx::RasterVertex& a, const gx::RasterVertex& b, int nc, int nt) {
    // The comparison is exact because both passes feed in the same numbers. Only the first nc
    // colours and nt texture coordinates count, whatever the other slots hold.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.invW == b.invW && a.eyeZ == b.eyeZ &&
           std::memcmp(a.color, b.color, 4 * nc) == 0 &&
           std::memcmp(a.tex, b.tex, sizeof(float) * 3 * nt) == 0;
}

// Big-endian arrays: s16 positions with 4 fraction bits, RGB565 colours.
const uint8_t kPositions[4][6] = {
    {0x00, 0x40, 0x00, 0xA0, 0xFF, 0xF8},  // (4, 10, -0.5)
    {0x00, 0x40, 0x00, 0x40, 0xFF, 0xF8},  // (4, 4)
    {0x00, 0xA0, 0x00, 0xA0, 0xFF, 0xF8},  // (10, 10)
    {0x00, 0xA0, 0x00, 0x40, 0xFF, 0xF8},  // (10, 4)
};
const uint8_t kColors[2][2] = {{0xF8, 0x00}, {0x07, 0xE0}};

void setup() {
    gx::initGeometryState();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // With 4 fraction bits a stored value is divided by 16: 0x00A0 is 160 and gives 10, 0xFFF8 is
    // -8 and gives -0.5.
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetArray(GX_VA_POS, kPositions, 6);
    GXSetArray(GX_VA_CLR0, kColors, 2);
    // Maps x 0 to 64 onto -1 to 1 and y 0 to 64 onto 1 to -1, which matches the 64 x 64 viewport
    // with y running down.
    const float proj[7] = {GX_ORTHOGRAPHIC, 2.0f / 64, -1.0f, -2.0f / 64, 1.0f, -1.0f, -1.0f};
    GXSetProjectionv(proj);
    GXSetViewport(0, 0, 64, 64, 0, 1);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    // The vertex colour is the material and the light's clamped diffuse term scales it, so a
    // normal written wrongly shows up as a different colour.
    GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXLightObj l;
    GXInitLightPos(&l, 0, 0, 100);
    GXInitLightColor(&l, {128, 128, 128, 255});
    GXLoadLightObjImm(&l, GX_LIGHT0);
    GXSetNumTexGens(1);
}

}  // namespace

TEST(DisplayListWriter, ListDrawsTheSameTrianglesAsImmediateMode) {
    gx::setTriangleSink(sink);
    const int8_t normals[4][3] = {{0, 0, 64}, {0, 45, 45}, {45, 0, 45}, {0, 0, 64}};
    const uint8_t colors[4] = {0, 1, 1, 0};

    setup();
    captured().clear();
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT5, 4);
    for (int i = 0; i < 4; ++i) {
        GXPosition1x16(static_cast<uint16_t>(i));
        GXNormal3s8(normals[i][0], normals[i][1], normals[i][2]);
        GXColor1x8(colors[i]);
        GXTexCoord2f32(0.25f * i, 1.0f - 0.25f * i);
    }
    GXEnd();
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    // A strip zigzags between its two sides but a quad is walked round its edge, hence 3 before 2.
    for (int i : {0, 1, 3, 2}) {
        GXPosition1x16(static_cast<uint16_t>(i));
        GXNormal3s8(0, 0, 64);
        GXColor1x8(1);
        GXTexCoord2f32(0.5f, 0.5f);
    }
    GXEnd();
    std::vector<Tri> immediate = captured();
    // Two triangles from the strip of four vertices and two from the quad.
    ASSERT_EQ(immediate.size(), 4u);

    reswrite::DisplayListWriter w;
    w.begin(GX_TRIANGLESTRIP, GX_VTXFMT5, 4);
    // The bytes must follow the order and sizes set up for the vertex: position index, normal,
    // colour index, texture coordinates. A field left out would shift the reading of everything
    // after it.
    for (int i = 0; i < 4; ++i) {
        w.u16(static_cast<uint16_t>(i));
        for (int k = 0; k < 3; ++k) w.s8(normals[i][k]);
        w.u8(colors[i]);
        w.f32(0.25f * i);
        w.f32(1.0f - 0.25f * i);
    }
    // A vertex takes 2 + 3 + 1 + 8 = 14 bytes. The command and the vertex count before them are
    // not included.
    EXPECT_EQ(w.primitiveBytes(), 4u * 14);
    w.invalidateVtxCache();
    w.begin(GX_QUADS, GX_VTXFMT5, 4);
    for (int i : {0, 1, 3, 2}) {
        w.u16(static_cast<uint16_t>(i));
        w.s8(0), w.s8(0), w.s8(64);
        w.u8(1);
        w.f32(0.5f), w.f32(0.5f);
    }
    // GXCallDisplayList wants a length that is a multiple of 32 bytes.
    w.pad();
    ASSERT_EQ(w.bytes().size() % 32, 0u);
    // One NOP, the command, the count, then the first vertex's index at 4.
    EXPECT_EQ(w.bytes()[0], 0);
    EXPECT_EQ(w.bytes()[1], GX_TRIANGLESTRIP | GX_VTXFMT5);
    EXPECT_EQ(w.bytes()[2], 0);
    EXPECT_EQ(w.bytes()[3], 4);
    EXPECT_EQ(w.bytes()[5], 0);

    setup();
    captured().clear();
    GXCallDisplayList(w.bytes().data(), static_cast<uint32_t>(w.bytes().size()));
    ASSERT_EQ(captured().size(), immediate.size());
    for (size_t t = 0; t < immediate.size(); ++t) {
        EXPECT_EQ(captured()[t].numColors, 1);
        EXPECT_EQ(captured()[t].numTexCoords, 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(same(captured()[t].v[k], immediate[t].v[k], 1, 1)) << t << " " << k;
    }
    // The lit strip is not flat: the normals matter.
    EXPECT_NE(immediate[0].v[0].color[0][0], immediate[0].v[1].color[0][0]);
    // Without this, triangles drawn by later tests would still be gathered here.
    gx::setTriangleSink(nullptr);
}
