#include "platform/gx/Efb.h"

#include "platform/gx/PixelState.h"
#include "platform/gx/Raster.h"

namespace gx {

namespace {

uint32_t s_color[kEfbWidth * kEfbHeight];
uint32_t s_depth[kEfbWidth * kEfbHeight];

bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kEfbWidth && y < kEfbHeight; }

}  // namespace

uint32_t* efbColorBuffer() { return s_color; }
uint32_t* efbDepthBuffer() { return s_depth; }

uint32_t efbColor(int x, int y) {
    rasterFinish();
    return inside(x, y) ? s_color[y * kEfbWidth + x] : 0;
}

uint32_t efbDepth(int x, int y) {
    rasterFinish();
    return inside(x, y) ? s_depth[y * kEfbWidth + x] : 0;
}

void efbPokeColor(int x, int y, uint32_t rgba) {
    rasterFinish();
    if (inside(x, y))
        s_color[y * kEfbWidth + x] = efbQuantize(rgba, pixelState().pixelFormat == GX_PF_RGBA6_Z24);
}

void efbPokeDepth(int x, int y, uint32_t z24) {
    rasterFinish();
    if (inside(x, y)) s_depth[y * kEfbWidth + x] = z24 & 0xFFFFFFu;
}

}  // namespace gx
