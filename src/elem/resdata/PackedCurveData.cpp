#include "elem/resdata/PackedCurveData.h"

namespace twig {

int PackedCurveData::getValueCount() const {
    int n = static_cast<int>(getAnimatedCount() + getConstantCount());
    return n < kMaxValues ? n : kMaxValues;
}

int PackedCurveData::findSegment(unsigned short t) const {
    int k = static_cast<int>(getSegmentCount());
    if (k == 0) return 0;
    int lo = 0;
    int hi = k - 1;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        unsigned end = getEndTime(static_cast<unsigned>(mid));
        if (end == t) return mid;
        if (end < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void PackedCurveData::eval(float t, float scale, unsigned short* hint, float* out) const {
    unsigned k = getSegmentCount();
    int values = getValueCount();
    unsigned animated = getAnimatedCount();
    unsigned constantCount = getConstantCount();
    unsigned mask = getAnimatedMask();
    const uint8_t* consts = constants();

    unsigned seg = *hint;
    if (seg >= k) {
        if (k == 0) {
            int n =
                static_cast<int>(constantCount) < values ? static_cast<int>(constantCount) : values;
            for (int c = 0; c < n; ++c) out[c] = bent::loadBES16(consts + 2 * c) * scale;
            return;
        }
        seg = 0;
    }

    auto startOf = [&](unsigned s) {
        return s == 0 ? 0.0f : static_cast<float>(getEndTime(s - 1));
    };
    float t0 = startOf(seg);
    float t1 = static_cast<float>(getEndTime(seg));
    if (t0 <= t && t <= t1) {
        // The hinted segment holds t.
    } else if (t >= t1 && seg + 1 < k && t <= static_cast<float>(getEndTime(seg + 1))) {
        seg = seg + 1;
    } else if (t <= static_cast<float>(getEndTime(0))) {
        // Also every time before the first segment, negative ones included.
        seg = 0;
    } else {
        // Past the last end time the last segment extrapolates, however far
        // (the search key is held at the largest end time it could match).
        unsigned short ti = 0;
        if (t >= 65535.0f)
            ti = 65535;
        else if (t > 0.0f)
            ti = static_cast<unsigned short>(t);
        seg = static_cast<unsigned>(findSegment(ti));
    }
    *hint = static_cast<unsigned short>(seg);

    t0 = startOf(seg);
    t1 = static_cast<float>(getEndTime(seg));
    // A segment of no length is evaluated at its start.
    float u = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
    float w = 3.0f * u - 1.0f;
    float b0 = -0.5f * w * (1.0f - w) * (1.0f - u);
    float b1 = 4.5f * u * (1.0f - u) * (1.0f - w);
    float b2 = 4.5f * u * (1.0f - u) * w;
    float b3 = -0.5f * w * (1.0f - w) * u;

    const uint8_t* s = samples();
    unsigned a = 0;
    unsigned cc = 0;
    for (int c = 0; c < values; ++c) {
        float value = 0.0f;
        if (mask & (1u << c)) {
            // A mask with more bits than animated values has no samples for
            // the extra ones.
            if (a < animated) {
                unsigned base = 3 * animated * seg + a;
                float p0 = bent::loadBES16(s + 2 * base);
                float p1 = bent::loadBES16(s + 2 * (base + animated));
                float p2 = bent::loadBES16(s + 2 * (base + 2 * animated));
                float p3 = bent::loadBES16(s + 2 * (base + 3 * animated));
                value = p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
            }
            ++a;
        } else {
            if (cc < constantCount) value = bent::loadBES16(consts + 2 * cc);
            ++cc;
        }
        out[c] = value * scale;
    }
}

}  // namespace twig
