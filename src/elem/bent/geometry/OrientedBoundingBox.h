#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/DualBoundingBox.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace bent {

// A box in its own frame: rows 0 to 2 of the frame are its unit axes
// (orthonormal, right-handed), row 3 its centre; halfExtents along each.
struct OrientedBoundingBox {
    Mat4f frame;
    Vec3f halfExtents;

    OrientedBoundingBox() : frame(Mat4f::identity) {}
    OrientedBoundingBox(const Mat4f& f, const Vec3f& h) : frame(f), halfExtents(h) {}
    // The axis-aligned box from lo to hi.
    OrientedBoundingBox(const Vec3f& lo, const Vec3f& hi);

    Vec3f getAxis(int i) const { return frame.getRow(i); }
    Vec3f getCentre() const { return frame.getRow(3); }

    bool contains(const Vec3f& p) const;
    // Separating-axis tests; touching boxes overlap.
    bool overlaps(const OrientedBoundingBox& b) const;
    bool overlaps(const BoundingBox& b) const;
    // Bit 0 for d's first box, bit 1 for its second.
    int overlaps(const DualBoundingBox& d) const;
};

}  // namespace bent
