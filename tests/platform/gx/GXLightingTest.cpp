#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GeometryCapture.h"

namespace {

struct Lit {
    uint8_t c0[4], c1[4];
};

// Lights one vertex at eye position p with normal n and vertex colour
// (100, 150, 200, 50) in both colours, drawn as a point.
Lit litVertex(float px, float py, float pz, float nx, float ny, float nz) {
    GeometryCapture::tris().clear();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
    const float proj[7] = {GX_ORTHOGRAPHIC, 1.0f / 1024, 0, 1.0f / 1024, 0, 0, -0.5f};
    GXSetProjectionv(proj);
    GXSetClipMode(GX_CLIP_DISABLE);
    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
    GXPosition3f32(px, py, pz);
    GXNormal3f32(nx, ny, nz);
    GXColor4u8(100, 150, 200, 50);
    GXColor4u8(100, 150, 200, 50);
    GXEnd();
    Lit r{};
    EXPECT_EQ(GeometryCapture::tris().size(), 2u);
    if (GeometryCapture::tris().empty()) return r;
    const gx::RasterVertex& v = GeometryCapture::tris()[0].v[0];
    for (int k = 0; k < 4; ++k) r.c0[k] = v.color[0][k], r.c1[k] = v.color[1][k];
    return r;
}

uint8_t lit(float mat, float acc) {
    acc = std::min(255.0f, std::max(0.0f, acc));
    return static_cast<uint8_t>(std::floor(mat * acc / 255.0f + 0.5f));
}

}  // namespace

TEST(GXLighting, DiffuseClampWithAPointLightAndAmbient) {
    GeometryCapture cap;
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT2, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, {255, 128, 64, 255});
    GXSetChanAmbColor(GX_COLOR0A0, {20, 10, 40, 0});
    GXLightObj l;
    GXInitLightPos(&l, 0, 0, 10);
    GXInitLightColor(&l, {200, 100, 250, 255});
    GXLoadLightObjImm(&l, GX_LIGHT2);
    // Light straight above, then at 60 degrees, then behind the surface.
    struct Case {
        float px, nx, nz, nDotL;
    } cases[] = {
        {0, 0, 1, 1.0f},
        {0, std::sqrt(3.0f) / 2, 0.5f, 0.5f},
        {0, 0, -1, 0.0f},
    };
    for (const Case& c : cases) {
        Lit r = litVertex(c.px, 0, 0, c.nx, 0, c.nz);
        EXPECT_EQ(r.c0[0], lit(255, 20 + 200 * c.nDotL)) << c.nDotL;
        EXPECT_EQ(r.c0[1], lit(128, 10 + 100 * c.nDotL)) << c.nDotL;
        EXPECT_EQ(r.c0[2], lit(64, 40 + 250 * c.nDotL)) << c.nDotL;
        EXPECT_EQ(r.c0[3], 50) << "unlit alpha takes the vertex colour";
    }
    EXPECT_EQ(lit(64, 290), 64);  // the sum clamps before the material
    // The normal matrix turns the normal: rotated to face away, unlit.
    Mtx flip = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}};
    GXLoadNrmMtxImm(flip, GX_PNMTX0);
    Lit r = litVertex(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(r.c0[0], lit(255, 20));
}

