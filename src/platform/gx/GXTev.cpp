/*
 * Records the set-up of the texture combiner: up to sixteen stages, each with inputs, operation,
 * output register and swap choices, plus the colour registers, constants and swap tables they
 * share. Nothing is combined here; the setters log the call, store masked values in the shared
 * PixelState and call pixelStateChanged. initTevState supplies the defaults and relies on its
 * caller having cleared the state first. GXSetTevOp rewrites a stage's inputs and operations
 * together, so finer changes to that stage belong after it.
 */
#include <cstring>

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/PixelState.h"

namespace gx {

namespace {

// A stage computes d plus a blend from a to b weighted by c, that is d + (1 - c) * a + c * b,
// before bias and scale. Colour inputs have sixteen codes, hence four bits.
void setColorIn(TevStageState& st, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    st.colorIn[0] = a & 15;
    st.colorIn[1] = b & 15;
    st.colorIn[2] = c & 15;
    st.colorIn[3] = d & 15;
}

// Same roles as the colour inputs, but alpha has only eight codes, so the mask is three bits.
void setAlphaIn(TevStageState& st, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    st.alphaIn[0] = a & 7;
    st.alphaIn[1] = b & 7;
    st.alphaIn[2] = c & 7;
    st.alphaIn[3] = d & 7;
}

// The presets: the first stage takes the rasterised colour, later ones the
// previous stage's result in its place.
void setPreset(TevStageState& st, int stage, uint32_t mode) {
    // Stage 0 has no earlier result to read, so it must start from the rasterised colour; this is
    // why the caller passes the stage number as well as the stage.
    uint8_t cras = stage == 0 ? GX_CC_RASC : GX_CC_CPREV;
    uint8_t aras = stage == 0 ? GX_CA_RASA : GX_CA_APREV;
    switch (mode) {
        case GX_MODULATE:
            // With a and d zero only b * c remains: texture times incoming colour, so a white
            // incoming colour leaves the texture as it is.
            setColorIn(st, GX_CC_ZERO, GX_CC_TEXC, cras, GX_CC_ZERO);
            setAlphaIn(st, GX_CA_ZERO, GX_CA_TEXA, aras, GX_CA_ZERO);
            break;
        case GX_DECAL:
            // Texture alpha is the weight: 0 shows the incoming colour, full shows the texture.
            // The alpha output ignores the texture and passes the incoming alpha on.
            setColorIn(st, cras, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
            setAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, aras);
            break;
        case GX_BLEND:
            // Moves the incoming colour towards one by the texture's colour, per component: black
            // texels leave it alone, white texels give white.
            setColorIn(st, cras, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
            setAlphaIn(st, GX_CA_ZERO, GX_CA_TEXA, aras, GX_CA_ZERO);
            break;
        case GX_REPLACE:
            setColorIn(st, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
            setAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
            break;
        // An unknown mode also ends here and passes the incoming colour through.
        default:  // GX_PASSCLR
            setColorIn(st, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, cras);
            setAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, aras);
            break;
    }
    // The preset also resets operation, bias, scale and clamp, undoing earlier GXSetTevColorOp and
    // GXSetTevAlphaOp calls for the stage. The output must be GX_TEVPREV because the next stage's
    // preset reads its input from there.
    st.colorOp = st.alphaOp = GX_TEV_ADD;
    st.colorBias = st.alphaBias = GX_TB_ZERO;
    st.colorScale = st.alphaScale = GX_CS_SCALE_1;
    st.colorClamp = st.alphaClamp = 1;
    st.colorOut = st.alphaOut = GX_TEVPREV;
}

// The index wraps, so stage 16 means stage 0. The result refers into the live state, so callers
// follow their writes with pixelStateChanged.
TevStageState& stageOf(uint32_t stage) { return pixelState().stages[stage & 15]; }

// Clamps to -1024..1023 instead of wrapping: 2000 becomes 1023 and -3000 becomes -1024.
int16_t s10(int v) { return static_cast<int16_t>(v < -1024 ? -1024 : v > 1023 ? 1023 : v); }

}  // namespace

void initTevState(PixelState& s) {
    s.numStages = 1;
    // Stages 0 to 7 pair with the coordinate and map of the same number; 8 to 15 get the null ids.
    // All are filled in although only one is active, so raising the stage count finds usable
    // settings.
    for (int i = 0; i < int(GX_MAX_TEVSTAGE); ++i) {
        TevStageState& st = s.stages[i];
        st.texCoord = static_cast<uint8_t>(i < 8 ? uint32_t(i) : uint32_t(GX_TEXCOORD_NULL));
        st.texMap = i < 8 ? uint32_t(i) : uint32_t(GX_TEXMAP_NULL);
        st.channel = GX_COLOR0A0;
        setPreset(st, i, GX_REPLACE);
        st.kColorSel = GX_TEV_KCSEL_1;
        st.kAlphaSel = GX_TEV_KASEL_1;
        st.rasSwap = st.texSwap = 0;
    }
    // Each row names the source component for red, green, blue and alpha. Row 0 changes nothing;
    // rows 1 to 3 spread one colour component over all three and keep alpha, so row 1 turns (10,
    // 20, 30, 40) into (10, 10, 10, 40).
    static const uint8_t kSwaps[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    std::memcpy(s.swapTable, kSwaps, sizeof(kSwaps));
}

}  // namespace gx

using gx::logCall;
using gx::pixelStateChanged;
using gx::stageOf;

void GXSetNumTevStages(uint8_t num) {
    logCall("GXSetNumTevStages", {num});
    // The count stays in 1..16: 0 becomes 1 and 20 becomes 16, while the log keeps the number as
    // given.
    gx::pixelState().numStages = num < 1 ? 1 : num > 16 ? 16 : num;
    pixelStateChanged();
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color) {
    logCall("GXSetTevOrder", {stage, coord, map, color});
    gx::TevStageState& st = stageOf(stage);
    // Coordinate and channel are cut to a byte; the map keeps its full 32 bits.
    st.texCoord = static_cast<uint8_t>(coord);
    st.texMap = map;
    st.channel = static_cast<uint8_t>(color);
    pixelStateChanged();
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                     GXTevColorArg d) {
    logCall("GXSetTevColorIn", {stage, a, b, c, d});
    gx::setColorIn(stageOf(stage), uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d));
    pixelStateChanged();
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                     GXTevAlphaArg d) {
    logCall("GXSetTevAlphaIn", {stage, a, b, c, d});
    gx::setAlphaIn(stageOf(stage), uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d));
    pixelStateChanged();
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale,
                     uint8_t clamp, GXTevRegID outReg) {
    logCall("GXSetTevColorOp", {stage, op, bias, scale, clamp, outReg});
    gx::TevStageState& st = stageOf(stage);
    st.colorOp = static_cast<uint8_t>(op & 15);
    st.colorBias = static_cast<uint8_t>(bias & 3);
    st.colorScale = static_cast<uint8_t>(scale & 3);
    st.colorClamp = clamp != 0;
    // Two bits choose one of the four registers that GXSetTevColor and GXSetTevColorS10 also
    // write, so a stage can overwrite a colour set there.
    st.colorOut = static_cast<uint8_t>(outReg & 3);
    pixelStateChanged();
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale,
                     uint8_t clamp, GXTevRegID outReg) {
    logCall("GXSetTevAlphaOp", {stage, op, bias, scale, clamp, outReg});
    gx::TevStageState& st = stageOf(stage);
    st.alphaOp = static_cast<uint8_t>(op & 15);
    st.alphaBias = static_cast<uint8_t>(bias & 3);
    st.alphaScale = static_cast<uint8_t>(scale & 3);
    st.alphaClamp = clamp != 0;
    st.alphaOut = static_cast<uint8_t>(outReg & 3);
    pixelStateChanged();
}

