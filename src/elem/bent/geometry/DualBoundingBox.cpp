/*
 * Tests one point against two boxes; 3 means both contain it.
 */
#include "elem/bent/geometry/DualBoundingBox.h"

namespace bent {

int DualBoundingBox::contains(const float* p) const {
    Vec3f v(p[0], p[1], p[2]);
    return (box[0].contains(v) ? 1 : 0) | (box[1].contains(v) ? 2 : 0);
}

}  // namespace bent
