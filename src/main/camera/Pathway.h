#pragma once

#include "elem/bent/math/Vec3f.h"

namespace game {

// A path a camera can ride: points map onto it and distances along it map
// back to points.
class Pathway {
public:
    virtual ~Pathway() = default;
    // The nearest point of the path; tangent is the unit direction there,
    // pathDistance the distance along the path and outside the distance
    // from the path minus its radius.
    virtual bent::Vec3f mapPointToPath(const bent::Vec3f& point, bent::Vec3f& tangent,
                                       float& pathDistance, float& outside) = 0;
    virtual bent::Vec3f mapPathDistanceToPoint(float pathDistance) = 0;
    virtual float mapPointToPathDistance(const bent::Vec3f& point) = 0;
};

}  // namespace game
