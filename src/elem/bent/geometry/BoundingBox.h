#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace bent {

// Largest finite float: the corners of the empty box.
inline constexpr float kBoxEmptyValue = 3.4028235e38f;

// Axis-aligned box, minimum corner then maximum corner. The empty box has
// extreme corners, so growing or uniting it needs no special case; only
// its x axis is tested for emptiness. Containment and overlap include the
// bounds.
struct BoundingBox {
    Vec3f min;
    Vec3f max;

    // The empty box.
    constexpr BoundingBox()
        : min(kBoxEmptyValue, kBoxEmptyValue, kBoxEmptyValue),
          max(-kBoxEmptyValue, -kBoxEmptyValue, -kBoxEmptyValue) {}
    constexpr BoundingBox(const Vec3f& lo, const Vec3f& hi) : min(lo), max(hi) {}

    void clear() {
        min.set(kBoxEmptyValue, kBoxEmptyValue, kBoxEmptyValue);
        max.set(-kBoxEmptyValue, -kBoxEmptyValue, -kBoxEmptyValue);
    }
    bool isEmpty() const { return min.x > max.x; }

    void addPoint(const Vec3f& p) {
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.z < min.z) min.z = p.z;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (p.z > max.z) max.z = p.z;
    }
    // a or b may be this box.
    void setUnion(const BoundingBox& a, const BoundingBox& b) {
        Vec3f lo(b.min.x < a.min.x ? b.min.x : a.min.x, b.min.y < a.min.y ? b.min.y : a.min.y,
                 b.min.z < a.min.z ? b.min.z : a.min.z);
        Vec3f hi(b.max.x > a.max.x ? b.max.x : a.max.x, b.max.y > a.max.y ? b.max.y : a.max.y,
                 b.max.z > a.max.z ? b.max.z : a.max.z);
        min = lo;
        max = hi;
    }

    bool contains(const Vec3f& p) const {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z &&
               p.z <= max.z;
    }
    bool contains(const BoundingBox& b) const {
        return b.min.x >= min.x && b.min.y >= min.y && b.min.z >= min.z && b.max.x <= max.x &&
               b.max.y <= max.y && b.max.z <= max.z;
    }
    bool overlaps(const BoundingBox& b) const {
        return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y &&
               min.z <= b.max.z && b.min.z <= max.z;
    }

    Vec3f clampPoint(const Vec3f& p) const;
    float distanceToPoint(const Vec3f& p) const;
    bool overlapsSphere(const Vec3f& c, float r) const;
    // On success the nearest point of the box is written to nearest (when
    // not null); on failure nothing is written.
    bool overlapsSphere(const Vec3f& c, float r, Vec3f* nearest) const;

    // The box of the eight corners transformed by m; out may be this box.
    void calculateTransformedBox(const Mat4f& m, BoundingBox* out) const;

    // Three draws from the default random stream: x, then y, then z.
    Vec3f randomPoint() const;

    // Both corners scaled; a negative f does not reorder them.
    BoundingBox& operator*=(float f) {
        min *= f;
        max *= f;
        return *this;
    }
};

inline bool operator==(const BoundingBox& a, const BoundingBox& b) {
    return a.min == b.min && a.max == b.max;
}
inline bool operator!=(const BoundingBox& a, const BoundingBox& b) { return !(a == b); }

}  // namespace bent