TEST(GXLighting, SpotAndDistanceAttenuation) {
    GeometryCapture cap;
    GXSetNumChans(2);
    GXSetNumTexGens(0);
    GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    // Channel 1: material from the vertex, the same light without
    // attenuation functions but the sign diffuse.
    GXSetChanCtrl(GX_COLOR1A1, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_SIGN, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, {0, 0, 0, 0});
    GXSetChanAmbColor(GX_COLOR1A1, {0, 0, 0, 0});
    GXLightObj l;
    GXInitLightPos(&l, 0, 0, 10);
    GXInitLightDir(&l, 0, 0, -1);
    GXInitLightColor(&l, {200, 100, 50, 250});
    GXInitLightSpot(&l, 45.0f, GX_SP_COS);               // cos: 1 on the axis, 0 at 45 degrees
    GXInitLightDistAttn(&l, 10.0f, 0.5f, GX_DA_GENTLE);  // gentle: half at distance 10
    GXLoadLightObjImm(&l, GX_LIGHT0);
    // On the axis at distance 10: full spot, half by distance.
    Lit r = litVertex(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(r.c0[0], 100);
    EXPECT_EQ(r.c0[1], 50);
    EXPECT_EQ(r.c0[2], 25);
    EXPECT_EQ(r.c0[3], 125);
    EXPECT_EQ(r.c1[0], lit(100, 200));
    EXPECT_EQ(r.c1[3], lit(50, 250));
    // Off the axis at 30 degrees, distance 10/cos 30.
    float x = 10.0f * std::tan(30.0f * 3.14159265f / 180);
    float d = std::sqrt(100.0f + x * x);
    float cr = std::cos(45.0f * 3.14159265f / 180);
    float spot = (10.0f / d - cr) / (1.0f - cr);
    float dist = 1.0f / (1.0f + d / 10.0f);
    r = litVertex(x, 0, 0, 0, 0, 1);
    EXPECT_NEAR(r.c0[0], 200 * spot * dist * (10.0f / d), 0.5f);
    // Outside the cone: nothing, though the surface faces the light.
    r = litVertex(20, 0, 0, 0, 0, 1);
    EXPECT_EQ(r.c0[0], 0);
    // Sign diffuse from behind subtracts to nothing.
    r = litVertex(0, 0, 0, 0, 0, -1);
    EXPECT_EQ(r.c1[0], 0);
    // Steep distance attenuation: k2 only.
    GXInitLightSpot(&l, 0.0f, GX_SP_OFF);
    GXInitLightDistAttn(&l, 5.0f, 0.25f, GX_DA_STEEP);
    GXLoadLightObjImm(&l, GX_LIGHT0);
    r = litVertex(0, 0, 5, 0, 0, 1);  // distance 5: a quarter
    EXPECT_EQ(r.c0[0], 50);
}

TEST(GXLighting, SpecularUsesTheHalfAngleForBothPolynomials) {
    GeometryCapture cap;
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT7, GX_DF_NONE, GX_AF_SPEC);
    GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, {0, 0, 0, 0});
    GXLightObj l;
    GXInitLightPos(&l, 0, 0, 1e6f);
    l.dir[0] = 0, l.dir[1] = 0.6f, l.dir[2] = 0.8f;  // half-angle
    GXInitLightAttn(&l, 0, 0, 1, 0.5f, 0, 0.5f);     // c^2 / (0.5 + 0.5 c^2)
    GXInitLightColor(&l, {200, 200, 200, 200});
    GXLoadLightObjImm(&l, GX_LIGHT7);
    Lit r = litVertex(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(r.c0[0], lit(255, 200 * 0.64f / (0.5f + 0.5f * 0.64f)));
    // Facing away from the light: no highlight.
    r = litVertex(0, 0, 0, 0, 0.6f, -0.8f);
    EXPECT_EQ(r.c0[0], 0);
}

TEST(GXLighting, FarDirectionalLightWithUnsetDirectionLightsByItsAngleTerm) {
    GeometryCapture cap;
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT1, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, {0, 0, 0, 255});
    // Placed far away along the direction, angle term = intensity 0.5,
    // no distance term; the direction field is never set.
    GXLightObj l;
    std::memset(&l, 0xFF, sizeof l);  // not-a-number everywhere first
    GXInitLightPos(&l, 0, 0.6e18f, 0.8e18f);
    GXInitLightColor(&l, {200, 100, 250, 255});
    GXInitLightAttn(&l, 0.5f, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&l, GX_LIGHT1);
    Lit r = litVertex(1, 2, -3, 0, 0, 1);
    EXPECT_EQ(r.c0[0], lit(255, 200 * 0.5f * 0.8f));
    EXPECT_EQ(r.c0[1], lit(255, 100 * 0.5f * 0.8f));
    EXPECT_EQ(r.c0[2], lit(255, 250 * 0.5f * 0.8f));
}
