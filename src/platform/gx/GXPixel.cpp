/*
 * Keeps the one PixelState that describes how pixels are tested, blended, fogged and stored, and
 * fills it with defaults at start-up. The state setters share a pattern: log the call with its raw
 * arguments, write the fields, then call pixelStateChanged, and a new setter has to keep that last
 * step. Out-of-range codes for compares, blending and logic are cut to their bit width, not
 * refused. Two paths also touch the frame buffer itself, initPixelState and a change of format in
 * GXSetPixelFmt, and both call rasterFinish before they write to it.
 */
#include <cstring>

#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXInternal.h"
#include "platform/gx/PixelState.h"
#include "platform/gx/Raster.h"

namespace gx {

// The combiner setters write to this same instance. A function-local static is built on first use,
// so no caller depends on the start-up order of source files.
PixelState& pixelState() {
    static PixelState s;
    return s;
}

void initPixelState() {
    rasterFinish();
    PixelState& s = pixelState();
    // The serial is carried across the memset and moved on by one, so its value after a reset
    // differs from the one just before. Clearing it would let it run through old values again.
    uint32_t serial = s.serial;
    // Fields not set below stay zero: the scissor origin, the destination alpha switch, fogStart,
    // the combiner's colour registers. initTevState has to come after this line or its stages
    // would be wiped.
    std::memset(&s, 0, sizeof(s));
    s.serial = serial + 1;
    initTevState(s);
    s.alphaComp0 = GX_ALWAYS;
    s.alphaOp = GX_AOP_AND;
    s.alphaComp1 = GX_ALWAYS;
    s.zEnable = true;
    s.zUpdate = true;
    s.zBeforeTex = true;
    s.zFunc = GX_LEQUAL;
    s.blendType = GX_BM_NONE;
    s.blendSrc = GX_BL_SRCALPHA;
    s.blendDst = GX_BL_INVSRCALPHA;
    s.logicOp = GX_LO_CLEAR;
    s.colorUpdate = true;
    s.alphaUpdate = true;
    s.fogType = GX_FOG_NONE;
    s.fogEnd = 1.0f;
    s.fogNear = 0.1f;
    s.fogFar = 1.0f;
    s.pixelFormat = GX_PF_RGB8_Z24;
    s.scissor[2] = 640;
    s.scissor[3] = 480;
    s.dispSrc[2] = 640;
    s.dispSrc[3] = 480;
    s.dispDstWidth = 640;
    s.dispDstHeight = 480;
    s.yScaleInt = 65536;
    s.gamma = GX_GM_1_0;
    // The weights add up to 64, as in the render modes without a deflicker filter.
    static const uint8_t kNoFilter[7] = {0, 0, 21, 22, 21, 0, 0};
    std::memcpy(s.vfilter, kNoFilter, 7);
    s.clearColor = GXColor{0, 0, 0, 255};
    s.clearZ = 0xFFFFFF;
    s.copyClamp = GX_CLAMP_TOP | GX_CLAMP_BOTTOM;
    s.texSrc[2] = 640;
    s.texSrc[3] = 480;
    s.texDstWidth = 640;
    s.texDstHeight = 480;
    s.texFormat = GX_TF_RGBA8;
    // The frame buffer starts black with the far depth, so a first frame is
    // the same on every run.
    uint32_t* color = efbColorBuffer();
    uint32_t* depth = efbDepthBuffer();
    for (int i = 0; i < kEfbWidth * kEfbHeight; ++i) {
        color[i] = 0xFF000000u;
        // The largest 24-bit depth, equal to clearZ, so with the GX_LEQUAL default a first pixel
        // passes at any 24-bit depth.
        depth[i] = 0xFFFFFFu;
    }
}

}  // namespace gx

using gx::logCall;
using gx::pixelState;
using gx::pixelStateChanged;

void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    logCall("GXSetScissor", {left, top, width, height});
    gx::PixelState& s = pixelState();
    s.scissor[0] = left;
    s.scissor[1] = top;
    s.scissor[2] = width;
    s.scissor[3] = height;
    pixelStateChanged();
}

// Writes through all four pointers untested, so none may be null. After initPixelState and before
// any GXSetScissor it gives 0, 0, 640, 480.
void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height) {
    const gx::PixelState& s = pixelState();
    *left = s.scissor[0];
    *top = s.scissor[1];
    *width = s.scissor[2];
    *height = s.scissor[3];
}

