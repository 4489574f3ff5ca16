/*
 * Holds the storage of the GX cache and the operations that mark entries unknown. Those operations
 * send nothing: they leave the cache in a state that a request does not match, so the next set
 * call goes through to GX. Channel entries need extra care, because a write through one ID makes
 * the entries of overlapping IDs stale. A static object runs invalidate once at program start.
 */
#include "elem/rancid/frame/GXShadow.h"

uint8_t GXShadow::sm_zModeCompareEnable;
int32_t GXShadow::sm_zModeFunc;
uint8_t GXShadow::sm_zModeUpdateEnable;
uint8_t GXShadow::sm_zCompLoc;
uint8_t GXShadow::sm_colorUpdate;
uint8_t GXShadow::sm_alphaUpdate;
int32_t GXShadow::sm_cullMode;
int32_t GXShadow::sm_clipMode;
int32_t GXShadow::sm_blendModeType;
int32_t GXShadow::sm_blendModeSrcFactor;
int32_t GXShadow::sm_blendModeDstFactor;
int32_t GXShadow::sm_blendModeOp;
int32_t GXShadow::sm_alphaCompareFunc0;
int32_t GXShadow::sm_alphaCompareRef0;
int32_t GXShadow::sm_alphaCompareOp;
int32_t GXShadow::sm_alphaCompareFunc1;
int32_t GXShadow::sm_alphaCompareRef1;
int32_t GXShadow::sm_currentMtx;
float GXShadow::sm_posMtx[kNumMatrices][3][4];
float GXShadow::sm_nrmMtx[kNumMatrices][3][4];
uint8_t GXShadow::sm_channels;
GXShadow::Channel GXShadow::sm_channel[kNumChannels];
GXLightObj GXShadow::sm_lightObj[kNumLightSlots];
uint8_t GXShadow::sm_tevStages;
GXShadow::TevStage GXShadow::sm_tevStage[kNumTevStages];
GXShadow::KnownColor GXShadow::sm_tevColor[4];
GXShadow::KnownColor GXShadow::sm_tevKColor[4];
uint8_t GXShadow::sm_texGens;
GXShadow::TexGen GXShadow::sm_texGen[kNumTexGens];
const GXVtxDescList* GXShadow::sm_vtxDescv;
GXShadow::VtxAttrFmt GXShadow::sm_vtxAttrFmt[kNumVtxFmts][kNumVtxAttrs];

namespace {

// Values no GX call takes: enums are small and non-negative, flags 0 or 1.
constexpr int32_t kUnknown = -1;
// For entries held in a uint8_t, which cannot represent -1.
constexpr uint8_t kUnknownByte = 255;

}  // namespace

void GXShadow::forgetPosNrmMtx() {
    // All ones is a NaN pattern that memcmp never matches with a real matrix.
    std::memset(sm_posMtx, 0xFF, sizeof sm_posMtx);
    std::memset(sm_nrmMtx, 0xFF, sizeof sm_nrmMtx);
}

// Covers the stage's inputs, operations, constant selectors and order. The colour registers and
// the stage count are cached apart from the stages and stay known.
void GXShadow::forgetTevStage(GXTevStageID stage) {
    TevStage& s = sm_tevStage[stage];
    for (int32_t& v : s.colorIn) v = kUnknown;
    for (int32_t& v : s.alphaIn) v = kUnknown;
    for (int32_t& v : s.colorOp) v = kUnknown;
    for (int32_t& v : s.alphaOp) v = kUnknown;
    s.kColorSel = s.kAlphaSel = kUnknown;
    for (int32_t& v : s.order) v = kUnknown;
}

namespace {

// The channels a setting of chan also covers: a colour or alpha channel and
// the pair that holds it.
int overlappingChannels(GXChannelID chan, GXChannelID out[2]) {
    switch (chan) {
        case GX_COLOR0:
        case GX_ALPHA0:
            out[0] = GX_COLOR0A0;
            return 1;
        case GX_COLOR1:
        case GX_ALPHA1:
            out[0] = GX_COLOR1A1;
            return 1;
        case GX_COLOR0A0:
            out[0] = GX_COLOR0;
            out[1] = GX_ALPHA0;
            return 2;
        case GX_COLOR1A1:
            out[0] = GX_COLOR1;
            out[1] = GX_ALPHA1;
            return 2;
        default:
            // out stays unset here, so callers read just the first n entries.
            return 0;
    }
}

}  // namespace

void GXShadow::forgetOverlappingCtrl(GXChannelID chan) {
    GXChannelID others[2];
    int n = overlappingChannels(chan, others);
    // Marking enable is enough: setChanCtrl sends when one field differs, and a bool turned into a
    // byte is 0 or 1, not 255.
    for (int i = 0; i < n; ++i) sm_channel[others[i]].ctrl.enable = kUnknownByte;
}

// Marks ambient and material alike, although the caller writes one of them; the cost is at most a
// repeated send. The flags of chan itself are left to the caller.
void GXShadow::forgetOverlappingColors(GXChannelID chan) {
    GXChannelID others[2];
    int n = overlappingChannels(chan, others);
    for (int i = 0; i < n; ++i)
        sm_channel[others[i]].ambUnknown = sm_channel[others[i]].matUnknown = 1;
}

void GXShadow::invalidate() {
    sm_vtxDescv = nullptr;
    sm_blendModeType = sm_blendModeSrcFactor = sm_blendModeDstFactor = sm_blendModeOp = kUnknown;
    sm_currentMtx = kUnknown;
    sm_clipMode = kUnknown;
    sm_cullMode = kUnknown;
    sm_zModeFunc = kUnknown;
    sm_alphaCompareFunc0 = sm_alphaCompareRef0 = sm_alphaCompareOp = kUnknown;
    sm_alphaCompareFunc1 = sm_alphaCompareRef1 = kUnknown;
    sm_tevStages = sm_texGens = sm_channels = kUnknownByte;
    sm_zCompLoc = sm_zModeCompareEnable = sm_zModeUpdateEnable = kUnknownByte;
    sm_colorUpdate = sm_alphaUpdate = kUnknownByte;
    for (int i = 0; i < kNumTevStages; ++i) forgetTevStage(static_cast<GXTevStageID>(i));
    for (TexGen& g : sm_texGen) g = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
    // The zeros are filler. Any four bytes make a real colour, so the unknown field has to carry
    // the state.
    for (KnownColor& c : sm_tevColor) c = {{0, 0, 0, 0}, 0xFFFF};
    for (KnownColor& c : sm_tevKColor) c = {{0, 0, 0, 0}, 0xFFFF};
    for (Channel& c : sm_channel) {
        c.ambUnknown = c.matUnknown = 1;
        c.ctrl.enable = kUnknownByte;
    }
    // loadLightObjImm compares whole objects by their bytes, so this pattern makes the next load
    // of a real light differ.
    std::memset(sm_lightObj, 0xFF, sizeof sm_lightObj);
    forgetPosNrmMtx();
    // One differing field forces a send, so cnt and type may keep their old values.
    for (auto& fmt : sm_vtxAttrFmt)
        for (VtxAttrFmt& a : fmt) a.frac = kUnknownByte;
}

namespace {
// Unknown from the start too, not zeros that look like real settings.
struct InvalidateAtStart {
    // Static members begin as zero, which would match a first setColorUpdate(false) and drop it.
    // This constructor runs during static initialization and replaces those zeros.
    InvalidateAtStart() { GXShadow::invalidate(); }
} s_invalidateAtStart;
}  // namespace
