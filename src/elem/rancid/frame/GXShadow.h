/*
 * Filters GX state changes through static copies, so that repeated requests cost a comparison
 * instead of a GX call. A setter converts its arguments to the cached types, compares them, stores
 * them and then calls GX with the whole group. Unknown entries take three forms: a value no
 * request has, a separate flag where all values are possible, or all-ones bytes for matrices and
 * lights. The state is shared by all callers without locking, and apart from the light slot,
 * indices are used as given, so callers must pass IDs within the table sizes.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/gx/GX.h"

// The value last sent to GX of every setting the renderer changes often.
// Each set call compares with the cached value and reaches GX only when
// something differs. Code that changes a setting behind the cache marks the
// affected entries unknown (the forget calls). invalidate() marks
// everything unknown, so the next request of each setting is sent.
//
// Channel IDs overlap in GX: COLOR0A0 sets COLOR0 and ALPHA0 (likewise
// COLOR1A1), so setting one of them also forgets the overlapping entries;
// a cached entry is never trusted after a write through another ID.
class GXShadow {
public:
    // Matrix IDs run 0, 3, 6 up to 27, which makes ten slots.
    static constexpr int kNumMatrices = 10;
    static constexpr int kNumChannels = 9;
    // GX light IDs are single bits, not running numbers: GX_LIGHT0 is 1 and GX_LIGHT7 is 128. The
    // table is indexed by that value, so it is sparse, and the size must stay a power of two for
    // the mask in loadLightObjImm.
    static constexpr int kNumLightSlots = 256;
    static constexpr int kNumTevStages = 16;
    static constexpr int kNumTexGens = 8;
    static constexpr int kNumVtxFmts = 8;
    static constexpr int kNumVtxAttrs = 26;

    // enable doubles as the unknown mark: while it is 255, the other fields carry no meaning.
    struct ChannelCtrl {
        uint8_t enable;
        uint8_t ambSrc, matSrc;
        uint32_t lightMask;
        uint32_t diffFn, attnFn;
    };
    // The two colours have their own flags, so setting one does not make the other count as known.
    struct Channel {
        GXColor ambColor, matColor;
        uint8_t ambUnknown, matUnknown;
        ChannelCtrl ctrl;
    };
    // Held as int32_t, wider than the enums need, so that -1 can mean unknown.
    struct TevStage {
        int32_t colorIn[4], alphaIn[4];
        int32_t colorOp[5], alphaOp[5];  // op, bias, scale, clamp, out register
        int32_t kColorSel, kAlphaSel;
        int32_t order[3];  // coordinate, map, channel
    };
    // A colour has no spare value to mean unknown, hence the extra field.
    struct KnownColor {
        GXColor color;
        uint16_t unknown;  // 0xFFFF after invalidate
    };
    // normalize is a bool in the request but an int32_t here, so that unknown differs from both
    // false and true.
    struct TexGen {
        int32_t func, src, mtx, normalize, postMtx;
    };
    // frac serves as the unknown mark with 255, which works as long as no request uses that value.
    struct VtxAttrFmt {
        uint32_t cnt, type;
        uint8_t frac;
    };

    static void invalidate();

    // GX takes the three values in one call, so a change in one of them sends all three. The bools
    // become 0 or 1, which cannot equal the 255 of an unknown entry.
    static void setZMode(bool compare, GXCompare func, bool update) {
        uint8_t c = compare, u = update;
        if (c != sm_zModeCompareEnable || int32_t(func) != sm_zModeFunc ||
            u != sm_zModeUpdateEnable) {
            sm_zModeCompareEnable = c;
            sm_zModeFunc = func;
            sm_zModeUpdateEnable = u;
            GXSetZMode(c, func, u);
        }
    }
    static void setZCompLoc(bool beforeTex) {
        uint8_t b = beforeTex;
        if (b != sm_zCompLoc) {
            sm_zCompLoc = b;
            GXSetZCompLoc(b);
        }
    }
    static void setColorUpdate(bool on) {
        uint8_t v = on;
        if (v != sm_colorUpdate) {
            sm_colorUpdate = v;
            GXSetColorUpdate(v);
        }
    }
    static void setAlphaUpdate(bool on) {
        uint8_t v = on;
        if (v != sm_alphaUpdate) {
            sm_alphaUpdate = v;
            GXSetAlphaUpdate(v);
        }
    }
    static void setCullMode(GXCullMode mode) {
        if (int32_t(mode) != sm_cullMode) {
            sm_cullMode = mode;
            GXSetCullMode(mode);
        }
    }
    static void setClipMode(GXClipMode mode) {
        if (int32_t(mode) != sm_clipMode) {
            sm_clipMode = mode;
            GXSetClipMode(mode);
        }
    }
    // All four values are compared even where the blend type ignores some of them. Such a
    // difference costs one extra call and cannot hide a needed one.
    static void setBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
        if (int32_t(type) != sm_blendModeType || int32_t(src) != sm_blendModeSrcFactor ||
            int32_t(dst) != sm_blendModeDstFactor || int32_t(op) != sm_blendModeOp) {
            sm_blendModeType = type;
            sm_blendModeSrcFactor = src;
            sm_blendModeDstFactor = dst;
            sm_blendModeOp = op;
            GXSetBlendMode(type, src, dst, op);
        }
    }
    static void setAlphaCompare(GXCompare f0, uint8_t r0, GXAlphaOp op, GXCompare f1, uint8_t r1) {
        if (int32_t(f0) != sm_alphaCompareFunc0 || r0 != sm_alphaCompareRef0 ||
            int32_t(op) != sm_alphaCompareOp || int32_t(f1) != sm_alphaCompareFunc1 ||
            r1 != sm_alphaCompareRef1) {
            sm_alphaCompareFunc0 = f0;
            sm_alphaCompareRef0 = r0;
            sm_alphaCompareOp = op;
            sm_alphaCompareFunc1 = f1;
            sm_alphaCompareRef1 = r1;
            GXSetAlphaCompare(f0, r0, op, f1, r1);
        }
    }
    static void setCurrentMtx(uint32_t id) {
        if (int32_t(id) != sm_currentMtx) {
            sm_currentMtx = id;
            GXSetCurrentMtx(id);
        }
    }
    // id is a GXPosNrmMtx (a multiple of 3 up to 27).
    static void loadPosMtxImm(const Mtx m, uint32_t id) {
        // GX_PNMTX2 is 6 and lands in slot 2. The reference keeps the array type, so sizeof c
        // below is 3 * 4 * 4 = 48 bytes, while m is a parameter and therefore just a pointer.
        float(&c)[3][4] = sm_posMtx[id / 3];
        // Compares bytes, not numbers: 0.0 and -0.0 count as different, which merely repeats a
        // load.
        if (std::memcmp(c, m, sizeof c) != 0) {
            std::memcpy(c, m, sizeof c);
            GXLoadPosMtxImm(m, id);
        }
    }
    // Kept apart from the position matrices, because loading one kind leaves the other unchanged
    // in GX. All twelve floats are compared although GX uses just the 3x3 part here, so a new
    // translation alone also causes a load.
    static void loadNrmMtxImm(const Mtx m, uint32_t id) {
        float(&c)[3][4] = sm_nrmMtx[id / 3];
        if (std::memcmp(c, m, sizeof c) != 0) {
            std::memcpy(c, m, sizeof c);
            GXLoadNrmMtxImm(m, id);
        }
    }
    // Needed after matrices reach GX by another route than the two load calls above; otherwise a
    // later load of the cached matrix would be dropped.
    static void forgetPosNrmMtx();

    static void setNumChans(uint8_t n) {
        if (n != sm_channels) {
            sm_channels = n;
            GXSetNumChans(n);
        }
    }
    static void setChanCtrl(GXChannelID chan, bool enable, GXColorSrc amb, GXColorSrc mat,
                            uint32_t lightMask, GXDiffuseFn diff, GXAttnFn attn) {
        ChannelCtrl& c = sm_channel[chan].ctrl;
        uint8_t e = enable;
        // amb and mat are cached as bytes but compared as integers, so their values must fit in 8
        // bits or the entry would differ on every call.
        if (e != c.enable || amb != c.ambSrc || mat != c.matSrc || lightMask != c.lightMask ||
            diff != c.diffFn || attn != c.attnFn) {
            // Suppose COLOR0A0 is set, then COLOR0 gets other values. That marks COLOR0A0 unknown,
            // so asking for the first COLOR0A0 setting again is sent, though its cached fields
            // still match.
            forgetOverlappingCtrl(chan);
            c.enable = e;
            c.ambSrc = static_cast<uint8_t>(amb);
            c.matSrc = static_cast<uint8_t>(mat);
            c.lightMask = lightMask;
            c.diffFn = diff;
            c.attnFn = attn;
            GXSetChanCtrl(chan, e, amb, mat, lightMask, diff, attn);
        }
    }
    static void setChanMatColor(GXChannelID chan, GXColor color) {
        Channel& c = sm_channel[chan];
        // The flag is tested first, since matColor means nothing while it is set.
        if (c.matUnknown || std::memcmp(&c.matColor, &color, sizeof color) != 0) {
            // Marks the overlapping entries but not this one, whose material is stored next and
            // whose ambient colour is unaffected by this call.
            forgetOverlappingColors(chan);
            c.matColor = color;
            c.matUnknown = 0;
            GXSetChanMatColor(chan, color);
        }
    }
    static void setChanAmbColor(GXChannelID chan, GXColor color) {
        Channel& c = sm_channel[chan];
        if (c.ambUnknown || std::memcmp(&c.ambColor, &color, sizeof color) != 0) {
            // Also marks the material colours of the overlapping entries, so one of those may be
            // sent again without need.
            forgetOverlappingColors(chan);
            c.ambColor = color;
            c.ambUnknown = 0;
            GXSetChanAmbColor(chan, color);
        }
    }
    static void loadLightObjImm(const GXLightObj* light, GXLightID id) {
        // The mask keeps the index within the table: 128 stays 128, while 257 would share slot 1.
        GXLightObj& c = sm_lightObj[id & (kNumLightSlots - 1)];
        // Compares contents, not addresses, so a caller may refill one light object and load it
        // again. The copy is taken for the same reason.
        if (std::memcmp(&c, light, sizeof c) != 0) {
            std::memcpy(&c, light, sizeof c);
            GXLoadLightObjImm(light, id);
        }
    }

    static void setNumTevStages(uint8_t n) {
        if (n != sm_tevStages) {
            sm_tevStages = n;
            GXSetNumTevStages(n);
        }
    }
    // A stage's order is cached apart from its inputs and operations, so changing the texture map
    // does not resend the rest of the stage.
    static void setTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map,
                            GXChannelID chan) {
        int32_t* o = sm_tevStage[stage].order;
        if (o[0] != int32_t(coord) || o[1] != int32_t(map) || o[2] != int32_t(chan)) {
            o[0] = coord;
            o[1] = map;
            o[2] = chan;
            GXSetTevOrder(stage, coord, map, chan);
        }
    }
    // Colour and alpha inputs have separate arrays, matching the two separate GX calls; a change
    // in one leaves the other's entry valid.
    static void setTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c,
                              GXTevColorArg d) {
        int32_t* in = sm_tevStage[stage].colorIn;
        if (in[0] != int32_t(a) || in[1] != int32_t(b) || in[2] != int32_t(c) ||
            in[3] != int32_t(d)) {
            in[0] = a, in[1] = b, in[2] = c, in[3] = d;
            GXSetTevColorIn(stage, a, b, c, d);
        }
    }
    static void setTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c,
                              GXTevAlphaArg d) {
        int32_t* in = sm_tevStage[stage].alphaIn;
        if (in[0] != int32_t(a) || in[1] != int32_t(b) || in[2] != int32_t(c) ||
            in[3] != int32_t(d)) {
            in[0] = a, in[1] = b, in[2] = c, in[3] = d;
            GXSetTevAlphaIn(stage, a, b, c, d);
        }
    }
    static void setTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale,
                              bool clamp, GXTevRegID out) {
        // The stored values are replaced only after the comparison fails, and before the call, so
        // cache and GX agree once this returns.
        if (sameOp(sm_tevStage[stage].colorOp, op, bias, scale, clamp, out)) return;
        storeOp(sm_tevStage[stage].colorOp, op, bias, scale, clamp, out);
        GXSetTevColorOp(stage, op, bias, scale, clamp, out);
    }
    static void setTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale,
                              bool clamp, GXTevRegID out) {
        if (sameOp(sm_tevStage[stage].alphaOp, op, bias, scale, clamp, out)) return;
        storeOp(sm_tevStage[stage].alphaOp, op, bias, scale, clamp, out);
        GXSetTevAlphaOp(stage, op, bias, scale, clamp, out);
    }
    static void setTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
        if (sm_tevStage[stage].kColorSel != int32_t(sel)) {
            sm_tevStage[stage].kColorSel = sel;
            GXSetTevKColorSel(stage, sel);
        }
    }
    static void setTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
        if (sm_tevStage[stage].kAlphaSel != int32_t(sel)) {
            sm_tevStage[stage].kAlphaSel = sel;
            GXSetTevKAlphaSel(stage, sel);
        }
    }
    static void setTevColor(GXTevRegID reg, GXColor color) {
        // changeColor stores the colour as well as comparing it, so a true result has to be
        // followed by the GX call; asking a second time would return false.
        if (changeColor(sm_tevColor[reg], color)) GXSetTevColor(reg, color);
    }
    static void setTevKColor(GXTevKColorID reg, GXColor color) {
        if (changeColor(sm_tevKColor[reg], color)) GXSetTevKColor(reg, color);
    }
    // After GXSetTevOp or any other call that rewrites a stage directly.
    static void forgetTevStage(GXTevStageID stage);

    static void setNumTexGens(uint8_t n) {
        if (n != sm_texGens) {
            sm_texGens = n;
            GXSetNumTexGens(n);
        }
    }
    // One GX call carries all five values, so a change to the matrix alone also resends the
    // function and source.
    static void setTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx,
                               bool normalize, uint32_t postMtx) {
        TexGen& g = sm_texGen[dst];
        if (g.func != int32_t(func) || g.src != int32_t(src) || g.mtx != int32_t(mtx) ||
            g.normalize != int32_t(normalize) || g.postMtx != int32_t(postMtx)) {
            g = {int32_t(func), int32_t(src), int32_t(mtx), int32_t(normalize), int32_t(postMtx)};
            GXSetTexCoordGen2(dst, func, src, mtx, normalize, postMtx);
        }
    }

    // Compared by the list's identity: a list object is never changed after
    // it is first sent. A list names only the attributes it uses, so the
    // descriptor is cleared first: none of the last one's stays behind.
    static void setVtxDescv(const GXVtxDescList* list) {
        // Only the address is compared, so a list must stay alive while it is cached: a new list
        // at a reused address would pass for the old one. Null means unknown, so a real list is
        // sent after a forget.
        if (list != sm_vtxDescv) {
            sm_vtxDescv = list;
            GXClearVtxDesc();
            GXSetVtxDescv(list);
        }
    }
    // After GXClearVtxDesc or GXSetVtxDesc.
    static void forgetVtxDesc() { sm_vtxDescv = nullptr; }
    // Formats are kept per format and attribute, apart from the descriptor. Clearing the
    // descriptor in setVtxDescv does not change them, so these entries remain valid across a list
    // change.
    static void setVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type,
                              uint8_t frac) {
        VtxAttrFmt& f = sm_vtxAttrFmt[fmt][attr];
        if (f.frac != frac || f.cnt != cnt || f.type != type) {
            f = {cnt, type, frac};
            GXSetVtxAttrFmt(fmt, attr, cnt, type, frac);
        }
    }

    // These are copies of what was sent. Writing one directly changes nothing in GX and can make a
    // later set call drop a setting that is needed.
    static uint8_t sm_zModeCompareEnable;
    static int32_t sm_zModeFunc;
    static uint8_t sm_zModeUpdateEnable;
    static uint8_t sm_zCompLoc;
    static uint8_t sm_colorUpdate, sm_alphaUpdate;
    static int32_t sm_cullMode, sm_clipMode;
    static int32_t sm_blendModeType, sm_blendModeSrcFactor, sm_blendModeDstFactor, sm_blendModeOp;
    static int32_t sm_alphaCompareFunc0;
    // Wider than the uint8_t passed in, because 255 is a real reference value: with -1 as unknown,
    // a first request for 255 still differs and is sent.
    static int32_t sm_alphaCompareRef0;
    static int32_t sm_alphaCompareOp;
    static int32_t sm_alphaCompareFunc1;
    static int32_t sm_alphaCompareRef1;
    static int32_t sm_currentMtx;
    static float sm_posMtx[kNumMatrices][3][4];
    static float sm_nrmMtx[kNumMatrices][3][4];
    static uint8_t sm_channels;
    static Channel sm_channel[kNumChannels];
    static GXLightObj sm_lightObj[kNumLightSlots];
    static uint8_t sm_tevStages;
    static TevStage sm_tevStage[kNumTevStages];
    static KnownColor sm_tevColor[4], sm_tevKColor[4];
    static uint8_t sm_texGens;
    static TexGen sm_texGen[kNumTexGens];
    static const GXVtxDescList* sm_vtxDescv;
    static VtxAttrFmt sm_vtxAttrFmt[kNumVtxFmts][kNumVtxAttrs];

private:
    // Reads the five slots in the order storeOp writes them, so the two must change together.
    // clamp is compared as 0 or 1.
    static bool sameOp(const int32_t* o, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                       GXTevRegID out) {
        return o[0] == int32_t(op) && o[1] == int32_t(bias) && o[2] == int32_t(scale) &&
               o[3] == int32_t(clamp) && o[4] == int32_t(out);
    }
    static void storeOp(int32_t* o, GXTevOp op, GXTevBias bias, GXTevScale scale, bool clamp,
                        GXTevRegID out) {
        o[0] = op, o[1] = bias, o[2] = scale, o[3] = clamp, o[4] = out;
    }
    static bool changeColor(KnownColor& k, GXColor c) {
        // The flag has to be checked along with the bytes: after invalidate the stored colour is
        // all zeros, and a request for (0, 0, 0, 0) would otherwise look already sent.
        if (k.unknown == 0 && std::memcmp(&k.color, &c, sizeof c) == 0) return false;
        k.color = c;
        k.unknown = 0;
        return true;
    }
    // Marks the other IDs' entries and leaves chan's own alone, which the caller fills in right
    // afterwards.
    static void forgetOverlappingCtrl(GXChannelID chan);
    static void forgetOverlappingColors(GXChannelID chan);
};
