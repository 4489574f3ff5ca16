/*
 * Builds planes from triangles, intersects two planes by solving for a point spanned by their
 * normals, and sorts boxes by testing two opposite corners.
 */
#include "elem/bent/math/Plane4f.h"

namespace bent {

void Plane4f::initFromTriangle(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2) {
    normal = cross(p1 - p0, p2 - p0);
    normal.normalize();
    d = -dot(normal, p0);
}

bool intersect(const Plane4f& p1, const Plane4f& p2, Vec3f* point, Vec3f* dir) {
    const Vec3f& nA = p1.normal;
    const Vec3f& nB = p2.normal;
    float aa = nA.lengthSquared();
    float bb = nB.lengthSquared();
    float ab = dot(nA, nB);
    // Equals |nA x nB| squared, which is sin^2 of the angle for unit normals, so it falls to 0 as
    // the planes become parallel.
    float det = aa * bb - ab * ab;
    if (det <= 1.1920929e-7f) return false;
    float cA = (ab * p2.d - bb * p1.d) / det;
    float cB = (ab * p1.d - aa * p2.d) / det;
    *point = nA * cA + nB * cB;
    *dir = cross(nA, nB);
    return true;
}

float classifyBoxByPlane(const Plane4f& p, const BoundingBox& b) {
    Vec3f along, against;
    for (int k = 0; k < 3; ++k) {
        bool pos = p.normal[k] > 0.0f;
        // The corner farthest along the normal; if even that one is behind, the whole box is.
        along[k] = pos ? b.max[k] : b.min[k];
        against[k] = pos ? b.min[k] : b.max[k];
    }
    if (p.distance(along) < 0.0f) return -1.0f;
    if (p.distance(against) > 0.0f) return 1.0f;
    return 0.0f;
}

}  // namespace bent
