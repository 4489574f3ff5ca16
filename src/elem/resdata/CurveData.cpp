/*
 * Evaluates an animation curve straight from its big-endian keys, and also copies and
 * bounds-checks one. eval answers constant and empty curves first, then lets the infinity modes
 * either return a value or fold x back between the first and last key, after which findSegment
 * picks a segment and segmentValue interpolates it. The caller's hint is the only state kept
 * between calls. The evaluators check no bounds themselves, so findFault has to pass on resource
 * data beforehand.
 */
#include "elem/resdata/CurveData.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "elem/bent/memory/Heap.h"

namespace twig {

namespace {

// Where a cycling mode puts x within [x0, x0 + range]; range is positive.
float wrapCycle(float x, float x0, float range) {
    float r = std::fmod(x - x0, range);
    // fmod keeps the sign of x - x0, so times before x0 need one range added: with x0 = 2 and
    // range = 4, x = 1 gives -1, then 3, and wraps to 5.
    if (r < 0.0f) r += range;
    return x0 + r;
}

// The oscillating mode: a swing forward and back over two ranges. Returns
// false when x lands exactly on the far end, which is the last key.
bool wrapOscillate(float& x, float x0, float range) {
    float p = std::fmod(x - x0, 2.0f * range);
    if (p < 0.0f) p += 2.0f * range;
    if (p == range) return false;
    // The second half of the swing runs backwards: with x0 = 0 and range = 10, x = 13 becomes 7.
    x = p < range ? x0 + p : x0 + 2.0f * range - p;
    return true;
}

}  // namespace

float CurveData::eval(float x, int& hint) const {
    if (isConstant()) return getConstant();
    uint32_t n = getKeyCount();
    // Nothing to evaluate: a curve without keys is flat at 0.
    if (n == 0) return 0.0f;
    float x0 = keyX(0);
    float y0 = keyY(0);
    float xN = keyX(n - 1);
    float yN = keyY(n - 1);
    float range = xN - x0;
    // A single key (or keys at one time) has no range to cycle over.
    bool canCycle = range > 0.0f;
    float offset = 0.0f;

    if (x <= x0) {
        float before = x;
        switch (getPreInfinity()) {
            case INFINITY_CONSTANT:
                return y0;
            case INFINITY_LINEAR:
                return y0 + (x - x0) * keyInSlope(0);
            case INFINITY_CYCLE:
            case INFINITY_CYCLE_OFFSET:
                if (!canCycle) return y0;
                x = wrapCycle(x, x0, range);
                // The distance moved by the wrap is a whole number of ranges, and each adds the
                // curve's net rise. With keys (0, 0) and (10, 5), x = -3 wraps to 7, so the offset
                // is -1 * 5.
                if (getPreInfinity() == INFINITY_CYCLE_OFFSET)
                    offset = ((before - x) / range) * (yN - y0);
                break;
            case INFINITY_OSCILLATE:
                if (!canCycle) return y0;
                if (!wrapOscillate(x, x0, range)) return yN;
                break;
            default:
                return 0.0f;
        }
    }

    // The last key itself belongs to the post-infinity mode: a plain cycle yields y0 there, while
    // the offset cycle adds one rise and arrives at yN.
    if (xN <= x) {
        float before = x;
        switch (getPostInfinity()) {
            case INFINITY_CONSTANT:
                return yN;
            case INFINITY_LINEAR: {
                float s = keyOutSlope(n - 1);
                // An infinite out-slope marks a step, and at x == xN it would give 0 * infinity, a
                // NaN; the curve continues flat instead.
                if (!std::isfinite(s)) s = 0.0f;
                return yN + (x - xN) * s;
            }
            case INFINITY_CYCLE:
            case INFINITY_CYCLE_OFFSET:
                if (!canCycle) return yN;
                x = wrapCycle(x, x0, range);
                if (getPostInfinity() == INFINITY_CYCLE_OFFSET)
                    offset = ((before - x) / range) * (yN - y0);
                break;
            case INFINITY_OSCILLATE:
                if (!canCycle) return yN;
                if (!wrapOscillate(x, x0, range)) return yN;
                break;
            default:
                return 0.0f;
        }
    }

    // Only a NaN x gets here with one key; it has no segment.
    if (n < 2) return y0;
    int seg = findSegment(x, hint);
    return segmentValue(seg, x) + offset;
}

float CurveData::evalInBounds(float x, int& hint) const {
    uint32_t n = getKeyCount();
    // getKeyCount is 0 for a constant curve, so this form returns 0 for one; the overload without
    // a hint tests the flag first.
    if (n == 0) return 0.0f;
    if (n < 2) return keyY(0);
    int seg = findSegment(x, hint);
    return segmentValue(seg, x);
}

float CurveData::evalInBounds(float x) const {
    if (isConstant()) return getConstant();
    int hint = -1;
    return evalInBounds(x, hint);
}

// Needs at least two keys with ascending times. Tries the hinted segment, then the one after it,
// which suits steadily advancing time; a hint of -1 therefore tests segment 0 first. A stale hint
// only costs the binary search, as the index tests come before any key is read.
int CurveData::findSegment(float x, int& hint) const {
    int n = static_cast<int>(getKeyCount());
    int h = hint;
    auto holds = [&](int i) { return keyX(i) <= x && x < keyX(i + 1); };
    if (h >= 0 && h < n - 1 && holds(h)) return h;
    if (h >= -1 && h < n - 2 && holds(h + 1)) {
        hint = h + 1;
        return h + 1;
    }
    int lo = 0;
    int hi = n - 2;
    while (lo < hi) {
        // Rounding up makes lo = mid always advance; rounding down would loop forever once hi ==
        // lo + 1. An x outside the keys ends at the first or last segment.
        int mid = (lo + hi + 1) / 2;
        if (x >= keyX(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    hint = lo;
    return lo;
}

float CurveData::segmentValue(int i, float x) const {
    float xi = keyX(i);
    float yi = keyY(i);
    float out = keyOutSlope(i);
    if (out > FLT_MAX) return yi;
    float dx = keyX(i + 1) - xi;
    // Keys at one time leave no span to interpolate over.
    if (!(dx > 0.0f)) return yi;
    float yj = keyY(i + 1);
    float u = (x - xi) / dx;
    // Slopes are per unit of x, but u runs from 0 to 1 across the segment, so both are scaled by
    // its length.
    float m0 = out * dx;
    float m1 = keyInSlope(i + 1) * dx;
    if (!std::isfinite(m1)) m1 = 0.0f;
    float u2 = u * u;
    float u3 = u2 * u;
    return yi + m0 * u + (3.0f * (yj - yi) - 2.0f * m0 - m1) * u2 +
           (2.0f * (yi - yj) + m0 + m1) * u3;
}

CurveData* CurveData::clone() const {
    uint32_t n = getKeyCount();
    unsigned size = kHeaderSize + kKeySize * n;
    uint8_t* p = static_cast<uint8_t*>(bent::bent_malloc(size, -1, __FILE__, __LINE__));
    if (p == nullptr) return nullptr;
    std::memcpy(p, bytes(), 8);
    p[3] = 0;
    if (n > 0) {
        std::memcpy(p + kHeaderSize, getKeys(), kKeySize * n);
        // The key reference is relative to its own field, so it is rebuilt for the new block
        // rather than copied with the first 8 bytes.
        bent::storeSelfRel(p + 8, p + kHeaderSize);
    } else {
        bent::storeSelfRel(p + 8, nullptr);
    }
    return reinterpret_cast<CurveData*>(p);
}

void CurveData::destroyClone(CurveData* clone) {
    if (clone != nullptr) bent::bent_free(clone);
}

const char* CurveData::findFault(const ResourceBounds& b, int64_t offset) {
    if (!b.read(offset, kHeaderSize)) return resourceFault("a curve lies outside the resource");
    const CurveData* c = at(b.at(offset));
    uint32_t n = c->getKeyCount();
    if (n == 0) return nullptr;
    int64_t keys;
    // The product is formed in 64 bits: 0x10000000 keys of 16 bytes would wrap to 0 in 32 bits and
    // pass.
    if (!b.target(offset + 8, &keys) || !b.read(keys, int64_t{kKeySize} * n))
        return resourceFault("the %u keys of a curve run outside the resource", n);
    return nullptr;
}

}  // namespace twig
