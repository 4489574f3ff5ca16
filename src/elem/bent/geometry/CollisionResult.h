#pragma once

#include "elem/bent/math/Vec3f.h"

namespace bent {

// What a moving or segment test found. A test writes it only on contact,
// and only the fields it names.
struct CollisionResult {
    Vec3f point;
    // Unit length; in the sphere tests it points from the obstacle towards
    // the moving sphere.
    Vec3f normal;
    // Fraction of the move, in units of the move vector.
    float time = 0.0f;
    // 0 for a contact found during a move.
    float depth = 0.0f;
};

}  // namespace bent
