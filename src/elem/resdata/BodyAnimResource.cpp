/*
 * Checks a block of packed animation curves and samples marker attributes from it. findFault runs
 * one channel check over the bone list and then the marker list. The accessors used for sampling
 * do no bounds tests, so that check has to pass before channels are read. calcMarkerAttrs lays the
 * curves that carry a marker's name over the marker's defaults.
 */
#include "elem/resdata/BodyAnimResource.h"

#include <cmath>
#include <cstring>

#include "elem/resdata/BodyResource.h"
#include "elem/resdata/MeshPrimitive.h"

namespace twig {

// Indexed by a channel's first attribute: that one scale serves all values of the channel, so a
// curve starting at 0 uses 3.125e-05 even for attributes it holds past 3.
const float BodyAnimResource::valueScale[12] = {
    3.125e-05f,  3.125e-05f,    3.125e-05f,    3.125e-05f,    0.00390625f,   0.00390625f,
    0.00390625f, 0.0009765625f, 0.0009765625f, 0.0009765625f, 0.0009765625f, 0.0009765625f};

float BodyAnimResource::getDuration() const {
    float d = getStoredDuration();
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

namespace {

const char* channelsFault(const uint8_t* field, int32_t count, const void* data, size_t size,
                          const char* what) {
    (void)what;
    if (count < 0) return "negative channel count";
    if (count == 0) return nullptr;
    const uint8_t* list = static_cast<const uint8_t*>(bent::loadSelfRel(field));
    // The count is widened before the multiplication so that a huge one cannot wrap to a small
    // length.
    if (!inside(list, uint64_t(count) * 4, data, size)) return "channel list outside the resource";
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* c = static_cast<const uint8_t*>(bent::loadSelfRel(list + 4 * i));
        if (c == nullptr) return "null channel";
        // These eight bytes hold the name rel and the counts, so they must be inside before either
        // is read.
        if (!inside(c, 8, data, size)) return "channel outside the resource";
        if (!nameInside(bent::loadSelfRel(c), data, size))
            return "channel name outside the resource";
        const PackedCurveData* curve = PackedCurveData::at(c);
        unsigned first = curve->getFirstAttribute(), consts = curve->getConstantCount(),
                 animated = curve->getAnimatedCount(), k = curve->getSegmentCount();
        // The first attribute picks its value scale, even with no values.
        if (first >= 12) return "channel's first attribute past 11";
        if (first + consts + animated > 12) return "channel attributes run past 12";
        // Two bytes per segment, per constant and per animated sample, with 3k + 1 samples to an
        // attribute: k = 2, one constant and two animated give 8 + 4 + 2 + 28 = 42 bytes.
        uint64_t bytes = 8 + 2ull * k + 2ull * consts + 2ull * (3ull * k + 1) * animated;
        if (!inside(c, bytes, data, size)) return "channel curve outside the resource";
    }
    return nullptr;
}

}  // namespace

const char* BodyAnimResource::findFault(const void* data, size_t size) {
    if (data == nullptr || size < 20) return "shorter than its header";
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (const char* f = channelsFault(b + 4, bent::loadBES32(b), data, size, "bone")) return f;
    return channelsFault(b + 12, bent::loadBES32(b + 8), data, size, "marker");
}

void calcMarkerAttrs(const BoneMarkerData* marker, const BodyAnimResource* anim, float time,
                     float* out, unsigned first, unsigned last) {
    if (last > 12) last = 12;
    if (first >= last) return;
    if (marker == nullptr) {
        const signed char* d = BoneMarkerData::genericDefaults();
        for (unsigned k = first; k < last; ++k) out[k - first] = d[k];
        return;
    }
    // A curve writes from its own first attribute, which may lie before the requested range, so it
    // goes into a full vector and the range is copied out at the end.
    float buffer[16];
    for (unsigned k = 0; k < 12; ++k) buffer[k] = marker->getDefaultAttr(int(k));
    if (anim != nullptr) {
        const char* name = marker->getName();
        float t = time * BodyAnimResource::paramScale;
        for (int i = 0; i < anim->getMarkerChannelCount(); ++i) {
            const PackedCurveData* c = anim->getMarkerChannel(i);
            unsigned a = c->getFirstAttribute();
            unsigned end = a + unsigned(c->getValueCount());
            // Both ranges are half open: a channel over 4-6 has end 7 and is skipped for a request
            // starting at 7. This also spares most name compares.
            if (end <= first || a >= last) continue;
            if (std::strcmp(c->getName(), name) != 0) continue;
            // The loop does not stop at a match, so where channels of one name overlap, the later
            // one wins.
            unsigned short hint = 0;
            c->eval(t, BodyAnimResource::valueScale[a], &hint, buffer + a);
        }
    }
    for (unsigned k = first; k < last; ++k) out[k - first] = buffer[k];
}

}  // namespace twig
