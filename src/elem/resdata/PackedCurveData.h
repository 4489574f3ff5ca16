#pragma once

#include <cstdint>
#include <cstring>

#include "elem/bent/data/BigEndian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace twig {

// One channel of a body animation, evaluated in place: up to four values,
// each constant or a chain of cubic segments through 16-bit samples.
//   0  rel to the name of the bone or marker the channel drives
//   4  u16 segment count K
//   6  u16 header: bits 15-12 first attribute, 11-8 constant count,
//      7-4 animated count, 3-0 animated mask
//   8  K u16 segment end times, then the s16 constants, then the s16
//      samples: 3K + 1 per animated value, interleaved by value
class PackedCurveData {
public:
    static constexpr int kMaxValues = 4;

    static const PackedCurveData* at(const void* bytes) {
        return static_cast<const PackedCurveData*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
    unsigned getSegmentCount() const { return bent::loadBE16(bytes() + 4); }
    unsigned getHeader() const { return bent::loadBE16(bytes() + 6); }
    unsigned getFirstAttribute() const { return (getHeader() >> 12) & 0xF; }
    unsigned getConstantCount() const { return (getHeader() >> 8) & 0xF; }
    unsigned getAnimatedCount() const { return (getHeader() >> 4) & 0xF; }
    unsigned getAnimatedMask() const { return getHeader() & 0xF; }
    // The values the channel writes: never more than four.
    int getValueCount() const;

    unsigned getEndTime(unsigned segment) const {
        return bent::loadBE16(bytes() + 8 + 2 * segment);
    }

    // Writes the channel's values, each times scale, to out[0] onwards (at
    // most four). *hint is the caller's segment index between calls, 0 when
    // new.
    void eval(float t, float scale, unsigned short* hint, float* out) const;
    // The cubic's weights at one time within one segment's span. Channels
    // of an animation usually share their segment times, so a caller that
    // evaluates many of them at one time keeps one of these across the calls.
    struct SegmentBasis {
        float t = 0.0f, t0 = 0.0f, t1 = -1.0f;
        float b[4] = {};
        // Bit for bit, so that -0 and NaN times never reuse another's weights.
        bool holds(float t_, float t0_, float t1_) const {
            float key[3] = {t_, t0_, t1_};
            return std::memcmp(key, &t, sizeof key) == 0;
        }
    };
    // The same with the weights kept in *basis between calls.
    void eval(float t, float scale, unsigned short* hint, float* out, SegmentBasis* basis) const;
    // The same, inline where the hinted segment holds t with the weights of
    // *basis and the channel is a rotation or a translation (every value
    // animated); anything else goes to eval.
    inline void evalShared(float t, float scale, unsigned short* hint, float* out,
                           SegmentBasis* basis) const;
    // The segment search of eval on its own.
    int findSegment(unsigned short t) const;

protected:
    PackedCurveData() = default;

private:
#if defined(__SSE2__)
    // The cubic over one segment's rows of four and of three 16-bit
    // samples (32 and 24 bytes in a row), in eval's order of operations.
    static __m128 rowsCubic(__m128 r0, __m128 r1, __m128 r2, __m128 r3, float b0, float b1,
                            float b2, float b3, float scale) {
        __m128 v = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(r0, _mm_set1_ps(b0)), _mm_mul_ps(r1, _mm_set1_ps(b1))),
                       _mm_mul_ps(r2, _mm_set1_ps(b2))),
            _mm_mul_ps(r3, _mm_set1_ps(b3)));
        return _mm_mul_ps(v, _mm_set1_ps(scale));
    }
    static __m128i swap16(__m128i v) {
        return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    }
    // Sign-extends the 16-bit lanes doubled by an unpack.
    static __m128 widen(__m128i v) { return _mm_cvtepi32_ps(_mm_srai_epi32(v, 16)); }
    static void evalRows4(const uint8_t* rows, float b0, float b1, float b2, float b3, float scale,
                          float* out) {
        __m128i lo = swap16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows)));
        __m128i hi = swap16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 16)));
        _mm_storeu_ps(
            out, rowsCubic(widen(_mm_unpacklo_epi16(lo, lo)), widen(_mm_unpackhi_epi16(lo, lo)),
                           widen(_mm_unpacklo_epi16(hi, hi)), widen(_mm_unpackhi_epi16(hi, hi)), b0,
                           b1, b2, b3, scale));
    }
    static void evalRows3(const uint8_t* rows, float b0, float b1, float b2, float b3, float scale,
                          float* out) {
        __m128i lo = swap16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows)));
        __m128i hi = swap16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + 16)));
        __m128 s0 = widen(_mm_unpacklo_epi16(lo, lo)), s4 = widen(_mm_unpackhi_epi16(lo, lo));
        __m128 s8 = widen(_mm_unpacklo_epi16(hi, hi));
        // Rows of three: (s0 s1 s2), (s3 s4 s5), (s6 s7 s8), (s9 s10 s11).
        __m128 x = _mm_shuffle_ps(s0, s4, _MM_SHUFFLE(1, 0, 3, 3));
        __m128 v =
            rowsCubic(s0, _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 2, 0)),
                      _mm_shuffle_ps(s4, s8, _MM_SHUFFLE(0, 0, 3, 2)),
                      _mm_shuffle_ps(s8, s8, _MM_SHUFFLE(3, 3, 2, 1)), b0, b1, b2, b3, scale);
        _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
        _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
    }
#endif
    const uint8_t* constants() const { return bytes() + 8 + 2 * getSegmentCount(); }
    const uint8_t* samples() const { return constants() + 2 * getConstantCount(); }
};

inline void PackedCurveData::evalShared(float t, float scale, unsigned short* hint, float* out,
                                        SegmentBasis* basis) const {
#if defined(__SSE2__)
    const uint8_t* b = bytes();
    unsigned k = bent::loadBE16(b + 4), header = bent::loadBE16(b + 6) & 0xFFF;
    unsigned seg = *hint;
    if (seg < k && (header == 0x04F || header == 0x037)) {
        float t0 = seg == 0 ? 0.0f : static_cast<float>(bent::loadBE16(b + 6 + 2 * seg));
        float t1 = static_cast<float>(bent::loadBE16(b + 8 + 2 * seg));
        if (t0 <= t && t <= t1 && basis->holds(t, t0, t1)) {
            unsigned animated = header >> 4;
            const uint8_t* rows = b + 8 + 2 * k + 2 * (3 * animated * seg);
            if (animated == 4)
                evalRows4(rows, basis->b[0], basis->b[1], basis->b[2], basis->b[3], scale, out);
            else
                evalRows3(rows, basis->b[0], basis->b[1], basis->b[2], basis->b[3], scale, out);
            return;
        }
    }
#endif
    eval(t, scale, hint, out, basis);
}

}  // namespace twig
