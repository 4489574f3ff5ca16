/*
 * Runs texture combiner stages over batches of pixels kept as 16-bit lanes, eight or sixteen at a
 * time. compileTevStage does the per-setting work once: it resolves constants and swaps, reduces
 * the arithmetic, turns each input into a small code and picks a one-pass routine where the
 * channels allow it. For a batch, tevBegin fills the registers that tevRegistersRead reported,
 * then tevRunStage is called stage by stage, each reading what earlier stages left in the batch
 * registers. The caller puts a stage's texel into the batch before running that stage.
 */
#include "platform/gx/Tev.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Only functions carrying this attribute are compiled for AVX2, so the rest of the file still runs
// on a processor without it. Such a function may be entered only after a check, here the batch's
// wide flag.
#define TANDREL_TEV_AVX2 __attribute__((target("avx2")))
#endif

namespace gx {

namespace {

// Unsigned lanes for the products: the largest sum, 255 * 256 + 128 = 65408, fits 16 unsigned bits
// but would turn negative in a signed lane, and the shift down has to bring in zeros.
typedef uint16_t TevUVec __attribute__((vector_size(16)));

// The arrays are a full batch long though a read with mask 0 touches just their start; read16
// needs at least sixteen lanes there. Their addresses also identify the constants in encodeSource,
// so there must be one shared instance.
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

// Selections 0x0C to 0x0F take the wanted channel of a konstant register, while those from 0x10
// spread one component over whatever channel asks: 0x16 gives register 2 (low two bits) and
// component 1 (6 >> 2), green. The component index stays in 0..3 only for sel up to 0x1F. The
// codes 8 to 0x0B yield 0.
int16_t konstValue(const PixelState& s, uint32_t sel, int channel) {
    if (sel < 8) return kFractions[sel];
    if (sel >= 0x0C && sel <= 0x0F) return s.konst[sel - 0x0C][channel];
    if (sel >= 0x10) return s.konst[sel & 3][(sel - 0x10) >> 2];
    return 0;
}

// Copying through memcpy needs no alignment and breaks no aliasing rule.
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
// Each lane of mask must be all ones or all zeros, as vector comparisons produce; anything else
// would mix bits of a and b.
inline TevVec select(TevVec mask, TevVec a, TevVec b) { return (a & mask) | (b & ~mask); }
inline TevVec clampLanes(TevVec v, TevVec l, TevVec h) {
#if defined(__SSE2__)
    return TevVec(_mm_min_epi16(_mm_max_epi16(__m128i(v), __m128i(l)), __m128i(h)));
#else
    v = select(v < l, l, v);
    return select(v > h, h, v);
#endif
}
inline TevVec clampTo(TevVec v, int lo, int hi) { return clampLanes(v, splat(lo), splat(hi)); }

// One input: a lane array, or eight lanes of one value (mask 0: every
// group of lanes reads the same eight).
struct Src {
    const int16_t* p;
    int mask;
};

// A mask of -1 leaves i as it is, and a mask of 0 turns every i into 0, so the loops need no
// branch between lane arrays and constants.
inline TevVec read(Src s, int i) { return load(s.p + (i & s.mask)); }

// Register 0 is PREV and 1 to 3 are C0 to C2. The alpha arguments ignore ch and so repeat alpha
// over the three colour channels. Swaps apply to texture and rasterised colours only, never to
// registers. Any argument not listed reads as zero.
Src colorSource(const TevStage& st, TevBatch& bt, int arg, int ch) {
    switch (arg) {
        case GX_CC_CPREV:
            return {bt.regs[0][ch], -1};
        case GX_CC_APREV:
            return {bt.regs[0][3], -1};
        case GX_CC_C0:
            return {bt.regs[1][ch], -1};
        case GX_CC_A0:
            return {bt.regs[1][3], -1};
        case GX_CC_C1:
            return {bt.regs[2][ch], -1};
        case GX_CC_A1:
            return {bt.regs[2][3], -1};
        case GX_CC_C2:
            return {bt.regs[3][ch], -1};
        case GX_CC_A2:
            return {bt.regs[3][3], -1};
        case GX_CC_TEXC:
            return {bt.tex[st.texSwap[ch]], -1};
        case GX_CC_TEXA:
            return {bt.tex[st.texSwap[3]], -1};
        case GX_CC_RASC:
            return {bt.ras[st.rasChannel][st.rasSwap[ch]], -1};
        case GX_CC_RASA:
            return {bt.ras[st.rasChannel][st.rasSwap[3]], -1};
        case GX_CC_ONE:
            return {s_const.one, 0};
        case GX_CC_HALF:
            return {s_const.half, 0};
        case GX_CC_KONST:
            return {st.konstLanes[ch], 0};
        default:
            return {s_const.zero, 0};
    }
}

// Alpha has no argument for one or half; those values can come only through the konstant, whose
// alpha selection sits in konstLanes[3].
Src alphaSource(const TevStage& st, TevBatch& bt, int arg) {
    switch (arg) {
        case GX_CA_APREV:
            return {bt.regs[0][3], -1};
        case GX_CA_A0:
            return {bt.regs[1][3], -1};
        case GX_CA_A1:
            return {bt.regs[2][3], -1};
        case GX_CA_A2:
            return {bt.regs[3][3], -1};
        case GX_CA_TEXA:
            return {bt.tex[st.texSwap[3]], -1};
        case GX_CA_RASA:
            return {bt.ras[st.rasChannel][st.rasSwap[3]], -1};
        case GX_CA_KONST:
            return {st.konstLanes[3], 0};
        default:
            return {s_const.zero, 0};
    }
}

// Sources of one stage's inputs, per output channel.
struct Inputs {
    Src a[4], b[4], c[4], d[4];
};

enum : uint8_t { kLerp, kLerpC0, kLerpC255, kCompare, kLerpA0 };

// c' = c + (c >> 7); (a * (256 - c') + b * c' + round) >> (8 - s) with
// round < 2^(8 - s) is a << s for c = 0 and b << s for c = 255.
TevChannelOp channelOp(uint32_t op, uint32_t bias, uint32_t scale, bool clamp, int constC) {
    static const int kLeft[4] = {0, 1, 2, 0};
    TevChannelOp o{};
    o.lo = static_cast<int16_t>(clamp ? 0 : -1024);
    o.hi = static_cast<int16_t>(clamp ? 255 : 1023);
    // Compares take no bias or scale, which stay 0 from the initialisation. The low bit chooses
    // equality and the next two the grouping: op 10 is greater-than on group 1, op 15 is equality
    // on group 3.
    if (op > GX_TEV_SUB) {
        o.kind = kCompare;
        o.group = static_cast<uint8_t>((op >> 1) & 3);
        o.eq = (op & 1) != 0;
        return o;
    }
    o.sub = op == GX_TEV_SUB;
    o.bias = static_cast<int16_t>(bias == GX_TB_ADDHALF ? 128 : bias == GX_TB_SUBHALF ? -128 : 0);
    o.shift = static_cast<int16_t>(kLeft[scale & 3]);
    o.right = static_cast<int16_t>(scale == GX_CS_DIVIDE_2 ? 1 : 0);
    // The rounding term shrinks with the shift because the sum is then shifted down by less than
    // 8. Subtracting uses 127 so that exact halves still round up after negation: a sum of 128
    // adds (128 + 128) >> 8 = 1, but subtracts (128 + 127) >> 8 = 0.
    o.round = static_cast<int16_t>(scale == GX_CS_DIVIDE_2 ? 0 : (o.sub ? 127 : 128) >> o.shift);
    o.kind = constC == 0 ? kLerpC0 : constC == 255 ? kLerpC255 : kLerp;
    return o;
}

// The comparison of a compare op on lanes i..i+7: a > b or a == b on the
// grouped channels (red; green and red; blue, green and red) or per channel.
TevVec compareMask(const Inputs& in, int group, int ch, bool eq, int i) {
    // Registers are signed and wider than 8 bits, but a compare looks at the low 8 bits only: a
    // register of -1 counts as 255.
    TevVec m255 = splat(255);
    if (group == 3) {
        TevVec a = read(in.a[ch], i) & m255, b = read(in.b[ch], i) & m255;
        return eq ? TevVec(a == b) : TevVec(a > b);
    }
    // Compare from the most significant channel down.
    TevVec result = splat(0), decided = splat(0);
    // A lane is decided at the first channel that differs, and lower channels can then no longer
    // change it. For group 1 with green 5 against 5 and red 9 against 3, green leaves the lane
    // open and red sets the result. Equality is simply a lane that was never decided.
    for (int c = group; c >= 0; --c) {
        TevVec a = read(in.a[c], i) & m255, b = read(in.b[c], i) & m255;
        TevVec gt = TevVec(a > b), ne = TevVec(a != b);
        if (!eq) result |= gt & ~decided;
        decided |= ne;
    }
    return eq ? ~decided : result;
}

// One channel of an add or subtract stage; the settings are copied first,
// as the stores could otherwise alias them.
template <int Kind>
void lerpRun(const TevChannelOp& op, const Inputs& in, int ch, int16_t* out, int lanes) {
    // Kind is a template argument so that the choice of formula is settled at compile time and
    // does not cost a branch per lane group.
    const Src pa = in.a[ch], pb = in.b[ch], pc = in.c[ch], pd = in.d[ch];
    const int shift = op.shift, right = op.right;
    const bool sub = op.sub;
    const TevVec mask = splat(255), bias = splat(op.bias), lo = splat(op.lo), hi = splat(op.hi);
    const TevUVec round = TevUVec(splat(op.round)), n256 = TevUVec(splat(256));
    for (int i = 0; i < lanes; i += 8) {
        TevVec lerp;
        if (Kind == kLerpC0) {
            lerp = (read(pa, i) & mask) << shift;
        } else if (Kind == kLerpC255) {
            lerp = (read(pb, i) & mask) << shift;
        } else if (Kind == kLerpA0) {
            // a = 0: its product vanishes.
            TevUVec b = TevUVec(read(pb, i) & mask);
            TevUVec c = TevUVec(read(pc, i) & mask);
            c += c >> 7;
            lerp = TevVec((b * c + round) >> (8 - shift));
        } else {
            TevUVec a = TevUVec(read(pa, i) & mask);
            TevUVec b = TevUVec(read(pb, i) & mask);
            TevUVec c = TevUVec(read(pc, i) & mask);
            // Stretches 0..255 to 0..256 so that c = 255 gives exactly b. With a = 0, b = 200, c =
            // 128 and no scale, c becomes 129 and the result is (200 * 129 + 128) >> 8 = 101.
            c += c >> 7;
            TevUVec t = a * (n256 - c) + b * c;
            lerp = TevVec((t + round) >> (8 - shift));
        }
        if (sub) lerp = -lerp;
        // d is not masked, so it keeps its sign and 11-bit range. The largest sum, (1023 + 128) *
        // 4 + 255 * 4 = 5624, is far inside 16 bits, so nothing wraps before the clamp.
        TevVec r = ((read(pd, i) + bias) << shift) + lerp;
        // Halving comes after d is added and is an arithmetic shift, which rounds down: -3 becomes
        // -2.
        store(out + i, clampLanes(r >> right, lo, hi));
    }
}

// The mask is all ones where the comparison holds, so the and yields c or 0 without a branch. As
// in a lerp, c is cut to 8 bits and d keeps its sign.
void compareRun(const TevChannelOp& op, const Inputs& in, int ch, int16_t* out, int lanes) {
    for (int i = 0; i < lanes; i += 8) {
        TevVec m = compareMask(in, op.group, ch, op.eq, i);
        TevVec r = read(in.d[ch], i) + (m & (read(in.c[ch], i) & splat(255)));
        store(out + i, clampTo(r, op.lo, op.hi));
    }
}

void channelRun(const TevChannelOp& op, const Inputs& in, int ch, int16_t* out, int lanes) {
    switch (op.kind) {
        case kLerpC0:
            lerpRun<kLerpC0>(op, in, ch, out, lanes);
            break;
        case kLerpC255:
            lerpRun<kLerpC255>(op, in, ch, out, lanes);
            break;
        case kLerp:
            lerpRun<kLerp>(op, in, ch, out, lanes);
            break;
        case kLerpA0:
            lerpRun<kLerpA0>(op, in, ch, out, lanes);
            break;
        default:
            compareRun(op, in, ch, out, lanes);
            break;
    }
}

// Whether channel ch's result may be stored before the later channels
// have read their inputs.
bool readLater(const Inputs& in, const TevChannelOp* ops, int ch, const int16_t* out) {
    // Earlier channels have finished reading by now, and a channel may overwrite its own input
    // since it loads each lane group before storing it. That leaves the channels after ch to
    // check.
    for (int k = ch + 1; k < 4; ++k) {
        // A grouped compare reads a and b of the colour channels whichever channel it computes,
        // alpha included. The test covers all three even for a smaller group; that can cost a
        // needless copy but never a wrong result.
        int lo = ops[k].kind == kCompare ? 0 : k, hi = ops[k].kind == kCompare ? 2 : k;
        if (ops[k].kind == kCompare && ops[k].group == 3) lo = hi = k;
        for (int c = lo; c <= hi; ++c)
            if (in.a[c].p == out || in.b[c].p == out) return true;
        if (in.c[k].p == out || in.d[k].p == out) return true;
    }
    return false;
}

Inputs resolveInputs(const TevStage& st, TevBatch& b) {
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
    return in;
}

// Colour and alpha may go to different registers, so the four pointers need not belong to one
// register.
void outputs(const TevStage& st, TevBatch& b, int16_t* out[4]) {
    out[0] = b.regs[st.colorOut][0];
    out[1] = b.regs[st.colorOut][1];
    out[2] = b.regs[st.colorOut][2];
    out[3] = b.regs[st.alphaOut][3];
}

// A stage may read the register it writes on another channel (compares,
// the colour stage's alpha inputs). Sources are the same arrays of any
// batch, so one batch's addresses decide it for all.
// Codes at and above kSrcConst name a constant: zero, one, half, then the
// stage's konstant lanes of channels 0..3.
constexpr uint16_t kSrcConst = 0x8000;
static_assert(sizeof(TevBatch) < kSrcConst, "batch offsets must stay below the constants");

// Offsets and numbers replace pointers so that a compiled stage can be copied and run on any
// batch: a pointer into konstLanes would still refer to the stage it was copied from. src must
// have been resolved against this same layout and st, as the match is by address.
uint16_t encodeSource(const Src& src, const TevBatch& layout, const TevStage& st) {
    uintptr_t p = reinterpret_cast<uintptr_t>(src.p), base = reinterpret_cast<uintptr_t>(&layout);
    if (p >= base && p < base + sizeof(TevBatch)) return static_cast<uint16_t>(p - base);
    if (src.p == s_const.one) return kSrcConst + 1;
    if (src.p == s_const.half) return kSrcConst + 2;
    for (int c = 0; c < 4; ++c)
        if (src.p == st.konstLanes[c]) return static_cast<uint16_t>(kSrcConst + 3 + c);
    return kSrcConst;
}

inline Src decodeSource(uint16_t code, const TevStage& st, const TevBatch& b) {
    if (code < kSrcConst)
        return {reinterpret_cast<const int16_t*>(reinterpret_cast<const char*>(&b) + code), -1};
    switch (code - kSrcConst) {
        case 1:
            return {s_const.one, 0};
        case 2:
            return {s_const.half, 0};
        case 3:
        case 4:
        case 5:
        case 6:
            return {st.konstLanes[code - kSrcConst - 3], 0};
        default:
            return {s_const.zero, 0};
    }
}

// The stage's sources and the results that must wait in scratch, from one
// batch's addresses: every batch has the same layout.
void planStage(TevStage& st) {
    // Only the addresses inside this batch are used, never its contents.
    static TevBatch s_layout;
    Inputs in = resolveInputs(st, s_layout);
    int16_t* out[4];
    outputs(st, s_layout, out);
    for (int ch = 0; ch < 4; ++ch) {
        // Needs st.ops, because whether a later channel is a compare decides which inputs it
        // reads.
        st.late[ch] = readLater(in, st.ops, ch, out[ch]);
        st.inputs[ch][0] = encodeSource(in.a[ch], s_layout, st);
        st.inputs[ch][1] = encodeSource(in.b[ch], s_layout, st);
        st.inputs[ch][2] = encodeSource(in.c[ch], s_layout, st);
        st.inputs[ch][3] = encodeSource(in.d[ch], s_layout, st);
    }
}

Inputs stageInputs(const TevStage& st, const TevBatch& b) {
    Inputs in;
    for (int ch = 0; ch < 4; ++ch) {
        in.a[ch] = decodeSource(st.inputs[ch][0], st, b);
        in.b[ch] = decodeSource(st.inputs[ch][1], st, b);
        in.c[ch] = decodeSource(st.inputs[ch][2], st, b);
        in.d[ch] = decodeSource(st.inputs[ch][3], st, b);
    }
    return in;
}

#if defined(TANDREL_TEV_AVX2)
typedef int16_t TevVec16 __attribute__((vector_size(32)));
typedef uint16_t TevUVec16 __attribute__((vector_size(32)));

// Always loads sixteen lanes, also for a constant, which is why konstLanes holds sixteen values
// and not eight.
TANDREL_TEV_AVX2 inline TevVec16 read16(Src s, int i) {
    TevVec16 v;
    std::memcpy(&v, s.p + (i & s.mask), sizeof(v));
    return v;
}

// lerpLanes on sixteen lanes: the same integer arithmetic.
template <int Kind>
TANDREL_TEV_AVX2 inline TevVec16 lerpLanes16(const TevChannelOp& op, Src pa, Src pb, Src pc, Src pd,
                                             int i) {
    const TevVec16 mask = TevVec16{} + 255;
    const int shift = op.shift;
    const TevUVec16 round = TevUVec16{} + static_cast<uint16_t>(op.round);
    TevVec16 lerp;
    if (Kind == kLerpC0) {
        lerp = (read16(pa, i) & mask) << shift;
    } else if (Kind == kLerpC255) {
        lerp = (read16(pb, i) & mask) << shift;
    } else if (Kind == kLerpA0) {
        TevUVec16 b = TevUVec16(read16(pb, i) & mask);
        TevUVec16 c = TevUVec16(read16(pc, i) & mask);
        c += c >> 7;
        lerp = TevVec16((b * c + round) >> (8 - shift));
    } else {
        TevUVec16 a = TevUVec16(read16(pa, i) & mask);
        TevUVec16 b = TevUVec16(read16(pb, i) & mask);
        TevUVec16 c = TevUVec16(read16(pc, i) & mask);
        c += c >> 7;
        TevUVec16 t = a * ((TevUVec16{} + 256) - c) + b * c;
        lerp = TevVec16((t + round) >> (8 - shift));
    }
    // Negated after rounding, as in the narrow version; both widths must stay equal step for step,
    // since one batch can be split between them.
    if (op.sub) lerp = -lerp;
    TevVec16 r = ((read16(pd, i) + op.bias) << shift) + lerp;
    r = r >> op.right;
    __m256i v = _mm256_min_epi16(_mm256_max_epi16(__m256i(r), _mm256_set1_epi16(op.lo)),
                                 _mm256_set1_epi16(op.hi));
    return TevVec16(v);
}

// lanes must be a multiple of 16: a shorter remainder would be read and written past the count
// given. fusedRun rounds it down and finishes the rest itself.
template <int KindC, int KindA>
TANDREL_TEV_AVX2 void fusedRun16(const Inputs& in, int16_t* const out[4], const TevStage& st,
                                 int lanes) {
    // Local copies, so the stores of 16-bit results below cannot be taken to change the settings.
    // One colour operation serves all three channels.
    const TevChannelOp oc = st.ops[0], oa = st.ops[3];
    for (int i = 0; i < lanes; i += 16) {
        TevVec16 r[4];
        for (int ch = 0; ch < 3; ++ch)
            r[ch] = lerpLanes16<KindC>(oc, in.a[ch], in.b[ch], in.c[ch], in.d[ch], i);
        r[3] = lerpLanes16<KindA>(oa, in.a[3], in.b[3], in.c[3], in.d[3], i);
        for (int ch = 0; ch < 4; ++ch) std::memcpy(out[ch] + i, &r[ch], sizeof(TevVec16));
    }
}
#endif

// One add or subtract channel's settings as vectors, for the fused pass.
struct LerpParams {
    TevVec bias, lo, hi;
    TevUVec round;
    int shift, right;
    bool sub;
    explicit LerpParams(const TevChannelOp& op)
        : bias(splat(op.bias)),
          lo(splat(op.lo)),
          hi(splat(op.hi)),
          round(TevUVec(splat(op.round))),
          shift(op.shift),
          right(op.right),
          sub(op.sub) {}
};

// Lanes i..i+7 of one channel, as lerpRun computes them.
template <int Kind>
inline TevVec lerpLanes(const LerpParams& p, Src pa, Src pb, Src pc, Src pd, int i) {
    const TevVec mask = splat(255);
    TevVec lerp;
    if (Kind == kLerpC0) {
        lerp = (read(pa, i) & mask) << p.shift;
    } else if (Kind == kLerpC255) {
        lerp = (read(pb, i) & mask) << p.shift;
    } else if (Kind == kLerpA0) {
        TevUVec b = TevUVec(read(pb, i) & mask);
        TevUVec c = TevUVec(read(pc, i) & mask);
        c += c >> 7;
        lerp = TevVec((b * c + p.round) >> (8 - p.shift));
    } else {
        TevUVec a = TevUVec(read(pa, i) & mask);
        TevUVec b = TevUVec(read(pb, i) & mask);
        TevUVec c = TevUVec(read(pc, i) & mask);
        c += c >> 7;
        TevUVec t = a * (TevUVec(splat(256)) - c) + b * c;
        lerp = TevVec((t + p.round) >> (8 - p.shift));
    }
    if (p.sub) lerp = -lerp;
    TevVec r = ((read(pd, i) + p.bias) << p.shift) + lerp;
    return clampLanes(r >> p.right, p.lo, p.hi);
}

// The four channels lane group by lane group. With no late channel no
// channel reads what another writes, so the order of lanes does not matter.
template <int KindC, int KindA>
void fusedRun(const TevStage& st, TevBatch& b) {
    Inputs in = stageInputs(st, b);
    int16_t* out[4];
    outputs(st, b, out);
    int first = 0;
#if defined(TANDREL_TEV_AVX2)
    // The wide pass covers the largest multiple of 16 and the loop below the remaining eight
    // lanes, if any: 40 lanes are split into 32 and 8.
    if (b.wide) {
        first = b.lanes & ~15;
        fusedRun16<KindC, KindA>(in, out, st, first);
    }
#endif
    const LerpParams pc(st.ops[0]), pa(st.ops[3]);
    for (int i = first; i < b.lanes; i += 8) {
        TevVec r[4];
        for (int ch = 0; ch < 3; ++ch)
            r[ch] = lerpLanes<KindC>(pc, in.a[ch], in.b[ch], in.c[ch], in.d[ch], i);
        r[3] = lerpLanes<KindA>(pa, in.a[3], in.b[3], in.c[3], in.d[3], i);
        // Stored only after all four channels are computed. A colour channel may read the alpha
        // register that this stage also writes, and must still see its old lanes.
        for (int ch = 0; ch < 4; ++ch) store(out[ch] + i, r[ch]);
    }
}

// Turns the run-time kind of alpha into a template argument, with the colour kind already fixed by
// the overload below. Compares have no fused form and give null.
template <int KindC>
void (*fusedFor(int kindA))(const TevStage&, TevBatch&) {
    switch (kindA) {
        case kLerpC0:
            return fusedRun<KindC, kLerpC0>;
        case kLerpC255:
            return fusedRun<KindC, kLerpC255>;
        case kLerpA0:
            return fusedRun<KindC, kLerpA0>;
        case kLerp:
            return fusedRun<KindC, kLerp>;
        default:
            return nullptr;
    }
}

void (*fusedFor(int kindC, int kindA))(const TevStage&, TevBatch&) {
    switch (kindC) {
        case kLerpC0:
            return fusedFor<kLerpC0>(kindA);
        case kLerpC255:
            return fusedFor<kLerpC255>(kindA);
        case kLerpA0:
            return fusedFor<kLerpA0>(kindA);
        case kLerp:
            return fusedFor<kLerp>(kindA);
        default:
            return nullptr;
    }
}

}  // namespace

TevStage compileTevStage(const PixelState& s, int stage) {
    const TevStageState& src = s.stages[stage];
    TevStage st;
    // The settings are copied whole, but the run-time path works from ops, inputs and late, which
    // are derived below. Changing a copied setting afterwards does not change how the stage runs.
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
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 16; ++i) st.konstLanes[c][i] = st.konst[c];
    // The constant c inputs, for the reduced lerps.
    for (int ch = 0; ch < 4; ++ch) {
        int arg = ch < 3 ? src.colorIn[2] : src.alphaIn[2];
        int c = -1;
        if (ch < 3) {
            if (arg == GX_CC_ZERO) c = 0;
            if (arg == GX_CC_ONE) c = 255;
            if (arg == GX_CC_HALF) c = 128;
            // Each colour channel has its own konstant component, so one stage can end up with
            // different kinds: 255, 0 and 90 give a plain b, a plain a and a full lerp.
            if (arg == GX_CC_KONST) c = st.konst[ch] & 255;
        } else {
            if (arg == GX_CA_ZERO) c = 0;
            if (arg == GX_CA_KONST) c = st.konst[3] & 255;
        }
        st.ops[ch] = ch < 3
                         ? channelOp(src.colorOp, src.colorBias, src.colorScale, src.colorClamp, c)
                         : channelOp(src.alphaOp, src.alphaBias, src.alphaScale, src.alphaClamp, c);
        bool aZero = ch < 3 ? src.colorIn[0] == GX_CC_ZERO : src.alphaIn[0] == GX_CA_ZERO;
        // Applied only where c is not already a constant 0 or 255, as those forms are cheaper
        // still and do not need a to be zero.
        if (st.ops[ch].kind == kLerp && aZero) st.ops[ch].kind = kLerpA0;
    }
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
            // Any other channel reads the batch's third rasterised set, which is expected to hold
            // zeros.
            st.rasChannel = 2;
            break;
    }
    std::memcpy(st.rasSwap, s.swapTable[src.rasSwap], 4);
    std::memcpy(st.texSwap, s.swapTable[src.texSwap], 4);
    bool mapOn = src.texMap < GX_MAX_TEXMAP;
    st.texMap = static_cast<int8_t>(mapOn ? src.texMap : -1);
    // A coordinate without a map is dropped as well, so texCoord is never set while texMap is -1.
    st.texCoord = static_cast<int8_t>(mapOn && src.texCoord < GX_MAX_TEXCOORD ? src.texCoord : -1);
    // Has to follow the operations, the swaps and the rasterised channel, all of which it reads.
    planStage(st);
    // The colour channels share every setting except the kind, which can differ through a konstant
    // c, so equal kinds are enough for one operation to serve all three.
    bool alike = st.ops[0].kind == st.ops[1].kind && st.ops[0].kind == st.ops[2].kind;
    bool late = st.late[0] || st.late[1] || st.late[2] || st.late[3];
    st.fused = alike && !late ? fusedFor(st.ops[0].kind, st.ops[3].kind) : nullptr;
    return st;
}

