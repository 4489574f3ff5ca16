/*
 * Evaluates compressed animation curves straight from their packed big-endian bytes. A curve is a
 * list of segment end times, then 16-bit constants, then rows of 16-bit samples; a header word
 * says which outputs are animated and which are constant. Evaluation picks the segment for a time,
 * starting from a hint the caller keeps between calls, computes four weights for it, and blends
 * four sample rows into the scaled outputs.
 */
#include "elem/resdata/PackedCurveData.h"

#include <cstring>

namespace twig {

// eval applies the same cap, so this is also the number of outputs its general loop writes.
int PackedCurveData::getValueCount() const {
    int n = static_cast<int>(getAnimatedCount() + getConstantCount());
    return n < kMaxValues ? n : kMaxValues;
}

// Bisects for the first segment whose end time is not below t, so end times must ascend. A t past
// the last end yields the last segment.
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

// Tries the hinted segment, then the next one, and searches only if both fail, which keeps forward
// playback cheap. The curve needs at least one segment; eval deals with an empty one beforehand.
unsigned PackedCurveData::locate(float t, unsigned hint, float* t0Out, float* t1Out) const {
    const uint8_t* ends = bytes() + 8;
    unsigned k = getSegmentCount();
    unsigned seg = hint < k ? hint : 0;
    auto endOf = [ends](unsigned s) { return static_cast<float>(bent::loadBE16(ends + 2 * s)); };
    float t0 = seg == 0 ? 0.0f : endOf(seg - 1);
    float t1 = endOf(seg);
    if (t0 <= t && t <= t1) {
        // The hinted segment holds t.
    } else if (t >= t1 && seg + 1 < k && t <= endOf(seg + 1)) {
        // The old end time becomes the new start, as segments store only their ends.
        ++seg;
        t0 = t1;
        t1 = endOf(seg);
    } else {
        if (t <= endOf(0)) {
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
        t0 = seg == 0 ? 0.0f : endOf(seg - 1);
        t1 = endOf(seg);
    }
    *t0Out = t0;
    *t1Out = t1;
    return seg;
}

bool PackedCurveData::sameSegmentTimes(const PackedCurveData& other) const {
    unsigned k = getSegmentCount();
    // Comparing counts first keeps memcmp within both time lists.
    return k == other.getSegmentCount() && std::memcmp(bytes() + 8, other.bytes() + 8, 2 * k) == 0;
}

unsigned PackedCurveData::getRowWidth() const {
    if (getSegmentCount() == 0) return 0;
    unsigned h = getHeader() & 0xFFF;
    // 0x04F means no constants, four animated values and mask 0xF; 0x037 means none, three and
    // mask 0x7. Other layouts give 0.
    return h == 0x04F ? 4 : h == 0x037 ? 3 : 0;
}

void PackedCurveData::eval(float t, float scale, unsigned short* hint, float* out) const {
    SegmentBasis basis;
    eval(t, scale, hint, out, &basis);
}

// The weights are left in the caller's basis, except for a curve without segments, which returns
// before touching it or the hint.
void PackedCurveData::eval(float t, float scale, unsigned short* hint, float* out,
                           SegmentBasis* basis) const {
    const uint8_t* b = bytes();
    unsigned k = bent::loadBE16(b + 4);
    unsigned header = bent::loadBE16(b + 6);
    unsigned constantCount = (header >> 8) & 0xF;
    unsigned animated = (header >> 4) & 0xF;
    unsigned mask = header & 0xF;
    int values = static_cast<int>(animated + constantCount);
    if (values > kMaxValues) values = kMaxValues;
    const uint8_t* ends = b + 8;
    const uint8_t* consts = ends + 2 * k;

    unsigned seg = *hint;
    // A hint left over from a longer curve may be out of range, so it restarts at 0.
    if (seg >= k) {
        if (k == 0) {
            int n =
                static_cast<int>(constantCount) < values ? static_cast<int>(constantCount) : values;
            for (int c = 0; c < n; ++c) out[c] = bent::loadBES16(consts + 2 * c) * scale;
            return;
        }
        seg = 0;
    }

    float t0 = 0.0f, t1 = 0.0f;
    seg = locate(t, seg, &t0, &t1);
    *hint = static_cast<unsigned short>(seg);
    basis->update(t, t0, t1);
    float b0 = basis->b[0], b1 = basis->b[1], b2 = basis->b[2], b3 = basis->b[3];

    // The segment's four rows of samples, each `animated` values wide.
    const uint8_t* rows = consts + 2 * constantCount + 2 * (3 * animated * seg);
    unsigned stride = 2 * animated;
    auto sample = [rows](unsigned at) { return static_cast<float>(bent::loadBES16(rows + at)); };
    if (mask == 0xF && animated == 4) {
        // Rotations: four animated values in order, no constants between;
        // the segment's 16 samples are 32 bytes in a row.
#if defined(__SSE2__)
        evalRows4(rows, b0, b1, b2, b3, scale, out);
        return;
#endif
        for (unsigned c = 0; c < 4; ++c) {
            float value = sample(2 * c) * b0 + sample(2 * c + stride) * b1 +
                          sample(2 * c + 2 * stride) * b2 + sample(2 * c + 3 * stride) * b3;
            out[c] = value * scale;
        }
        return;
    }
#if defined(__SSE2__)
    if (mask == 0x7 && animated == 3 && constantCount == 0) {
        evalRows3(rows, b0, b1, b2, b3, scale, out);
        return;
    }
#endif
    unsigned a = 0;
    unsigned cc = 0;
    // Mask bit c selects the source of output c. With mask 0x5, two animated values and one
    // constant, the outputs are sample 0, constant 0 and sample 1.
    for (int c = 0; c < values; ++c) {
        float value = 0.0f;
        if (mask & (1u << c)) {
            // A mask with more bits than animated values has no samples for
            // the extra ones.
            if (a < animated) {
                unsigned at = 2 * a;
                value = sample(at) * b0 + sample(at + stride) * b1 + sample(at + 2 * stride) * b2 +
                        sample(at + 3 * stride) * b3;
            }
            ++a;
        } else {
            // An output with neither a sample nor a constant stays 0.
            if (cc < constantCount) value = bent::loadBES16(consts + 2 * cc);
            ++cc;
        }
        out[c] = value * scale;
    }
}

}  // namespace twig
