#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXGeometry.h"

// The colour channels: material times the clamped sum of ambient and the
// enabled lights, in eye space. Per light:
//   diffuse  none 1, sign n.l, clamp max(0, n.l)   (l: unit vector to the light)
//   spot     max(0, a0 + a1 c + a2 c^2) / (k0 + k1 d + k2 d^2),
//            c = max(0, l.dir) (dir points from the lit surface towards the
//            light, as GXInitLightDir stores it), d = distance to the light
//   specular the same polynomials in c = max(0, n.dir) where n.l >= 0, else 0
//            (dir: the half-angle vector)
// A denominator that is not positive lights nothing. The sum is clamped to
// 0..255 per component and the result is mat * sum / 255 rounded.
namespace gx {

namespace {

inline float dot3(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline uint8_t toByte(float v) {
    v += 0.5f;
    return static_cast<uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
}

// toByte on four values side by side (a NaN converts to 0 in both).
inline void toBytes(const float v[4], uint8_t out[4]) {
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    __m128 x = _mm_add_ps(_mm_loadu_ps(v), _mm_set1_ps(0.5f));
    x = _mm_andnot_ps(_mm_cmplt_ps(x, zero), x);
    __m128 high = _mm_cmpgt_ps(x, top);
    x = _mm_or_ps(_mm_and_ps(high, top), _mm_andnot_ps(high, x));
    __m128i q = _mm_cvttps_epi32(x);
    q = _mm_packs_epi32(q, q);
    q = _mm_packus_epi16(q, q);
    int bytes = _mm_cvtsi128_si32(q);
    std::memcpy(out, &bytes, 4);
#else
    for (int k = 0; k < 4; ++k) out[k] = toByte(v[k]);
#endif
}

// A cosine in 0..1; not-a-number (a direction never set) counts as 0, so
// zero coefficients stay zero terms.
inline float cosine(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }

// One light's scale for a channel (attenuation times diffuse term). The
// dot products with the unnormalised light vector run beside the square
// root, which keeps the chain short.
float lightScale(const HwLight& L, const ChanCtrl& c, const float p[3], const float n[3]) {
    const float l[3] = {L.pos[0] - p[0], L.pos[1] - p[1], L.pos[2] - p[2]};
    const float d2 = dot3(l, l);
    const float nlRaw = dot3(n, l);
    const float ldRaw = dot3(l, L.dir);
    const float id = d2 > 0.0f ? 1.0f / std::sqrt(d2) : 0.0f;
    const float nl = nlRaw * id;
    float attn = 1.0f;
    if (c.attnFn == GX_AF_SPOT) {
        const float d = d2 * id;
        const float cs = cosine(ldRaw * id);
        float num = L.a[0] + L.a[1] * cs + L.a[2] * cs * cs;
        float den = L.k[0] + L.k[1] * d + L.k[2] * d2;
        attn = den > 0.0f ? (num > 0.0f ? num : 0.0f) / den : 0.0f;
    } else if (c.attnFn == GX_AF_SPEC) {
        const float cs = nl >= 0.0f ? cosine(dot3(n, L.dir)) : 0.0f;
        float num = L.a[0] + L.a[1] * cs + L.a[2] * cs * cs;
        float den = L.k[0] + L.k[1] * cs + L.k[2] * cs * cs;
        attn = den > 0.0f ? (num > 0.0f ? num : 0.0f) / den : 0.0f;
    }
    float diff = 1.0f;
    if (c.diffFn == GX_DF_SIGN)
        diff = nl;
    else if (c.diffFn == GX_DF_CLAMP)
        diff = nl > 0.0f ? nl : 0.0f;
    return attn * diff;
}

// Lights components [k0, k1) of one channel into out.
void lightChannel(const ChanCtrl& c, const float mat[4], const float amb[4], int k0, int k1,
                  const float p[3], const float n[3], uint8_t out[4]) {
    if (!c.enable) {
        uint8_t res[4];
        toBytes(mat, res);
        for (int k = k0; k < k1; ++k) out[k] = res[k];
        return;
    }
    const GeometryState& g = geo();
    float acc[4] = {amb[0], amb[1], amb[2], amb[3]};
    for (uint32_t mask = c.lightMask; mask; mask &= mask - 1) {
        const HwLight& L = g.light[__builtin_ctz(mask)];
        float s = lightScale(L, c, p, n);
        for (int k = 0; k < 4; ++k) acc[k] += L.color[k] * s;
    }
    float lit[4];
    for (int k = 0; k < 4; ++k) {
        float a = acc[k] < 0.0f ? 0.0f : acc[k] > 255.0f ? 255.0f : acc[k];
        lit[k] = mat[k] * a * (1.0f / 255.0f);
    }
    uint8_t res[4];
    toBytes(lit, res);
    for (int k = k0; k < k1; ++k) out[k] = res[k];
}

inline void toFloat(GXColor c, float out[4]) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

void setChan(GXChannelID chan, uint8_t enable, GXColorSrc ambSrc, GXColorSrc matSrc,
             uint32_t lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn) {
    ChanCtrl c;
    c.enable = enable != 0;
    c.ambSrc = static_cast<uint8_t>(ambSrc);
    c.matSrc = static_cast<uint8_t>(matSrc);
    c.lightMask = static_cast<uint8_t>(lightMask);
    c.diffFn = static_cast<uint8_t>(diffFn);
    c.attnFn = static_cast<uint8_t>(attnFn);
    GeometryState& g = geo();
    switch (chan) {
        case GX_COLOR0:
        case GX_COLOR1:
        case GX_ALPHA0:
        case GX_ALPHA1:
            g.chan[chan] = c;
            break;
        case GX_COLOR0A0:
            g.chan[0] = g.chan[2] = c;
            break;
        case GX_COLOR1A1:
            g.chan[1] = g.chan[3] = c;
            break;
        default:
            break;
    }
}

// Which colour registers a channel id writes: bit 0 colour, bit 1 alpha.
void setChanColor(float (*regs)[4], GXChannelID chan, GXColor color) {
    float c[4];
    toFloat(color, c);
    int i;
    int parts;
    switch (chan) {
        case GX_COLOR0:
            i = 0, parts = 1;
            break;
        case GX_COLOR1:
            i = 1, parts = 1;
            break;
        case GX_ALPHA0:
            i = 0, parts = 2;
            break;
        case GX_ALPHA1:
            i = 1, parts = 2;
            break;
        case GX_COLOR0A0:
            i = 0, parts = 3;
            break;
        case GX_COLOR1A1:
            i = 1, parts = 3;
            break;
        default:
            return;
    }
    if (parts & 1) regs[i][0] = c[0], regs[i][1] = c[1], regs[i][2] = c[2];
    if (parts & 2) regs[i][3] = c[3];
}

#if defined(__SSE2__)

// The same per light and channel, for kLanes vertices side by side: one
// vector per component, each lane through the scalar code's operations.
struct Lanes3 {
    __m128 v[3];
};

inline __m128 dot3(const Lanes3& a, const Lanes3& b) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.v[0], b.v[0]), _mm_mul_ps(a.v[1], b.v[1])),
                      _mm_mul_ps(a.v[2], b.v[2]));
}

inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline __m128 cosine(__m128 c) {
    const __m128 one = _mm_set1_ps(1.0f);
    return _mm_and_ps(_mm_cmpgt_ps(c, _mm_setzero_ps()), select(_mm_cmplt_ps(c, one), c, one));
}

// (a0 + a1 x + a2 x x) in the scalar code's order.
inline __m128 poly(const float a[3], __m128 x) {
    return _mm_add_ps(_mm_add_ps(_mm_set1_ps(a[0]), _mm_mul_ps(_mm_set1_ps(a[1]), x)),
                      _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(a[2]), x), x));
}

inline __m128 ratio(__m128 num, __m128 den) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 n = _mm_and_ps(_mm_cmpgt_ps(num, zero), num);
    return _mm_and_ps(_mm_cmpgt_ps(den, zero), _mm_div_ps(n, den));
}

__m128 lightScale(const HwLight& L, const ChanCtrl& c, const Lanes3& p, const Lanes3& n) {
    const __m128 zero = _mm_setzero_ps();
    Lanes3 l, dir;
    for (int k = 0; k < 3; ++k) {
        l.v[k] = _mm_sub_ps(_mm_set1_ps(L.pos[k]), p.v[k]);
        dir.v[k] = _mm_set1_ps(L.dir[k]);
    }
    const __m128 d2 = dot3(l, l);
    const __m128 nlRaw = dot3(n, l);
    const __m128 ldRaw = dot3(l, dir);
    const __m128 id =
        _mm_and_ps(_mm_cmpgt_ps(d2, zero), _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(d2)));
    const __m128 nl = _mm_mul_ps(nlRaw, id);
    __m128 attn = _mm_set1_ps(1.0f);
    if (c.attnFn == GX_AF_SPOT) {
        const __m128 d = _mm_mul_ps(d2, id);
        const __m128 cs = cosine(_mm_mul_ps(ldRaw, id));
        const __m128 den =
            _mm_add_ps(_mm_add_ps(_mm_set1_ps(L.k[0]), _mm_mul_ps(_mm_set1_ps(L.k[1]), d)),
                       _mm_mul_ps(_mm_set1_ps(L.k[2]), d2));
        attn = ratio(poly(L.a, cs), den);
    } else if (c.attnFn == GX_AF_SPEC) {
        const __m128 cs = _mm_and_ps(_mm_cmpge_ps(nl, zero), cosine(dot3(n, dir)));
        attn = ratio(poly(L.a, cs), poly(L.k, cs));
    }
    __m128 diff = _mm_set1_ps(1.0f);
    if (c.diffFn == GX_DF_SIGN)
        diff = nl;
    else if (c.diffFn == GX_DF_CLAMP)
        diff = _mm_and_ps(_mm_cmpgt_ps(nl, zero), nl);
    return _mm_mul_ps(attn, diff);
}

