#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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

namespace {

// The console's perspective: eye -near -> clip z/w -1, -far -> 0.
void perspective(float n, float f, float sx = 1.0f, float sy = 1.0f) {
    Mtx44 p = {{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, -n / (f - n), -f * n / (f - n)}, {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
}

}  // namespace

TEST(GXTransform, PerspectiveDepthMapsNearAndFarOntoTheViewportDepthRange) {
    GeometryCapture cap;
    GeometryCapture::simpleSetup(100, 100);
    perspective(1.0f, 101.0f);
    struct Case {
        float vpNear, vpFar, eyeZ, depth;
    } cases[] = {
        {0, 1, -1, 0},
        {0, 1, -101, 1},
        // z/w = (-n/(f-n) z - f n/(f-n)) / -z: at -2, (2/100 - 101/100) / 2.
        {0, 1, -2, 1.0f - 0.99f / 2},
        {0.25f, 0.75f, -1, 0.25f},
        {0.25f, 0.75f, -101, 0.75f},
    };
    for (const Case& c : cases) {
        cap.tris().clear();
        GXSetViewport(0, 0, 100, 100, c.vpNear, c.vpFar);
        // A small front-facing triangle at the given depth, centred.
        float z = c.eyeZ, d = 0.01f * -z;
        colouredTriangle(0, 0, d, -d, -d, -d, z);
        ASSERT_EQ(cap.tris().size(), 1u) << c.eyeZ;
        const gx::RasterVertex& v = cap.tris()[0].v[0];
        EXPECT_NEAR(v.z, c.depth, 1e-6f) << c.eyeZ;
        EXPECT_FLOAT_EQ(v.invW, -1.0f / c.eyeZ);
        EXPECT_EQ(v.eyeZ, c.eyeZ);
        EXPECT_EQ(v.x, 50.0f);
        EXPECT_EQ(v.y, 50.0f);
        // Eye y up is window y down: the other two vertices sit below.
        EXPECT_FLOAT_EQ(cap.tris()[0].v[1].y, 50.5f);
    }
}

TEST(GXTransform, NearAndFarPlanesClipWithInterpolatedAttributes) {
    GeometryCapture cap;
    GeometryCapture::simpleSetup(100, 100);
    perspective(1.0f, 10.0f);
    // Edge from eye z -0.5 (in front of near) to -2, and one vertex at -2:
    // the near plane cuts the triangle into a quad.
    auto draw = [](float zA, float zB) {
        GeometryCapture::tris().clear();
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        GXPosition3f32(0, 0.1f, zA);
        GXColor4u8(0, 0, 0, 0);
        GXPosition3f32(0.1f, -0.1f, zB);
        GXColor4u8(200, 100, 40, 255);
        GXPosition3f32(-0.1f, -0.1f, zB);
        GXColor4u8(200, 100, 40, 255);
        GXEnd();
    };
    draw(-0.5f, -2.0f);
    ASSERT_EQ(cap.tris().size(), 2u);
    int onNear = 0;
    for (const CapturedTriangle& t : cap.tris())
        for (const gx::RasterVertex& v : t.v) {
            EXPECT_GE(v.z, -1e-6f);
            if (std::fabs(v.z) < 1e-6f) {
                ++onNear;
                // Eye z -1 is a third of the way from -0.5 to -2.
                EXPECT_FLOAT_EQ(v.eyeZ, -1.0f);
                EXPECT_EQ(v.color[0][0], 67);
                EXPECT_EQ(v.color[0][3], 85);
            }
        }
    EXPECT_EQ(onNear, 3);  // two cut points, one shared by both triangles
    // Beyond far: the same, with the far vertex cut at depth 1.
    draw(-20.0f, -5.0f);
    ASSERT_EQ(cap.tris().size(), 2u);
    for (const CapturedTriangle& t : cap.tris())
        for (const gx::RasterVertex& v : t.v) EXPECT_LE(v.z, 1.0f + 1e-6f);
    // Wholly in front of near: nothing; with clipping off, depth is left
    // outside 0..1 for the rasteriser.
    draw(-0.5f, -0.6f);
    EXPECT_TRUE(cap.tris().empty());
    GXSetClipMode(GX_CLIP_DISABLE);
    draw(-0.5f, -0.6f);
    ASSERT_EQ(cap.tris().size(), 1u);
    EXPECT_LT(cap.tris()[0].v[0].z, 0.0f);
}

// Neighbouring triangles cut by the near plane along the edge they share
// run that edge in opposite directions; both get the very same cut point,
// so the rasteriser leaves no pixel between them (a floor seen from just
// above, running under the camera).
TEST(GXTransform, TrianglesSharingAnEdgeThroughTheNearPlaneGetOneCutPoint) {
    GeometryCapture cap;
    GeometryCapture::simpleSetup(640, 480);
    perspective(0.25f, 100.0f, 1.3f, 1.7f);
    // A floor quad 0.13 below the eye, from behind it to ahead, split
    // along the diagonal from A to C.
    const float a[3] = {-0.31f, -0.13f, 0.37f}, b[3] = {0.35f, -0.13f, 0.11f},
                c[3] = {0.53f, -0.13f, -4.3f}, d[3] = {-0.61f, -0.13f, -3.1f};
    int cut = 0;
    std::vector<gx::RasterVertex> first, second;
    for (int k = 0; k < 2; ++k) {
        GeometryCapture::tris().clear();
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
        for (const float* v :
             k == 0 ? std::vector<const float*>{a, b, c} : std::vector<const float*>{c, d, a}) {
            GXPosition3f32(v[0], v[1], v[2]);
            GXColor4u8(255, 255, 255, 255);
        }
        GXEnd();
        for (const CapturedTriangle& t : cap.tris())
            for (const gx::RasterVertex& v : t.v)
                if (std::fabs(v.z) < 1e-6f) (k == 0 ? first : second).push_back(v);
        cut += int(cap.tris().size());
    }
    ASSERT_GT(cut, 2) << "both are cut";
    int shared = 0;
    for (const gx::RasterVertex& p : first)
        for (const gx::RasterVertex& q : second) shared += p.x == q.x && p.y == q.y;
    EXPECT_GE(shared, 1) << "the cut on the diagonal is one point for both";
}

TEST(GXTransform, HugeTrianglesAreClippedToTheGuardBandAlongTheirOwnEdges) {
    GeometryCapture cap;
    GeometryCapture::simpleSetup(100, 100);
    GXSetViewport(0, 0, 100, 100, 0, 1);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    const float p[3][2] = {{-1000, 1000}, {3000, 1000}, {-1000, -1000}};
    for (const auto& q : p) {
        GXPosition3f32(q[0], q[1], -0.5f);
        GXColor4u8(255, 255, 255, 255);
    }
    GXEnd();
    ASSERT_FALSE(cap.tris().empty());
    for (const CapturedTriangle& t : cap.tris())
        for (const gx::RasterVertex& v : t.v) {
            // Inside the guard band, and on or inside the original triangle:
            // window x from the left edge and y from the top edge, and the
            // hypotenuse x + 2y <= 3000 in clip units.
            EXPECT_GE(v.x, 50 - 50 * gx::kGuardBand - 1e-3f);
            EXPECT_LE(v.x, 50 + 50 * gx::kGuardBand + 1e-3f);
            EXPECT_GE(v.y, 50 - 50 * gx::kGuardBand - 1e-3f);
            EXPECT_LE(v.y, 50 + 50 * gx::kGuardBand + 1e-3f);
            float cx = (v.x - 50) / 50, cy = (50 - v.y) / 50;
            EXPECT_LE(cx + 2 * cy, 1000.0f + 1e-3f);
        }
    // The screen is wholly inside it: the clipped triangles cover the whole
    // guard band square, whose area is (2 * 50 * kGuardBand)^2.
    float area = 0;
    for (const CapturedTriangle& t : cap.tris()) {
        const gx::RasterVertex* v = t.v;
        area +=
            0.5f * ((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y));
    }
    EXPECT_NEAR(area, 4 * 2500 * gx::kGuardBand * gx::kGuardBand, 1.0f);
}

TEST(GXTransform, CullModesDropTheirWinding) {
    GeometryCapture cap;
    GeometryCapture::pixelSetup();
    struct Case {
        GXCullMode mode;
        bool drawsClockwise, drawsCounter;
    } cases[] = {
        {GX_CULL_NONE, true, true},
        {GX_CULL_BACK, true, false},
        {GX_CULL_FRONT, false, true},
        {GX_CULL_ALL, false, false},
    };
    for (const Case& c : cases) {
        GXSetCullMode(c.mode);
        cap.tris().clear();
        colouredTriangle(0, 0, 10, 0, 0, 10);  // clockwise with y down
        EXPECT_EQ(cap.tris().size(), c.drawsClockwise ? 1u : 0u) << c.mode;
        cap.tris().clear();
        colouredTriangle(0, 0, 0, 10, 10, 0);
        EXPECT_EQ(cap.tris().size(), c.drawsCounter ? 1u : 0u) << c.mode;
        cap.tris().clear();
        colouredTriangle(0, 0, 5, 5, 10, 10);  // no area: never drawn
        EXPECT_TRUE(cap.tris().empty());
    }
}

TEST(GXTransform, JitteredViewportMovesTheEvenFieldUpHalfALine) {
    GeometryCapture cap;
    GeometryCapture::simpleSetup();
    GXSetViewportJitter(0, 0, 64, 64, 0, 1, 0);
    colouredTriangle(0, 0, 0.5f, 0, 0, -0.5f);
    GXSetViewportJitter(0, 0, 64, 64, 0, 1, 1);
    colouredTriangle(0, 0, 0.5f, 0, 0, -0.5f);
    ASSERT_EQ(cap.tris().size(), 2u);
    EXPECT_EQ(cap.tris()[0].v[0].y, 31.5f);
    EXPECT_EQ(cap.tris()[1].v[0].y, 32.0f);
}

TEST(GXTransform, TrianglesWithNonFiniteVerticesAreDropped) {
    GeometryCapture cap;
    GeometryCapture::pixelSetup();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A strip whose middle vertex is bad: each of its triangles uses it.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 5);
    const float xy[5][2] = {{0, 10}, {0, 0}, {nan, 10}, {10, 0}, {20, 10}};
    for (int i = 0; i < 5; ++i) {
        GXPosition3f32(xy[i][0], xy[i][1], -0.5f);
        GXColor4u8(0, 0, 0, 255);
    }
    GXEnd();
    EXPECT_EQ(cap.tris().size(), 0u);
    colouredTriangle(0, 0, inf, 0, 0, 10);
    colouredTriangle(0, 0, 10, 0, 0, 10);
    ASSERT_EQ(cap.tris().size(), 1u);
    EXPECT_EQ(cap.tris()[0].v[1].x, 10.0f);
}
