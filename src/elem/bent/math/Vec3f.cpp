#include "elem/bent/math/Vec3f.h"

namespace bent {

Vec3f orthogonalVector(const Vec3f& v) {
    float ax = std::fabs(v.x);
    float ay = std::fabs(v.y);
    float az = std::fabs(v.z);
    // Ties fall to the later branches.
    if (ax < ay) {
        if (ax < az) return Vec3f(0.0f, v.z, -v.y);
        return Vec3f(v.y, -v.x, 0.0f);
    }
    if (ay < az) return Vec3f(-v.z, 0.0f, v.x);
    return Vec3f(v.y, -v.x, 0.0f);
}

}  // namespace bent