void GXSetTevColor(GXTevRegID reg, GXColor color) {
    logCall("GXSetTevColor", {reg, uint32_t(color.r) | uint32_t(color.g) << 8 |
                                       uint32_t(color.b) << 16 | uint32_t(color.a) << 24});
    // Bytes go into signed 16-bit registers, so this call reaches only 0..255; negative or larger
    // values need GXSetTevColorS10.
    int16_t* r = gx::pixelState().regs[reg & 3];
    r[0] = color.r;
    r[1] = color.g;
    r[2] = color.b;
    r[3] = color.a;
    pixelStateChanged();
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color) {
    // Going through uint16_t first logs -1 as 0xFFFF rather than 0xFFFFFFFF. The log holds the
    // values before s10 clamps them.
    logCall("GXSetTevColorS10", {reg, uint32_t(uint16_t(color.r)), uint32_t(uint16_t(color.g)),
                                 uint32_t(uint16_t(color.b)), uint32_t(uint16_t(color.a))});
    int16_t* r = gx::pixelState().regs[reg & 3];
    r[0] = gx::s10(color.r);
    r[1] = gx::s10(color.g);
    r[2] = gx::s10(color.b);
    r[3] = gx::s10(color.a);
    pixelStateChanged();
}

void GXSetTevKColor(GXTevKColorID reg, GXColor color) {
    logCall("GXSetTevKColor", {reg, uint32_t(color.r) | uint32_t(color.g) << 8 |
                                        uint32_t(color.b) << 16 | uint32_t(color.a) << 24});
    // Constants are a separate bank of bytes that stage outputs do not overwrite. A stage sees one
    // only through its kColorSel or kAlphaSel choice.
    uint8_t* k = gx::pixelState().konst[reg & 3];
    k[0] = color.r;
    k[1] = color.g;
    k[2] = color.b;
    k[3] = color.a;
    pixelStateChanged();
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
    logCall("GXSetTevKColorSel", {stage, sel});
    stageOf(stage).kColorSel = static_cast<uint8_t>(sel & 31);
    pixelStateChanged();
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
    logCall("GXSetTevKAlphaSel", {stage, sel});
    stageOf(stage).kAlphaSel = static_cast<uint8_t>(sel & 31);
    pixelStateChanged();
}

