#include "platform/gx/GXGeometry.h"

#include <cstring>

#include "platform/gx/GX.h"
#include "platform/gx/GXInternal.h"

namespace gx {

GeometryState g_geometry;

namespace {

void identityRows(float (*rows)[4]) {
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) rows[r][k] = r == k ? 1.0f : 0.0f;
}

}  // namespace

// The state GXInit leaves: position direct, every format f32 with RGBA8
// colours, identity matrices with PNMTX0 current, an identity orthographic
// projection, a 640x480 viewport with depth 0..1, back faces culled,
// clipping on, one-pixel lines and points, no colour channels (lighting off,
// white material, black ambient) and one coordinate from TEX0 through the
// identity.
void initGeometryState() {
    GeometryState& g = g_geometry;
    std::memset(&g, 0, sizeof g);
    g.desc[GX_VA_POS] = GX_DIRECT;
    for (uint32_t f = 0; f < GX_MAX_VTXFMT; ++f) {
        for (uint32_t a = GX_VA_POS; a <= GX_VA_TEX7; ++a) {
            AttrFmt& af = g.fmt[f][a];
            af.frac = 0;
            af.scale = 1.0f;
            if (a == GX_VA_POS) {
                af.cnt = GX_POS_XYZ, af.type = GX_F32;
            } else if (a == GX_VA_NRM) {
                af.cnt = GX_NRM_XYZ, af.type = GX_F32;
            } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
                af.cnt = GX_CLR_RGBA, af.type = GX_RGBA8;
            } else {
                af.cnt = GX_TEX_ST, af.type = GX_F32;
            }
        }
    }
    for (int m = 0; m + 3 <= 64; m += 3) identityRows(&g.posMem[m]);
    for (int m = 0; m < 10; ++m)
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) g.nrmMem[m][r][k] = r == k ? 1.0f : 0.0f;
    for (int m = 0; m + 3 <= 64; m += 3) identityRows(&g.postMem[m]);
    identityRows(&g.postMem[GX_PTIDENTITY - GX_PTTEXMTX0]);
    g.texIdentity = true;
    g.postIdentity = true;
    g.currentPosMtx = GX_PNMTX0;
    g.projType = GX_ORTHOGRAPHIC;
    g.proj[0] = 1.0f, g.proj[2] = 1.0f, g.proj[4] = 1.0f;
    g.vpWidth = 640.0f, g.vpHeight = 480.0f, g.vpFar = 1.0f;
    g.cullMode = GX_CULL_BACK;
    g.clipMode = GX_CLIP_ENABLE;
    g.lineWidth = 6, g.pointSize = 6;
    for (int c = 0; c < 4; ++c) {
        g.chan[c].ambSrc = GX_SRC_REG;
        g.chan[c].matSrc = GX_SRC_VTX;
        g.chan[c].diffFn = GX_DF_NONE;
        g.chan[c].attnFn = GX_AF_NONE;
    }
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 4; ++k) g.matColor[c][k] = 255.0f, g.ambColor[c][k] = 0.0f;
    for (int l = 0; l < 8; ++l) g.light[l].k[0] = 1.0f, g.light[l].a[0] = 1.0f;
    g.numTexGens = 1;
    for (int t = 0; t < 8; ++t) {
        TexGen& tg = g.texGen[t];
        tg.func = GX_TG_MTX2x4;
        tg.src = static_cast<uint8_t>(GX_TG_TEX0 + t);
        tg.mtx = GX_IDENTITY;
        tg.normalize = false;
        tg.postMtx = GX_PTIDENTITY;
    }
    endPrimitive();
}

}  // namespace gx
