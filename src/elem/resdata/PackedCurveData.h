#pragma once

#include <cstdint>
#include <cstring>

#include "elem/bent/data/BigEndian.h"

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
    // The segment search of eval on its own.
    int findSegment(unsigned short t) const;

protected:
    PackedCurveData() = default;

private:
    const uint8_t* constants() const { return bytes() + 8 + 2 * getSegmentCount(); }
    const uint8_t* samples() const { return constants() + 2 * getConstantCount(); }
};

}  // namespace twig
