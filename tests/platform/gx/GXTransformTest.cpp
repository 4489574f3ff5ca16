#include <gtest/gtest.h>

#include "GeometryCapture.h"

namespace {

void colouredTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float z = -0.5f) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    GXPosition3f32(x0, y0, z);
    GXColor4u8(255, 0, 0, 255);
    GXPosition3f32(x1, y1, z);
    GXColor4u8(0, 255, 0, 255);
    GXPosition3f32(x2, y2, z);
    GXColor4u8(0, 0, 255, 128);
    GXEnd();
}

}  // namespace

TEST(GXTransform, TrianglesReachTheRasteriserThroughMatricesAndViewport) {
    GeometryCapture cap;
    GeometryCapture::simpleSetup();
    // Model matrix: scale by 2 and move by (0.25, -0.25); the viewport's y
    // runs down, so eye y up lands on smaller window y.
    Mtx m = {{2, 0, 0, 0.25f}, {0, 2, 0, -0.25f}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(m, GX_PNMTX1);
    GXSetCurrentMtx(GX_PNMTX1);
    GXSetViewport(16, 8, 64, 32, 0, 1);
    colouredTriangle(0, 0, 0.25f, 0, 0, 0.25f);
    ASSERT_EQ(cap.tris().size(), 1u);
    const CapturedTriangle& t = cap.tris()[0];
    EXPECT_EQ(t.numColors, 1);
    EXPECT_EQ(t.numTexCoords, 0);
    const float ex[3][2] = {{56, 28}, {72, 28}, {56, 20}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(t.v[i].x, ex[i][0]) << i;
        EXPECT_FLOAT_EQ(t.v[i].y, ex[i][1]) << i;
        EXPECT_FLOAT_EQ(t.v[i].z, 0.5f);
        EXPECT_FLOAT_EQ(t.v[i].invW, 1.0f);
        EXPECT_FLOAT_EQ(t.v[i].eyeZ, -0.5f);
    }
    EXPECT_EQ(t.v[0].color[0][0], 255);
    EXPECT_EQ(t.v[1].color[0][1], 255);
    EXPECT_EQ(t.v[2].color[0][2], 255);
    EXPECT_EQ(t.v[2].color[0][3], 128);
    EXPECT_EQ(gx::countCalls("GXBegin"), 1);
}
