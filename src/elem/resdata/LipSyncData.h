#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/resdata/SoundDataResource.h"

namespace twig {

// The lip-sync block of a dialog sound, from byte 8 of its 'wave' record,
// big-endian:
//   0 f32 duration (s), 4 f32 sampling interval (s), 8 spare word,
//   12 u32 maximum amplitude (a fully open jaw), 16 s32 sample count,
//   20 s32 offset of the samples counted from this field; one u8 sample
//   per interval.
//
// Settled here: the block is usable only when the count is at least 1,
// the interval and duration are finite with the interval above 0, and the
// samples lie after the record's header and end before its name (the name
// is checked to lie inside the resource when it loads). Anything else
// reads as a line without samples.
class LipSyncData {
public:
    static constexpr size_t kOffset = 8;

    explicit LipSyncData(const SoundDataResource* sound)
        : base(sound != nullptr ? sound->bytes() : nullptr) {}

    float getDuration() const { return bent::loadBEF32(base + kOffset); }
    float getInterval() const { return bent::loadBEF32(base + kOffset + 4); }
    uint32_t getMaxAmplitude() const { return bent::loadBE32(base + kOffset + 12); }
    int32_t getRawCount() const { return bent::loadBES32(base + kOffset + 16); }

    // The sample count when the block is usable, else 0.
    int32_t getCount() const;
    // Sample k, 0 <= k < getCount().
    uint8_t getSample(int32_t k) const { return samples()[k]; }

private:
    const uint8_t* samples() const {
        return base + kOffset + 20 + bent::loadBES32(base + kOffset + 20);
    }
    const uint8_t* base;
};

inline int32_t LipSyncData::getCount() const {
    if (base == nullptr) return 0;
    const int32_t n = getRawCount();
    const float d = getDuration(), i = getInterval();
    if (n < 1 || !(i > 0.0f) || !(i < 1e30f) || !(d >= 0.0f) || !(d < 1e30f)) return 0;
    const int64_t start = int64_t(kOffset) + 20 + bent::loadBES32(base + kOffset + 20);
    const int64_t nameAt = bent::loadBES32(base);
    if (start < int64_t(SoundDataResource::kHeaderSize) || start + n > nameAt) return 0;
    return n;
}

}  // namespace twig
