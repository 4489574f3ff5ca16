#pragma once

#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXGeometry.h"
#include "platform/gx/GXInternal.h"

// Captures the triangles the vertex pipeline hands to the rasteriser, from
// the state GXInit leaves.
struct CapturedTriangle {
    gx::RasterVertex v[3];
    int numColors, numTexCoords;
};

class GeometryCapture {
public:
    GeometryCapture() {
        gx::initGeometryState();
        gx::clearCallLog();
        tris().clear();
        gx::setTriangleSink(&GeometryCapture::sink);
    }
    ~GeometryCapture() { gx::setTriangleSink(nullptr); }
    GeometryCapture(const GeometryCapture&) = delete;
    GeometryCapture& operator=(const GeometryCapture&) = delete;

    static std::vector<CapturedTriangle>& tris() {
        static std::vector<CapturedTriangle> s;
        return s;
    }

    // Position and colour direct, f32 and RGBA8 in format 0, identity
    // matrices, an orthographic projection onto a w x h viewport that maps
    // x, y in -1..1 across it and z 0..-1 to depth 0..1, culling off.
    static void simpleSetup(float w = 64.0f, float h = 64.0f) {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        Mtx44 p = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        GXSetProjection(p, GX_ORTHOGRAPHIC);
        GXSetViewport(0, 0, w, h, 0, 1);
        GXSetCullMode(GX_CULL_NONE);
        GXSetNumChans(1);
        GXSetNumTexGens(0);
    }

    // As simpleSetup, but positions (x, y) land on window pixels (x, y) of a
    // 64x64 viewport and eye z 0..-1 on depth 0..1.
    static void pixelSetup() {
        simpleSetup();
        const float p[7] = {GX_ORTHOGRAPHIC, 2.0f / 64, -1.0f, -2.0f / 64, 1.0f, -1.0f, -1.0f};
        GXSetProjectionv(p);
    }

private:
    static void sink(const gx::RasterVertex& a, const gx::RasterVertex& b,
                     const gx::RasterVertex& c, int numColors, int numTexCoords) {
        tris().push_back({{a, b, c}, numColors, numTexCoords});
    }
};
