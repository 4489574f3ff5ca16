#include "elem/bent/geometry/BoundingBox.h"

#include "elem/bent/math/RandomStream.h"

namespace bent {

namespace {

inline float minf(float a, float b) { return b < a ? b : a; }

}  // namespace

Vec3f BoundingBox::clampPoint(const Vec3f& p) const {
    Vec3f q;
    for (int k = 0; k < 3; ++k) q[k] = p[k] <= min[k] ? min[k] : minf(p[k], max[k]);
    return q;
}

float BoundingBox::distanceToPoint(const Vec3f& p) const { return (p - clampPoint(p)).length(); }

bool BoundingBox::overlapsSphere(const Vec3f& c, float r) const {
    return overlapsSphere(c, r, nullptr);
}

bool BoundingBox::overlapsSphere(const Vec3f& c, float r, Vec3f* nearest) const {
    Vec3f q = clampPoint(c);
    if ((c - q).lengthSquared() > r * r) return false;
    if (nearest != nullptr) *nearest = q;
    return true;
}

void BoundingBox::calculateTransformedBox(const Mat4f& m, BoundingBox* out) const {
    // The corners of the empty box would transform to infinities and NaN.
    if (isEmpty()) {
        out->clear();
        return;
    }
    // One point transform; the extents scale the axis rows, and three
    // unions with shifted copies reach all eight corners.
    Vec3f p = m.transformPoint(min);
    Vec3f ex = m.getRow(0) * (max.x - min.x);
    Vec3f ey = m.getRow(1) * (max.y - min.y);
    Vec3f ez = m.getRow(2) * (max.z - min.z);
    BoundingBox r(p, p);
    r.addPoint(p + ex);
    r.setUnion(r, BoundingBox(r.min + ey, r.max + ey));
    r.setUnion(r, BoundingBox(r.min + ez, r.max + ez));
    *out = r;
}

Vec3f BoundingBox::randomPoint() const {
    float x = rrand(min.x, max.x);
    float y = rrand(min.y, max.y);
    float z = rrand(min.z, max.z);
    return Vec3f(x, y, z);
}

}  // namespace bent
