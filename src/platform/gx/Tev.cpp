#include "platform/gx/Tev.h"

#include <cstring>

namespace gx {

namespace {

typedef uint16_t TevUVec __attribute__((vector_size(16)));

struct alignas(16) Constants {
    int16_t zero[kTevLanes], one[kTevLanes], half[kTevLanes];
    Constants() {
        for (int i = 0; i < kTevLanes; ++i) {
            zero[i] = 0;
            one[i] = 255;
            half[i] = 128;
        }
    }
};
const Constants s_const;

const uint8_t kFractions[8] = {255, 223, 191, 159, 128, 96, 64, 32};

int16_t konstValue(const PixelState& s, uint32_t sel, int channel) {
    if (sel < 8) return kFractions[sel];
    if (sel >= 0x0C && sel <= 0x0F) return s.konst[sel - 0x0C][channel];
    if (sel >= 0x10) return s.konst[sel & 3][(sel - 0x10) >> 2];
    return 0;
}

inline TevVec load(const int16_t* p) {
    TevVec v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
inline void store(int16_t* p, TevVec v) { std::memcpy(p, &v, sizeof(v)); }
inline TevVec splat(int v) {
    int16_t x = static_cast<int16_t>(v);
    return TevVec{x, x, x, x, x, x, x, x};
}
inline TevVec select(TevVec mask, TevVec a, TevVec b) { return (a & mask) | (b & ~mask); }
inline TevVec clampTo(TevVec v, int lo, int hi) {
    TevVec l = splat(lo), h = splat(hi);
    v = select(v < l, l, v);
    return select(v > h, h, v);
}

// One channel of an add or subtract stage.
void lerpChannel(const int16_t* pa, const int16_t* pb, const int16_t* pc, const int16_t* pd,
                 int16_t* out, int lanes, bool sub, int bias, int scale, bool clamp) {
    static const int kLeft[4] = {0, 1, 2, 0};
    int s = kLeft[scale];
    int right = scale == GX_CS_DIVIDE_2 ? 1 : 0;
    int round = scale == GX_CS_DIVIDE_2 ? 0 : (sub ? 127 : 128) >> s;
    int lo = clamp ? 0 : -1024, hi = clamp ? 255 : 1023;
    TevVec mask = splat(255);
    for (int i = 0; i < lanes; i += 8) {
        TevUVec a = TevUVec(load(pa + i) & mask);
        TevUVec b = TevUVec(load(pb + i) & mask);
        TevUVec c = TevUVec(load(pc + i) & mask);
        c += c >> 7;
        TevUVec t = a * (TevUVec(splat(256)) - c) + b * c;
        t = (t + TevUVec(splat(round))) >> (8 - s);
        TevVec lerp = TevVec(t);
        if (sub) lerp = -lerp;
        TevVec r = ((load(pd + i) + splat(bias)) << s) + lerp;
        r >>= right;
        store(out + i, clampTo(r, lo, hi));
    }
}

// Sources of one stage's inputs, per output channel.
struct Inputs {
    const int16_t* a[4];
    const int16_t* b[4];
    const int16_t* c[4];
    const int16_t* d[4];
};

const int16_t* colorSource(const TevStage& st, TevBatch& bt, int arg, int ch) {
    switch (arg) {
        case GX_CC_CPREV:
            return bt.regs[0][ch];
        case GX_CC_APREV:
            return bt.regs[0][3];
        case GX_CC_C0:
            return bt.regs[1][ch];
        case GX_CC_A0:
            return bt.regs[1][3];
        case GX_CC_C1:
            return bt.regs[2][ch];
        case GX_CC_A1:
            return bt.regs[2][3];
        case GX_CC_C2:
            return bt.regs[3][ch];
        case GX_CC_A2:
            return bt.regs[3][3];
        case GX_CC_TEXC:
            return bt.tex[st.texSwap[ch]];
        case GX_CC_TEXA:
            return bt.tex[st.texSwap[3]];
        case GX_CC_RASC:
            return bt.ras[st.rasChannel][st.rasSwap[ch]];
        case GX_CC_RASA:
            return bt.ras[st.rasChannel][st.rasSwap[3]];
        case GX_CC_ONE:
            return s_const.one;
        case GX_CC_HALF:
            return s_const.half;
        case GX_CC_KONST:
            return bt.konst[ch];
        default:
            return s_const.zero;
    }
}

const int16_t* alphaSource(const TevStage& st, TevBatch& bt, int arg) {
    switch (arg) {
        case GX_CA_APREV:
            return bt.regs[0][3];
        case GX_CA_A0:
            return bt.regs[1][3];
        case GX_CA_A1:
            return bt.regs[2][3];
        case GX_CA_A2:
            return bt.regs[3][3];
        case GX_CA_TEXA:
            return bt.tex[st.texSwap[3]];
        case GX_CA_RASA:
            return bt.ras[st.rasChannel][st.rasSwap[3]];
        case GX_CA_KONST:
            return bt.konst[3];
        default:
            return s_const.zero;
    }
}

// The comparison of a compare op on lanes i..i+7: a > b or a == b on the
// grouped channels (red; green and red; blue, green and red) or per channel.
TevVec compareMask(const Inputs& in, int group, int ch, bool eq, int i) {
    TevVec m255 = splat(255);
    if (group == 3) {
        TevVec a = load(in.a[ch] + i) & m255, b = load(in.b[ch] + i) & m255;
        return eq ? TevVec(a == b) : TevVec(a > b);
    }
    // Compare from the most significant channel down.
    TevVec result = splat(0), decided = splat(0);
    for (int c = group; c >= 0; --c) {
        TevVec a = load(in.a[c] + i) & m255, b = load(in.b[c] + i) & m255;
        TevVec gt = TevVec(a > b), ne = TevVec(a != b);
        if (!eq) result |= gt & ~decided;
        decided |= ne;
    }
    return eq ? ~decided : result;
}

void compareChannel(const Inputs& in, int group, int ch, bool eq, int16_t* out, int lanes,
                    bool clamp) {
    int lo = clamp ? 0 : -1024, hi = clamp ? 255 : 1023;
    TevVec m255 = splat(255);
    for (int i = 0; i < lanes; i += 8) {
        TevVec m = compareMask(in, group, ch, eq, i);
        TevVec r = load(in.d[ch] + i) + (m & (load(in.c[ch] + i) & m255));
        store(out + i, clampTo(r, lo, hi));
    }
}

}  // namespace

TevStage compileTevStage(const PixelState& s, int stage) {
    const TevStageState& src = s.stages[stage];
    TevStage st;
    std::memcpy(st.colorIn, src.colorIn, 4);
    std::memcpy(st.alphaIn, src.alphaIn, 4);
    st.colorOp = src.colorOp;
    st.colorBias = src.colorBias;
    st.colorScale = src.colorScale;
    st.colorClamp = src.colorClamp;
    st.colorOut = src.colorOut;
    st.alphaOp = src.alphaOp;
    st.alphaBias = src.alphaBias;
    st.alphaScale = src.alphaScale;
    st.alphaClamp = src.alphaClamp;
    st.alphaOut = src.alphaOut;
    for (int c = 0; c < 3; ++c) st.konst[c] = konstValue(s, src.kColorSel, c);
    st.konst[3] = konstValue(s, src.kAlphaSel, 3);
    switch (src.channel) {
        case GX_COLOR0:
        case GX_ALPHA0:
        case GX_COLOR0A0:
            st.rasChannel = 0;
            break;
        case GX_COLOR1:
        case GX_ALPHA1:
        case GX_COLOR1A1:
            st.rasChannel = 1;
            break;
        default:
            st.rasChannel = 2;
            break;
    }
    std::memcpy(st.rasSwap, s.swapTable[src.rasSwap], 4);
    std::memcpy(st.texSwap, s.swapTable[src.texSwap], 4);
    bool mapOn = src.texMap < GX_MAX_TEXMAP;
    st.texMap = static_cast<int8_t>(mapOn ? src.texMap : -1);
    st.texCoord = static_cast<int8_t>(mapOn && src.texCoord < GX_MAX_TEXCOORD ? src.texCoord : -1);
    return st;
}

void tevBegin(const PixelState& s, TevBatch& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            TevVec v = splat(s.regs[r][c]);
            for (int i = 0; i < b.lanes; i += 8) store(b.regs[r][c] + i, v);
        }
}

void tevRunStage(const TevStage& st, TevBatch& b) {
    for (int c = 0; c < 4; ++c) {
        TevVec v = splat(st.konst[c]);
        for (int i = 0; i < b.lanes; i += 8) store(b.konst[c] + i, v);
    }
    Inputs in;
    for (int ch = 0; ch < 3; ++ch) {
        in.a[ch] = colorSource(st, b, st.colorIn[0], ch);
        in.b[ch] = colorSource(st, b, st.colorIn[1], ch);
        in.c[ch] = colorSource(st, b, st.colorIn[2], ch);
        in.d[ch] = colorSource(st, b, st.colorIn[3], ch);
    }
    in.a[3] = alphaSource(st, b, st.alphaIn[0]);
    in.b[3] = alphaSource(st, b, st.alphaIn[1]);
    in.c[3] = alphaSource(st, b, st.alphaIn[2]);
    in.d[3] = alphaSource(st, b, st.alphaIn[3]);

    // Results go to scratch first: a stage may read the register it writes
    // on another channel (compares, the colour stage's alpha inputs).
    alignas(16) int16_t out[4][kTevLanes];
    int lanes = b.lanes;
    if (st.colorOp <= GX_TEV_SUB) {
        for (int ch = 0; ch < 3; ++ch)
            lerpChannel(in.a[ch], in.b[ch], in.c[ch], in.d[ch], out[ch], lanes,
                        st.colorOp == GX_TEV_SUB,
                        st.colorBias == GX_TB_ADDHALF   ? 128
                        : st.colorBias == GX_TB_SUBHALF ? -128
                                                        : 0,
                        st.colorScale, st.colorClamp);
    } else {
        int group = (st.colorOp >> 1) & 3;
        for (int ch = 0; ch < 3; ++ch)
            compareChannel(in, group, ch, st.colorOp & 1, out[ch], lanes, st.colorClamp);
    }
    if (st.alphaOp <= GX_TEV_SUB) {
        lerpChannel(in.a[3], in.b[3], in.c[3], in.d[3], out[3], lanes, st.alphaOp == GX_TEV_SUB,
                    st.alphaBias == GX_TB_ADDHALF   ? 128
                    : st.alphaBias == GX_TB_SUBHALF ? -128
                                                    : 0,
                    st.alphaScale, st.alphaClamp);
    } else {
        int group = (st.alphaOp >> 1) & 3;
        compareChannel(in, group, 3, st.alphaOp & 1, out[3], lanes, st.alphaClamp);
    }
    for (int ch = 0; ch < 3; ++ch)
        std::memcpy(b.regs[st.colorOut][ch], out[ch], sizeof(int16_t) * lanes);
    std::memcpy(b.regs[st.alphaOut][3], out[3], sizeof(int16_t) * lanes);
}

}  // namespace gx