// Walks the stages in order and keeps the reads that no earlier stage has covered. Inputs that a
// reduced kind ignores are counted too, which at worst fills a register needlessly.
uint16_t tevRegistersRead(const TevStage* stages, int numStages) {
    const size_t regs = offsetof(TevBatch, regs), each = sizeof(int16_t) * kTevLanes;
    uint32_t read = 0, written = 0;
    for (int i = 0; i < numStages; ++i) {
        const TevStage& st = stages[i];
        for (int ch = 0; ch < 4; ++ch)
            for (int k = 0; k < 4; ++k) {
                size_t code = st.inputs[ch][k];
                if (code >= kSrcConst || code < regs || code >= regs + 16 * each) continue;
                // Each register channel takes 128 bytes, so a code 640 bytes past the start of
                // regs is bit 5: register 1, green.
                read |= (1u << ((code - regs) / each)) & ~written;
            }
        // Added after the stage's own reads, since a stage sees the old value of a register it
        // also writes.
        written |= 7u << (st.colorOut * 4) | 8u << (st.alphaOut * 4);
    }
    // PREV is read once more after the last stage, so any of its channels that no stage wrote must
    // start from the state.
    return static_cast<uint16_t>(read | (0xFu & ~written));
}

// b.lanes must be set first. Registers left out of the mask keep the lanes of the previous batch,
// so the mask has to come from the same stages that will run.
void tevBegin(const PixelState& s, TevBatch& b, uint16_t registers) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (!(registers & (1u << (r * 4 + c)))) continue;
            TevVec v = splat(s.regs[r][c]);
            for (int i = 0; i < b.lanes; i += 8) store(b.regs[r][c] + i, v);
        }
}

void tevRunStage(const TevStage& st, TevBatch& b) {
    if (st.fused) {
        st.fused(st, b);
        return;
    }
    Inputs in = stageInputs(st, b);
    int16_t* out[4];
    outputs(st, b, out);
    // Only the rows of late channels are written and copied back. The copy waits until all four
    // channels have run, because a later one may still need the old register.
    alignas(16) int16_t scratch[4][kTevLanes];
    for (int ch = 0; ch < 4; ++ch)
        channelRun(st.ops[ch], in, ch, st.late[ch] ? scratch[ch] : out[ch], b.lanes);
    for (int ch = 0; ch < 4; ++ch)
        if (st.late[ch]) std::memcpy(out[ch], scratch[ch], sizeof(int16_t) * b.lanes);
}

}  // namespace gx