// toBytes on each component's lanes; lane l's bytes RGBA in word l.
inline __m128i toBytes(const __m128 v[4]) {
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    __m128i word = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        __m128 x = _mm_add_ps(v[k], _mm_set1_ps(0.5f));
        x = _mm_andnot_ps(_mm_cmplt_ps(x, zero), x);
        x = select(_mm_cmpgt_ps(x, top), top, x);
        // 0..255, or the conversion's negative answer for NaN, which
        // saturates to 0 as in the scalar packing.
        __m128i q = _mm_cvttps_epi32(x);
        q = _mm_and_si128(q, _mm_cmpgt_epi32(q, _mm_set1_epi32(-1)));
        word = _mm_or_si128(word, _mm_slli_epi32(q, 8 * k));
    }
    return word;
}

void lightChannel(const ChanCtrl& c, const __m128 mat[4], const __m128 amb[4], int k0, int k1,
                  const Lanes3& p, const Lanes3& n, int count, int chan, VertexOut* out) {
    __m128 lit[4];
    if (!c.enable) {
        for (int k = 0; k < 4; ++k) lit[k] = mat[k];
    } else {
        const GeometryState& g = geo();
        __m128 acc[4] = {amb[0], amb[1], amb[2], amb[3]};
        for (uint32_t mask = c.lightMask; mask; mask &= mask - 1) {
            const HwLight& L = g.light[__builtin_ctz(mask)];
            const __m128 s = lightScale(L, c, p, n);
            for (int k = 0; k < 4; ++k)
                acc[k] = _mm_add_ps(acc[k], _mm_mul_ps(_mm_set1_ps(L.color[k]), s));
        }
        const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
        for (int k = 0; k < 4; ++k) {
            const __m128 a = _mm_andnot_ps(_mm_cmplt_ps(acc[k], zero),
                                           select(_mm_cmpgt_ps(acc[k], top), top, acc[k]));
            lit[k] = _mm_mul_ps(_mm_mul_ps(mat[k], a), _mm_set1_ps(1.0f / 255.0f));
        }
    }
    alignas(16) uint32_t rgba[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(rgba), toBytes(lit));
    for (int l = 0; l < count; ++l) {
        uint8_t* o = out[l].rv.color[chan];
        // Only components k0..k1-1 change.
        const uint32_t keep =
            k0 == 0 && k1 == 4 ? 0u : ~(((1u << (8 * (k1 - k0))) - 1) << (8 * k0));
        uint32_t w;
        std::memcpy(&w, o, 4);
        w = (w & keep) | (rgba[l] & ~keep);
        std::memcpy(o, &w, 4);
    }
}

