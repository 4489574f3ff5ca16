#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/resdata/PackedCurveData.h"

namespace twig {

class BoneMarkerData;

// Packed curves for bones and markers ("banm"): 0 bone channel count, 4 rel
// to that many rels to channels, 8 marker channel count, 12 rel to the
// marker channels' rels, 16 duration in seconds. A channel is a packed
// curve whose name is its bone's or marker's.
class BodyAnimResource {
public:
    // Curve values times these give attribute values.
    static const float valueScale[12];
    // Seconds to curve parameter (keys are frames at 60 a second).
    static constexpr float paramScale = 60.0f;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    int getBoneChannelCount() const { return bent::loadBES32(bytes()); }
    const PackedCurveData* getBoneChannel(int i) const { return channel(4, i); }
    int getMarkerChannelCount() const { return bent::loadBES32(bytes() + 8); }
    const PackedCurveData* getMarkerChannel(int i) const { return channel(12, i); }
    float getStoredDuration() const { return bent::loadBEF32(bytes() + 16); }
    // The duration the engine plays: a stored duration that is 0, negative
    // or not finite counts as 0, and such an animation never loops (its time
    // stays 0).
    float getDuration() const;

    // The first fault in [data, data + size), or null: negative counts,
    // arrays, channels, names or curve data outside the resource, a null
    // channel, a channel whose first attribute is 12 or more, and one whose
    // attributes run past 12.
    static const char* findFault(const void* data, size_t size);

private:
    BodyAnimResource() = default;
    const PackedCurveData* channel(size_t at, int i) const {
        const uint8_t* list = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + at));
        return PackedCurveData::at(bent::loadSelfRel(list + 4 * i));
    }
};

// Attributes first .. last - 1 of a marker at a time of an animation into
// out[0 ..]: the record's defaults (the generic defaults for a null record)
// overwritten by every marker channel of that name that overlaps the range.
// A null animation gives the defaults.
void calcMarkerAttrs(const BoneMarkerData* marker, const BodyAnimResource* anim, float time,
                     float* out, unsigned first, unsigned last);

}  // namespace twig
