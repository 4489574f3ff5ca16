#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Vec3f.h"

namespace bent {

// Plane n.p + d = 0; positive distances are in front.
struct Plane4f {
    Vec3f normal;
    float d;

    constexpr Plane4f() : normal(), d(0.0f) {}
    constexpr Plane4f(const Vec3f& n, float d_) : normal(n), d(d_) {}
    constexpr Plane4f(float a, float b, float c, float d_) : normal(a, b, c), d(d_) {}

    float distance(const Vec3f& p) const { return dot(normal, p) + d; }

    // Unit normal of (p1 - p0) x (p2 - p0), the points counter-clockwise seen
    // from the front; a zero normal stays zero.
    void initFromTriangle(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2);

    // t along a + t(b - a) where the line meets the plane; not finite for a
    // line parallel to the plane.
    float getLineIntersectionParam(const Vec3f& a, const Vec3f& b) const {
        float na = dot(normal, a);
        return (-d - na) / (dot(normal, b) - na);
    }
    Vec3f getLineIntersection(const Vec3f& a, const Vec3f& b) const {
        return a + (b - a) * getLineIntersectionParam(a, b);
    }
    // A point behind the plane is moved onto it.
    Vec3f clampFront(const Vec3f& p) const {
        float s = distance(p);
        return s < 0.0f ? p - normal * s : p;
    }
};

static_assert(sizeof(Plane4f) == 4 * sizeof(float), "Plane4f is four floats");

// The line common to two planes: the point of it nearest the origin and its
// direction (not normalised). False, writing nothing, when they are nearly
// parallel.
bool intersect(const Plane4f& p1, const Plane4f& p2, Vec3f* point, Vec3f* dir);

// -1 when the box lies wholly behind the plane, 1 wholly in front, 0 when
// it straddles or touches it.
float classifyBoxByPlane(const Plane4f& p, const BoundingBox& b);

}  // namespace bent
