#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Plane4f.h"

namespace bent {

// The inside is the front of every plane in use; a count of 0 or less
// clips nothing.
struct ClipFrustum {
    static constexpr int kMaxPlanes = 16;

    Plane4f planes[kMaxPlanes];
    int numPlanes = 0;

    // False as soon as the box lies wholly behind one plane.
    bool overlaps(const BoundingBox& b) const;
    // True when the box lies wholly on or in front of every plane.
    bool inFront(const BoundingBox& b) const;
};

}  // namespace bent
