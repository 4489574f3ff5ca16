#pragma once

#include "elem/bent/geometry/BoundingBox.h"

namespace bent {

// Two boxes tested together (the two children of a collision tree node);
// results carry bit 0 for the first box and bit 1 for the second.
struct DualBoundingBox {
    BoundingBox box[2];

    DualBoundingBox() = default;
    DualBoundingBox(const BoundingBox& first, const BoundingBox& second) : box{first, second} {}

    // p is three floats; bounds included.
    int contains(const float* p) const;
};

}  // namespace bent