void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt) {
    logCall("GXSetPixelFmt", {pixFmt, zFmt});
    gx::PixelState& s = pixelState();
    // Only the two 24-bit-depth formats are kept; the others draw as RGB8.
    uint32_t format = pixFmt == GX_PF_RGBA6_Z24 ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24;
    // Compares the reduced format, not pixFmt, so moving between two formats that both count as
    // RGB8 leaves the pixels alone. Bits dropped on the way to RGBA6 do not return on the way
    // back.
    if (format != s.pixelFormat) {
        // The stored colours take the new format's precision.
        gx::rasterFinish();
        uint32_t* color = gx::efbColorBuffer();
        bool rgba6 = format == GX_PF_RGBA6_Z24;
        for (int i = 0; i < gx::kEfbWidth * gx::kEfbHeight; ++i)
            color[i] = gx::efbQuantize(color[i], rgba6);
    }
    s.pixelFormat = format;
    pixelStateChanged();
}

void GXSetColorUpdate(uint8_t enable) {
    logCall("GXSetColorUpdate", {enable});
    pixelState().colorUpdate = enable != 0;
    pixelStateChanged();
}

void GXSetAlphaUpdate(uint8_t enable) {
    logCall("GXSetAlphaUpdate", {enable});
    pixelState().alphaUpdate = enable != 0;
    pixelStateChanged();
}

// Switch and value are separate fields, so an alpha of 0 differs from "off", and the value is
// stored even when enable is 0.
void GXSetDstAlpha(uint8_t enable, uint8_t alpha) {
    logCall("GXSetDstAlpha", {enable, alpha});
    pixelState().dstAlphaEnable = enable != 0;
    pixelState().dstAlpha = alpha;
    pixelStateChanged();
}

void GXSetZMode(uint8_t compareEnable, GXCompare func, uint8_t updateEnable) {
    logCall("GXSetZMode", {compareEnable, func, updateEnable});
    gx::PixelState& s = pixelState();
    s.zEnable = compareEnable != 0;
    s.zFunc = static_cast<uint8_t>(func & 7);
    s.zUpdate = updateEnable != 0;
    pixelStateChanged();
}

void GXSetZCompLoc(uint8_t beforeTex) {
    logCall("GXSetZCompLoc", {beforeTex});
    pixelState().zBeforeTex = beforeTex != 0;
    pixelStateChanged();
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor,
                    GXLogicOp op) {
    logCall("GXSetBlendMode", {type, srcFactor, dstFactor, op});
    gx::PixelState& s = pixelState();
    s.blendType = static_cast<uint8_t>(type & 3);
    s.blendSrc = static_cast<uint8_t>(srcFactor & 7);
    s.blendDst = static_cast<uint8_t>(dstFactor & 7);
    s.logicOp = static_cast<uint8_t>(op & 15);
    pixelStateChanged();
}

// The two tests are joined by op. With the start-up values, GX_ALWAYS and GX_ALWAYS under
// GX_AOP_AND, no pixel is rejected.
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1) {
    logCall("GXSetAlphaCompare", {comp0, ref0, op, comp1, ref1});
    gx::PixelState& s = pixelState();
    s.alphaComp0 = static_cast<uint8_t>(comp0 & 7);
    s.alphaRef0 = ref0;
    s.alphaOp = static_cast<uint8_t>(op & 3);
    s.alphaComp1 = static_cast<uint8_t>(comp1 & 7);
    s.alphaRef1 = ref1;
    pixelStateChanged();
}

void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color) {
    // The log takes integers, so floats go in as their bit patterns and the colour as one word
    // with red lowest: {1, 2, 3, 4} becomes 0x04030201. Widening before the shift keeps an alpha
    // of 128 or more out of the sign bit of an int.
    logCall("GXSetFog", {type, gx::floatBits(startZ), gx::floatBits(endZ), gx::floatBits(nearZ),
                         gx::floatBits(farZ),
                         uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 |
                             uint32_t(color.a) << 24});
    gx::PixelState& s = pixelState();
    s.fogType = type;
    s.fogStart = startZ;
    s.fogEnd = endZ;
    s.fogNear = nearZ;
    s.fogFar = farZ;
    s.fogColor = color;
    pixelStateChanged();
}

// Dithering is not modelled: RGBA6 keeps the top six bits of each channel.
void GXSetDither(uint8_t dither) { logCall("GXSetDither", {dither}); }
