#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"

namespace mud {

class Thing;

// The request of a swept-sphere collision. In the sphere frame the mover is
// a sphere of radius; in the world it is that sphere stretched vertically.
struct MovingSphereCollisionData {
    Thing* mover = nullptr;
    // Non-zero: platforms that moved this frame carry the start with them.
    float carry = 0.0f;
    float radius = 0.0f;
    // The mover's vertical extent; the map and platforms do not read it.
    float height = 0.0f;
    // Vertical scale from the sphere frame back to the world, and its
    // reciprocal into the sphere frame.
    float stretch = 1.0f;
    float squash = 1.0f;
    uint32_t mask = 0;
    // The move in the world, and in the sphere frame (z times squash).
    bent::Vec3f start, end;
    bent::Vec3f sphereStart, sphereEnd;
};

}  // namespace mud