#endif

// With no lights a component comes out as toBytes(mat * clamp(amb) / 255).
// Where one factor is the vertex byte and the other a register holding 255,
// that is the vertex byte itself for every byte (checked once here through
// the same operations), so the vertex byte can pass straight through.
bool fullRegisterIsIdentity() {
    static const bool identity = [] {
        for (int v = 0; v < 256; ++v) {
            const float a = static_cast<float>(v);
            const float lit[4] = {255.0f * a * (1.0f / 255.0f), a * 255.0f * (1.0f / 255.0f), a, a};
            uint8_t b[4];
            toBytes(lit, b);
            for (int k = 0; k < 4; ++k)
                if (b[k] != v) return false;
        }
        return true;
    }();
    return identity;
}

// Whether components [k0, k1) of channel i under c equal the vertex bytes.
bool passesVertexBytes(const ChanCtrl& c, const GeometryState& g, int i, int k0, int k1) {
    for (int k = k0; k < k1; ++k) {
        if (!c.enable) {
            if (c.matSrc != GX_SRC_VTX) return false;
        } else if (c.lightMask != 0) {
            return false;
        } else if (c.matSrc == GX_SRC_VTX && c.ambSrc == GX_SRC_REG) {
            if (g.ambColor[i][k] != 255.0f) return false;
        } else if (c.matSrc == GX_SRC_REG && c.ambSrc == GX_SRC_VTX) {
            if (g.matColor[i][k] != 255.0f) return false;
        } else {
            return false;
        }
    }
    return c.enable ? fullRegisterIsIdentity() : true;
}

}  // namespace

void lightVertices(const VertexIn* in, int count, const float eyePos[3][kLanes],
                   const float eyeNrm[3][kLanes], VertexOut* out) {
#if defined(__SSE2__)
    const GeometryState& g = geo();
    Lanes3 p, n;
    for (int k = 0; k < 3; ++k) p.v[k] = _mm_loadu_ps(eyePos[k]), n.v[k] = _mm_loadu_ps(eyeNrm[k]);
    const int chans = g.numChans < 2 ? g.numChans : 2;
    for (int i = 0; i < chans; ++i) {
        const ChanCtrl& cc = g.chan[i];
        const ChanCtrl& ac = g.chan[2 + i];
        if (passesVertexBytes(cc, g, i, 0, 3) && passesVertexBytes(ac, g, i, 3, 4)) {
            for (int l = 0; l < count; ++l) std::memcpy(out[l].rv.color[i], in[l].color[i], 4);
            continue;
        }
        alignas(16) uint32_t words[kLanes];
        for (int l = 0; l < kLanes; ++l) std::memcpy(&words[l], in[l < count ? l : 0].color[i], 4);
        const __m128i vw = _mm_load_si128(reinterpret_cast<const __m128i*>(words));
        __m128 mat[4], amb[4];
        for (int k = 0; k < 4; ++k) {
            const ChanCtrl& ctl = k < 3 ? cc : ac;
            const __m128 fromVtx =
                _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(vw, 8 * k), _mm_set1_epi32(255)));
            mat[k] = ctl.matSrc == GX_SRC_VTX ? fromVtx : _mm_set1_ps(g.matColor[i][k]);
            amb[k] = ctl.ambSrc == GX_SRC_VTX ? fromVtx : _mm_set1_ps(g.ambColor[i][k]);
        }
        if (cc.enable == ac.enable && cc.lightMask == ac.lightMask && cc.diffFn == ac.diffFn &&
            cc.attnFn == ac.attnFn) {
            lightChannel(cc, mat, amb, 0, 4, p, n, count, i, out);
        } else {
            lightChannel(cc, mat, amb, 0, 3, p, n, count, i, out);
            lightChannel(ac, mat, amb, 3, 4, p, n, count, i, out);
        }
    }
