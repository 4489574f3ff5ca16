/*
 * Tests a box against a set of planes using one corner per plane, the farthest along the normal
 * for overlaps and the nearest for inFront.
 */
#include "elem/bent/geometry/ClipFrustum.h"

namespace bent {

namespace {

// A count written beyond the array never reads past it.
inline int planesInUse(int n) { return n < ClipFrustum::kMaxPlanes ? n : ClipFrustum::kMaxPlanes; }

}  // namespace

bool ClipFrustum::overlaps(const BoundingBox& b) const {
    const int n = planesInUse(numPlanes);
    for (int i = 0; i < n; ++i) {
        const Plane4f& p = planes[i];
        // For normal (1, -1, 0) this is max.x, min.y, max.z; if even that corner is behind, so is
        // the whole box.
        Vec3f far(p.normal.x < 0.0f ? b.min.x : b.max.x, p.normal.y < 0.0f ? b.min.y : b.max.y,
                  p.normal.z < 0.0f ? b.min.z : b.max.z);
        if (p.distance(far) < 0.0f) return false;
    }
    return true;
}

bool ClipFrustum::inFront(const BoundingBox& b) const {
    const int n = planesInUse(numPlanes);
    for (int i = 0; i < n; ++i) {
        const Plane4f& p = planes[i];
        Vec3f near(p.normal.x > 0.0f ? b.min.x : b.max.x, p.normal.y > 0.0f ? b.min.y : b.max.y,
                   p.normal.z > 0.0f ? b.min.z : b.max.z);
        if (p.distance(near) < 0.0f) return false;
    }
    return true;
}

}  // namespace bent
