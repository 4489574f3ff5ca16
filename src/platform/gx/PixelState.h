#pragma once

#include <cstdint>

#include "platform/gx/GX.h"

// The pixel pipeline's settings as the GX calls leave them: combiner,
// alpha compare, depth, blending, fog, masks, scissor and the copies.
// Every setter marks the state changed, so the rasteriser compiles it again
// before the next triangle.
namespace gx {

struct TevStageState {
    uint8_t texCoord;  // GXTexCoordID or GX_TEXCOORD_NULL
    uint32_t texMap;   // GXTexMapID, GX_TEXMAP_NULL or with GX_TEX_DISABLE
    uint8_t channel;   // GXChannelID
    uint8_t colorIn[4];
    uint8_t alphaIn[4];
    uint8_t colorOp, colorBias, colorScale, colorClamp, colorOut;
    uint8_t alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
    uint8_t kColorSel, kAlphaSel;
    uint8_t rasSwap, texSwap;
};

struct PixelState {
    // Combiner.
    int numStages;
    TevStageState stages[GX_MAX_TEVSTAGE];
    int16_t regs[4][4];  // PREV, REG0..2: signed 11-bit RGBA
    uint8_t konst[4][4];
    uint8_t swapTable[4][4];
    // Alpha compare.
    uint8_t alphaComp0, alphaRef0, alphaOp, alphaComp1, alphaRef1;
    // Depth.
    bool zEnable, zUpdate, zBeforeTex;
    uint8_t zFunc;
    // Blending and masks.
    uint8_t blendType, blendSrc, blendDst, logicOp;
    bool colorUpdate, alphaUpdate, dstAlphaEnable;
    uint8_t dstAlpha;
    // Fog.
    uint32_t fogType;
    float fogStart, fogEnd, fogNear, fogFar;
    GXColor fogColor;
    // Frame buffer.
    uint32_t pixelFormat;
    uint32_t scissor[4];  // left, top, width, height
    // Copies.
    uint16_t dispSrc[4], dispDstWidth, dispDstHeight;
    uint32_t yScaleInt;  // source lines per output line, in 65536ths
    uint32_t gamma;
    uint8_t vfilter[7];
    GXColor clearColor;
    uint32_t clearZ;
    uint32_t copyClamp;
    uint16_t texSrc[4], texDstWidth, texDstHeight;
    uint32_t texFormat;
    bool texMipmap;
    // A promise of the caller (setRasterCoordWindow): pixels whose
    // coordinates for this map lie outside the window change nothing.
    bool coordWindowOn;
    uint8_t coordWindowMap;
    float coordWindow[4];  // s0, t0, s1, t1
    // Maps that read (0, 0, 0, 0) wherever their coordinates leave 0..1
    // (setRasterClearOutsideMaps).
    uint8_t clearOutsideMaps;

    uint32_t serial;  // changes with every setting
};

PixelState& pixelState();
// The combiner part of a fresh pixel state (GXTev.cpp).
void initTevState(PixelState& s);
// Marks the state changed (every setter calls it).
inline void pixelStateChanged() { ++pixelState().serial; }

}  // namespace gx
