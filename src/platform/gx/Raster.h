#pragma once

#include <cstdint>

// Between the vertex pipeline and the rasteriser: triangles in window
// coordinates after transform, lighting, texture coordinate generation,
// clipping and culling. Lines and points reach the rasteriser as triangles.
namespace gx {

struct RasterVertex {
    float x, y;           // embedded-frame-buffer pixels, y down, pixel centres at +0.5
    float z;              // depth in 0..1 after the viewport's depth range (0xFFFFFF = 1)
    float invW;           // 1 / clip w (1 for orthographic projection)
    float eyeZ;           // eye-space z, for fog
    uint8_t color[2][4];  // colour channels 0 and 1 after lighting, RGBA
    float tex[8][3];      // generated coordinates s, t, q (divided per pixel)
};

// Draws one triangle with the pixel state in effect; numColors and
// numTexCoords say how many channels and coordinates the vertices carry.
void rasterTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                    int numColors, int numTexCoords);

// The caller promises that, with the pixel state now set, a pixel whose
// coordinates for texture map `map` fall outside [s0, s1] x [t0, t1] (what
// the map shows there is transparent, and the blend is source alpha over
// the frame without a depth write) leaves the frame as it was: triangles
// wholly beyond one side of the window are then not drawn. Kept until
// clearRasterCoordWindow or the next state reset.
void setRasterCoordWindow(int map, float s0, float t0, float s1, float t1);
void clearRasterCoordWindow();

// The caller promises that each texture map of the mask (bit m for map m)
// reads (0, 0, 0, 0) wherever a coordinate lies outside 0..1 (a clamped
// map with a transparent border, one level): pixels whose coordinates for
// such a map all lie outside take that value without sampling. Kept until
// changed or the next state reset.
void setRasterClearOutsideMaps(uint32_t mask);

// Waits until every triangle submitted so far is in the frame buffer
// (GXDrawDone, copies and host reads call it).
void rasterFinish();

}  // namespace gx