#else
    for (int l = 0; l < count; ++l) {
        const float pos[3] = {eyePos[0][l], eyePos[1][l], eyePos[2][l]};
        const float nrm[3] = {eyeNrm[0][l], eyeNrm[1][l], eyeNrm[2][l]};
        lightVertex(in[l], pos, nrm, out[l].rv.color);
    }
#endif
}

void lightVertex(const VertexIn& in, const float eyePos[3], const float eyeNrm[3],
                 uint8_t out[2][4]) {
    const GeometryState& g = geo();
    int n = g.numChans < 2 ? g.numChans : 2;
    for (int i = 0; i < n; ++i) {
        const ChanCtrl& cc = g.chan[i];
        const ChanCtrl& ac = g.chan[2 + i];
        const uint8_t* v = in.color[i];
        const float vtx[4] = {static_cast<float>(v[0]), static_cast<float>(v[1]),
                              static_cast<float>(v[2]), static_cast<float>(v[3])};
        const float* mc = cc.matSrc == GX_SRC_VTX ? vtx : g.matColor[i];
        const float* ma = ac.matSrc == GX_SRC_VTX ? vtx : g.matColor[i];
        const float* bc = cc.ambSrc == GX_SRC_VTX ? vtx : g.ambColor[i];
        const float* ba = ac.ambSrc == GX_SRC_VTX ? vtx : g.ambColor[i];
        const float mat[4] = {mc[0], mc[1], mc[2], ma[3]};
        const float amb[4] = {bc[0], bc[1], bc[2], ba[3]};
        if (cc.enable == ac.enable && cc.lightMask == ac.lightMask && cc.diffFn == ac.diffFn &&
            cc.attnFn == ac.attnFn) {
            // Colour and alpha see the same lights: one pass for both.
            lightChannel(cc, mat, amb, 0, 4, eyePos, eyeNrm, out[i]);
        } else {
            lightChannel(cc, mat, amb, 0, 3, eyePos, eyeNrm, out[i]);
            lightChannel(ac, mat, amb, 3, 4, eyePos, eyeNrm, out[i]);
        }
    }
}

}  // namespace gx

using namespace gx;

void GXSetNumChans(uint8_t num) {
    logCall("GXSetNumChans", {num});
    geo().numChans = num < 2 ? num : 2;
}

void GXSetChanCtrl(GXChannelID chan, uint8_t enable, GXColorSrc ambSrc, GXColorSrc matSrc,
                   uint32_t lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn) {
    logCall("GXSetChanCtrl", {chan, enable, ambSrc, matSrc, lightMask, diffFn, attnFn});
    setChan(chan, enable, ambSrc, matSrc, lightMask, diffFn, attnFn);
}

void GXSetChanMatColor(GXChannelID chan, GXColor color) {
    logCall("GXSetChanMatColor",
            {chan, static_cast<uint32_t>(color.r << 24 | color.g << 16 | color.b << 8 | color.a)});
    setChanColor(geo().matColor, chan, color);
}

void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
    logCall("GXSetChanAmbColor",
            {chan, static_cast<uint32_t>(color.r << 24 | color.g << 16 | color.b << 8 | color.a)});
    setChanColor(geo().ambColor, chan, color);
}

