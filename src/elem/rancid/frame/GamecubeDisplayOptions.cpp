/*
 * Turns display options into a GX render mode with its frame buffer size and refresh rate, and a
 * requested gamma into one of three display-copy settings. The mode starts as a copy of a library
 * table, whose sizes and origins are then overwritten from the buffer size, so the shared tables
 * stay unchanged.
 */
#include "elem/rancid/frame/GamecubeDisplayOptions.h"

#include <cmath>

namespace rancid_internals {

void setGamecubeDisplay(const rancid::DisplayOptions& options, GamecubeDisplayOptions* out) {
    out->options = options;
    const GXRenderModeObj* base = &GXNtsc480IntDf;
    int nominalWidth = 640, nominalHeight = 480;
    float frequency = kRefreshFrequency60, period = kRefreshPeriod60;
    switch (options.videoStandard) {
        case 0:
        case 1:
        case 3:
            base = &GXNtsc480IntDf;
            break;
        case 4:
            base = &GXMpal480IntDf;
            break;
        case 5:
            base = &GXEurgb60Hz480IntDf;
            break;
        case 6:
            base = options.interlaced ? &GXNtsc480IntDf : &GXNtsc480Prog;
            break;
        case 2:
            base = &GXPal528IntDf;
            nominalHeight = 528;
            frequency = kRefreshFrequency50;
            period = kRefreshPeriod50;
            break;
        default:
            break;
    }
    GXRenderModeObj& rm = out->renderMode;
    rm = *base;
    out->refreshFrequency = frequency;
    out->refreshPeriod = period;

    int w = options.bufferWidth, h = options.bufferHeight;
    int xOrigin = rm.viXOrigin, yOrigin = rm.viYOrigin;
    if (w < nominalWidth) xOrigin += (nominalWidth - w) / 2;
    if (h < nominalHeight) yOrigin += (nominalHeight - h) / 2;
    rm.fbWidth = static_cast<uint16_t>(w);
    rm.efbHeight = static_cast<uint16_t>(h);
    rm.xfbHeight = GXGetNumXfbLines(static_cast<uint16_t>(h), 1.0f);
    rm.viHeight = static_cast<uint16_t>(h);
    bool progressive = options.videoStandard == 6 && !options.interlaced;
    int viWidth = progressive ? w * 72 / 64 : w * 65 / 64;
    // The widening is split over both sides: 608 pixels start 16 in from the base origin, become
    // 608 * 65 / 64 = 617 wide and move back 4, a net 12.
    xOrigin -= (viWidth - w) / 2;
    rm.viWidth = static_cast<uint16_t>(viWidth);
    rm.viXOrigin = static_cast<uint16_t>(xOrigin);
    rm.viYOrigin = static_cast<uint16_t>(yOrigin);
    // A 600-pixel row gets a stride of 608, and at two bytes a pixel each line takes 1216 bytes.
    out->frameBufferStride = (w + 15) & ~15;
    out->frameBufferBytes = out->frameBufferStride * rm.xfbHeight * 2;
}

GXGamma chooseGamma(float g) {
    if (std::fabs(g - 1.0f) < 0.001f) return GX_GM_1_0;
    if (std::fabs(g - 1.7f) < 0.001f) return GX_GM_1_7;
    if (std::fabs(g - 2.2f) < 0.001f) return GX_GM_2_2;
    // Between two settings the lower one wins: 1.5 gives 1.0 and 2.0 gives 1.7.
    if (!(g >= 1.699f)) return GX_GM_1_0;  // a NaN too
    if (g < 2.199f) return GX_GM_1_7;
    return GX_GM_2_2;
}

}  // namespace rancid_internals
