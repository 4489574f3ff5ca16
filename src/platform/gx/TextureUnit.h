#pragma once

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/gx/GXTexture.h"

// What the rasteriser and the copies need of texture memory. Decoded
// texels are packed r | g << 8 | b << 16 | a << 24.
//
// Texture layout in memory (the console's, shared by the decoder, the
// copies to texture, GXGetTexBufferSize and the resource writer):
// - An image is a row-major grid of tiles; a tile holds its texels row-major
//   and is stored whole, so a level takes ceil(w / tile width) x
//   ceil(h / tile height) tiles. Mip levels follow the base level, level k
//   being max(1, w >> k) x max(1, h >> k), each padded to whole tiles.
// - 4-bit formats (I4, C4, R4): 8x8 texels per 32-byte tile, two texels a
//   byte, the left one in the high nibble.
// - 8-bit formats (I8, IA4, C8, A8, R8, G8, B8, RA4, Z8): 8x4 per 32 bytes.
// - 16-bit formats (IA8, RGB565, RGB5A3, C14X2, RA8, RG8, GB8, Z16): 4x4
//   per 32 bytes, big-endian words.
// - RGBA8 and Z24X8: 4x4 per 64 bytes: 16 (A, R) byte pairs, then 16 (G, B)
//   pairs. Z24X8 stores depth as R = bits 23..16, G = 15..8, B = 7..0, A = 0xFF.
// - CMPR: 8x8 per 32 bytes, four 4x4 blocks in Z order (top-left,
//   top-right, bottom-left, bottom-right) of 8 bytes: big-endian RGB565
//   endpoints c0, c1, then one byte per row of 2-bit indices, the leftmost
//   texel in the most significant bits. c0 > c1: colours c0, c1,
//   (2 c0 + c1) / 3, (c0 + 2 c1) / 3; otherwise c0, c1, (c0 + c1) / 2 and
//   transparent black (interpolated on the 8-bit expanded endpoints).
// - IA4: alpha in the high nibble, intensity in the low one. IA8, RA8: alpha
//   in the high byte, intensity (red) in the low one. RA4: alpha high,
//   red low. RG8: red high, green low; GB8: green high, blue low.
// - RGB5A3: top bit 1: opaque RGB555; 0: A3 R4 G4 B4.
// - C4, C8, C14X2 hold palette indices (C14X2 the low 14 bits); palettes
//   are big-endian 16-bit entries in IA8, RGB565 or RGB5A3.
// - Bit expansion to 8 bits replicates the top bits: 3 -> (v << 5) |
//   (v << 2) | (v >> 1), 4 -> v * 17, 5 -> (v << 3) | (v >> 2), 6 ->
//   (v << 2) | (v >> 4). Intensity formats decode with alpha = intensity.
// - Encoding takes intensity as (77 r + 150 g + 29 b + 128) >> 8, so grey
//   stays exact, and reduces by dropping low bits.
namespace gx {

struct TexLevel {
    const uint32_t* texels;  // width * height decoded texels, row-major
    int width, height;
};

// The texture loaded in one map, decoded on first use after GXLoadTexObj
// and cached by address while its memory stays the same.
struct TexUnit {
    bool valid;
    int numLevels;
    TexLevel levels[11];
    uint32_t wrapS, wrapT;          // GXTexWrapMode
    uint32_t minFilter, magFilter;  // GXTexFilter
    float minLod, maxLod, lodBias;
};

// The unit of a map (GXTexMapID): with a mip min filter, levels 0 up to
// ceil(maxLod) (at most the full chain) are decoded, otherwise level 0
// alone. Textures must lie in main memory; others give an invalid unit.
// Call it on the thread making the GX calls; the reference changes with the
// next GXLoadTexObj, GXLoadTlut or GXInvalidateTexAll, so keep a copy for
// deferred work. The texels stay until GXInvalidateTexAll (which first
// calls rasterFinish) or invalidateTexMemory; after GXInvalidateTexAll the
// next use keeps them when their memory is unchanged.
const TexUnit& texUnit(int map);
// Changes whenever any unit may have changed (units equal otherwise).
uint32_t texUnitGeneration();

// Drops decoded textures whose memory overlaps [start, start + bytes)
// (copies to texture call it for the texels they write).
void invalidateTexMemory(const void* start, uint32_t bytes);

// One filtered sample at texture coordinates (s, t) (1.0 = the texture's
// width/height) and level of detail lod (log2 of texels per pixel of level
// 0). lod + bias <= 0 magnifies (level 0, the mag filter); otherwise the
// min filter reads the levels the LOD, clamped to [minLod, maxLod], selects
// (mip near rounds to the nearest level). Safe on any thread; an invalid
// unit samples 0.
inline uint32_t sampleTexture(const TexUnit& unit, float s, float t, float lod);

// Writes width x height pixels (packed as above) into texture memory at dst
// in the format's layout; copies to texture and the resource writer use it.
// For the colour-indexed formats the words are palette indices; for Z8,
// Z16 and Z24X8 they are 24-bit depths (0..0xFFFFFF). Padding texels repeat
// the nearest edge texel.
void encodeTexels(const uint32_t* rgba, int width, int height, uint32_t format, void* dst);

// Decodes one level of a texture in memory (tlut: palette entries for the
// colour-indexed formats, tlutFormat their GXTlutFmt; 16, 256 or 16384
// entries for C4, C8, C14X2). The copy formats decode to the channels they
// keep, in place (others 0, alpha 255), depth formats to 24-bit depth, so
// decoding undoes encoding; sampling a copy format reads it as the format
// of its width (R4 as I4, RA4 as IA4, 8-bit ones as I8, 16-bit ones as
// IA8, Z24X8 as RGBA8).
void decodeTexels(const void* src, int width, int height, uint32_t format, const void* tlut,
                  uint32_t tlutFormat, uint32_t* rgba);

// --- The sampler, inline for the rasteriser's inner loop ------------------

namespace texdetail {

inline int wrap(int i, int n, uint32_t mode) {
    if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;
    bool pow2 = (n & (n - 1)) == 0;
    if (mode == GX_REPEAT) {
        if (pow2) return i & (n - 1);
        i %= n;
        return i < 0 ? i + n : i;
    }
    if (mode == GX_MIRROR) {
        int p = 2 * n;
        if (pow2) {
            i &= p - 1;
        } else {
            i %= p;
            if (i < 0) i += p;
        }
        return i < n ? i : p - 1 - i;
    }
    return i < 0 ? 0 : n - 1;
}

// a + (b - a) * f / 256 per channel, two channels at a time.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t m = 0x00FF00FFu;
    uint32_t g = 256 - f;
    uint32_t rb = (((a & m) * g + (b & m) * f + 0x00800080u) >> 8) & m;
    uint32_t ga = ((((a >> 8) & m) * g + ((b >> 8) & m) * f + 0x00800080u) >> 8) & m;
    return rb | (ga << 8);
}

// floor(v * 256), clamped so that it fits an int (NaN gives the low end).
inline int fixed8(float v) {
    float x = v * 256.0f;
    if (!(x >= -1.0e9f)) x = -1.0e9f;
    if (!(x <= 1.0e9f)) x = 1.0e9f;
    int i = static_cast<int>(x);
    return i - (static_cast<float>(i) > x);
}

__attribute__((always_inline)) inline uint32_t nearest(const TexUnit& u, const TexLevel& l, float s,
                                                       float t) {
    int x = wrap(fixed8(s * static_cast<float>(l.width)) >> 8, l.width, u.wrapS);
    int y = wrap(fixed8(t * static_cast<float>(l.height)) >> 8, l.height, u.wrapT);
    return l.texels[y * l.width + x];
}

__attribute__((always_inline)) inline uint32_t bilinear(const TexUnit& u, const TexLevel& l,
                                                        float s, float t) {
    int fx = fixed8(s * static_cast<float>(l.width)) - 128;
    int fy = fixed8(t * static_cast<float>(l.height)) - 128;
    int x0 = fx >> 8, y0 = fy >> 8;
    int xa = x0, xb = x0 + 1, ya = y0, yb = y0 + 1;
    if (static_cast<unsigned>(x0) >= static_cast<unsigned>(l.width - 1)) {
        xa = wrap(x0, l.width, u.wrapS);
        xb = wrap(x0 + 1, l.width, u.wrapS);
    }
    if (static_cast<unsigned>(y0) >= static_cast<unsigned>(l.height - 1)) {
        ya = wrap(y0, l.height, u.wrapT);
        yb = wrap(y0 + 1, l.height, u.wrapT);
    }
    const uint32_t* r0 = l.texels + ya * l.width;
    const uint32_t* r1 = l.texels + yb * l.width;
    // Four weights summing to 256, so each 16-bit lane holds its sum.
    uint32_t ux = static_cast<uint32_t>(fx & 255), uy = static_cast<uint32_t>(fy & 255);
    uint32_t w11 = (ux * uy + 128) >> 8, w10 = ux - w11, w01 = uy - w11;
    uint32_t w00 = 256 - ux - uy + w11;
    uint32_t a = r0[xa], b = r0[xb], c = r1[xa], d = r1[xb];
#ifdef __SSE2__
    // The same sums, four channels at a time in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                       _mm_cvtsi32_si128(static_cast<int>(b))),
                                    zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)),
                                                          _mm_cvtsi32_si128(static_cast<int>(d))),
                                       zero);
    __m128i wt = _mm_cvtsi32_si128(static_cast<int>(w00 | (w10 << 16)));
    __m128i wb = _mm_cvtsi32_si128(static_cast<int>(w01 | (w11 << 16)));
    wt = _mm_unpacklo_epi32(_mm_unpacklo_epi16(wt, wt), _mm_unpacklo_epi16(wt, wt));
    wb = _mm_unpacklo_epi32(_mm_unpacklo_epi16(wb, wb), _mm_unpacklo_epi16(wb, wb));
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wt), _mm_mullo_epi16(bottom, wb));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
    const uint32_t m = 0x00FF00FFu;
    uint32_t rb = (a & m) * w00 + (b & m) * w10 + (c & m) * w01 + (d & m) * w11 + 0x00800080u;
    uint32_t ga = ((a >> 8) & m) * w00 + ((b >> 8) & m) * w10 + ((c >> 8) & m) * w01 +
                  ((d >> 8) & m) * w11 + 0x00800080u;
    return ((rb >> 8) & m) | (ga & ~m);