// Light objects are plain memory the caller fills; only the load records.
void GXInitLightColor(GXLightObj* light, GXColor color) { light->color = color; }

void GXInitLightPos(GXLightObj* light, float x, float y, float z) {
    light->pos[0] = x, light->pos[1] = y, light->pos[2] = z;
}

// A spot light's direction is given as where it shines; the surface sees
// the opposite.
void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz) {
    light->dir[0] = -nx, light->dir[1] = -ny, light->dir[2] = -nz;
}

void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1,
                     float k2) {
    GXInitLightAttnA(light, a0, a1, a2);
    GXInitLightAttnK(light, k0, k1, k2);
}

void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2) {
    light->a0 = a0, light->a1 = a1, light->a2 = a2;
}

void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2) {
    light->k0 = k0, light->k1 = k1, light->k2 = k2;
}

// Spot shapes reach 0 at the cutoff angle (degrees, 0 < cutoff <= 90;
// anything else is no spot).
void GXInitLightSpot(GXLightObj* light, float cutoff, uint32_t spotFn) {
    if (!(cutoff > 0.0f) || cutoff > 90.0f) spotFn = GX_SP_OFF;
    float cr = std::cos(cutoff * 3.14159265358979f / 180.0f);
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    float d = (1.0f - cr) * (1.0f - cr);
    switch (spotFn) {
        case GX_SP_FLAT:
            a0 = -1000.0f * cr, a1 = 1000.0f, a2 = 0.0f;
            break;
        case GX_SP_COS:
            a0 = -cr / (1.0f - cr), a1 = 1.0f / (1.0f - cr), a2 = 0.0f;
            break;
        case GX_SP_COS2:
            a0 = 0.0f, a1 = -cr / (1.0f - cr), a2 = 1.0f / (1.0f - cr);
            break;
        case GX_SP_SHARP:
            a0 = cr * (cr - 2.0f) / d, a1 = 2.0f / d, a2 = -1.0f / d;
            break;
        case GX_SP_RING1:
            a0 = -4.0f * cr / d, a1 = 4.0f * (1.0f + cr) / d, a2 = -4.0f / d;
            break;
        case GX_SP_RING2:
            a0 = 1.0f - 2.0f * cr * cr / d, a1 = 4.0f * cr / d, a2 = -2.0f / d;
            break;
        default:
            break;
    }
    GXInitLightAttnA(light, a0, a1, a2);
}

// The light has refBrightness (0 < b < 1) at refDistance (> 0); other
// values give no distance attenuation.
void GXInitLightDistAttn(GXLightObj* light, float refDistance, float refBrightness,
                         uint32_t distFn) {
    if (!(refDistance > 0.0f) || !(refBrightness > 0.0f) || !(refBrightness < 1.0f))
        distFn = GX_DA_OFF;
    float k0 = 1.0f, k1 = 0.0f, k2 = 0.0f;
    float r = (1.0f - refBrightness) / refBrightness;
    switch (distFn) {
        case GX_DA_GENTLE:
            k1 = r / refDistance;
            break;
        case GX_DA_MEDIUM:
            k1 = 0.5f * r / refDistance;
            k2 = 0.5f * r / (refDistance * refDistance);
            break;
        case GX_DA_STEEP:
            k2 = r / (refDistance * refDistance);
            break;
        default:
            break;
    }
    GXInitLightAttnK(light, k0, k1, k2);
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
    logCall("GXLoadLightObjImm", {id});
    hashData(light, sizeof(GXLightObj));
    if (id == 0 || id >= GX_MAX_LIGHT) return;
    HwLight& L = geo().light[__builtin_ctz(id)];
    for (int k = 0; k < 3; ++k) L.pos[k] = light->pos[k], L.dir[k] = light->dir[k];
    L.a[0] = light->a0, L.a[1] = light->a1, L.a[2] = light->a2;
    L.k[0] = light->k0, L.k[1] = light->k1, L.k[2] = light->k2;
    toFloat(light->color, L.color);
}
