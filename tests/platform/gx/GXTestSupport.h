#pragma once

#include <cstdint>

#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/Raster.h"

// Small helpers for the pixel pipeline's tests: triangles go straight to
// the rasteriser, in window coordinates.
namespace gxtest {

inline gx::RasterVertex vertex(float x, float y, float z, uint32_t rgba) {
    gx::RasterVertex v{};
    v.x = x;
    v.y = y;
    v.z = z;
    v.invW = 1.0f;
    v.eyeZ = -z;
    v.color[0][0] = rgba & 255;
    v.color[0][1] = (rgba >> 8) & 255;
    v.color[0][2] = (rgba >> 16) & 255;
    v.color[0][3] = rgba >> 24;
    for (int c = 0; c < 4; ++c) v.color[1][c] = v.color[0][c];
    return v;
}

// GXInit, then one stage passing the vertex colour, no depth test, no
// blending, a cleared frame (black, far depth).
inline void resetPass() {
    GXInit(nullptr, 0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetScissor(0, 0, 640, 528);
}

inline void quad(float x0, float y0, float x1, float y1, float z, uint32_t rgba) {
    gx::RasterVertex a = vertex(x0, y0, z, rgba), b = vertex(x1, y0, z, rgba),
                     c = vertex(x1, y1, z, rgba), d = vertex(x0, y1, z, rgba);
    gx::rasterTriangle(a, b, c, 1, 0);
    gx::rasterTriangle(a, c, d, 1, 0);
}

}  // namespace gxtest