void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
    logCall("GXSetTevOp", {stage, mode});
    // The number is masked just as in stageOf, so a wrapped stage 16 is also treated as the first
    // stage and reads the rasterised colour.
    gx::setPreset(stageOf(stage), int(stage & 15), mode);
    pixelStateChanged();
}

void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
    logCall("GXSetTevSwapMode", {stage, rasSel, texSel});
    gx::TevStageState& st = stageOf(stage);
    // These are row numbers in swapTable, one for the rasterised colour and one for the texture
    // colour, not component choices.
    st.rasSwap = static_cast<uint8_t>(rasSel & 3);
    st.texSwap = static_cast<uint8_t>(texSel & 3);
    pixelStateChanged();
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green,
                           GXTevColorChan blue, GXTevColorChan alpha) {
    logCall("GXSetTevSwapModeTable", {table, red, green, blue, alpha});
    // Rows are shared: a change here affects every stage whose rasSwap or texSwap names this row.
    uint8_t* t = gx::pixelState().swapTable[table & 3];
    t[0] = static_cast<uint8_t>(red & 3);
    t[1] = static_cast<uint8_t>(green & 3);
    t[2] = static_cast<uint8_t>(blue & 3);
    t[3] = static_cast<uint8_t>(alpha & 3);
    pixelStateChanged();
}

// Indirect texturing is not used: stages always look up directly.
void GXSetTevDirect(GXTevStageID stage) { logCall("GXSetTevDirect", {stage}); }

// The count is logged but not stored, so the pixel state stays unchanged and needs no
// pixelStateChanged.
void GXSetNumIndStages(uint8_t num) { logCall("GXSetNumIndStages", {num}); }