#endif
}

__attribute__((always_inline)) inline uint32_t filter(const TexUnit& u, const TexLevel& l, float s,
                                                      float t, bool linear) {
    return linear ? bilinear(u, l, s, t) : nearest(u, l, s, t);
}

}  // namespace texdetail

inline uint32_t sampleTexture(const TexUnit& unit, float s, float t, float lod) {
    if (unit.numLevels <= 0) return 0;
    // Magnification is decided before the clamp to the LOD range.
    float l = lod + unit.lodBias;
    int k = 0;
    uint32_t frac = 0;
    bool linear;
    if (!(l > 0.0f)) {
        linear = unit.magFilter != GX_NEAR;
    } else {
        uint32_t f = unit.minFilter;
        linear = f == GX_LINEAR || f == GX_LIN_MIP_NEAR || f == GX_LIN_MIP_LIN;
        if (f >= GX_NEAR_MIP_NEAR && f <= GX_LIN_MIP_LIN) {
            if (l < unit.minLod) l = unit.minLod;
            if (l > unit.maxLod) l = unit.maxLod;
            if (!(l >= 0.0f)) l = 0.0f;  // a range below 0 (or not a number)
            if (l > 16.0f) l = 16.0f;
            if (f == GX_NEAR_MIP_NEAR || f == GX_LIN_MIP_NEAR) {
                k = static_cast<int>(l + 0.5f);
            } else {
                k = static_cast<int>(l);
                frac = static_cast<uint32_t>((l - static_cast<float>(k)) * 256.0f);
            }
            int last = unit.numLevels - 1;
            if (k >= last) k = last, frac = 0;
        }
    }
    uint32_t a = texdetail::filter(unit, unit.levels[k], s, t, linear);
    if (frac == 0) return a;
    return texdetail::lerp(a, texdetail::filter(unit, unit.levels[k + 1], s, t, linear), frac);
}

}  // namespace gx
