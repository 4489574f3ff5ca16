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
        // The weights at t_ within [t0_, t1_], unless they are held already.
        void update(float t_, float t0_, float t1_) {
            if (holds(t_, t0_, t1_)) return;
            // A segment of no length is evaluated at its start.
            float u = t1_ > t0_ ? (t_ - t0_) / (t1_ - t0_) : 0.0f;
            float w = 3.0f * u - 1.0f;
            t = t_;
            t0 = t0_;
            t1 = t1_;
            b[0] = -0.5f * w * (1.0f - w) * (1.0f - u);
            b[1] = 4.5f * u * (1.0f - u) * (1.0f - w);
            b[2] = 4.5f * u * (1.0f - u) * w;
            b[3] = -0.5f * w * (1.0f - w) * u;
        }
    };
    // The same with the weights kept in *basis between calls.
    void eval(float t, float scale, unsigned short* hint, float* out, SegmentBasis* basis) const;
    // The segment search of eval on its own.
    int findSegment(unsigned short t) const;
    // The segment eval picks for t from the hinted one, with its start and
    // end times; only for a curve with segments.
    unsigned locate(float t, unsigned hint, float* t0, float* t1) const;
    // Whether both curves have the same segment end times.
    bool sameSegmentTimes(const PackedCurveData& other) const;
    // 4 for a rotation and 3 for a translation (every value animated, no
    // constants) with segments and vector rows; 0 for any other curve.
    unsigned getRowWidth() const;
    // A curve of row width w: the samples of segment 0; each further
    // segment's start 6w bytes on.
    const uint8_t* getRows() const { return samples(); }
    // A curve of row width w (4 or 3) at one segment's rows: eval's values.
    static void evalRows(unsigned w, const uint8_t* rows, const SegmentBasis& basis, float scale,
                         float* out) {
#if defined(__SSE2__)
        if (w == 4)
            evalRows4(rows, basis.b[0], basis.b[1], basis.b[2], basis.b[3], scale, out);
        else
            evalRows3(rows, basis.b[0], basis.b[1], basis.b[2], basis.b[3], scale, out);
#else
        auto at = [rows](unsigned i) { return static_cast<float>(bent::loadBES16(rows + 2 * i)); };
        for (unsigned c = 0; c < w; ++c) {
            float value = at(c) * basis.b[0] + at(c + w) * basis.b[1] + at(c + 2 * w) * basis.b[2] +
                          at(c + 3 * w) * basis.b[3];
            out[c] = value * scale;
        }
#endif
    }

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

}  // namespace twig
