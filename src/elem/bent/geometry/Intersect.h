#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/CollisionResult.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"

// Geometric tests of collision. A triangle is three consecutive points; its
// front is the side (P1 - P0) x (P2 - P0) points to. Barycentric results
// (u, v) name the point P0 + u (P1 - P0) + v (P2 - P0). A miss returns false
// and writes nothing.
namespace bent {

// The line origin + t dir against the front of the triangle; t is not
// bounded, so hits behind the origin are reported too.
bool collideRayTriangle(const Vec3f& origin, const Vec3f& dir, const Vec3f* tri, float* t,
                        Vec2f* uv);
// The same for either side.
bool intersectRayTriangle_2sided(const Vec3f& origin, const Vec3f& dir, const Vec3f* tri, float* t,
                                 Vec2f* uv);

// Squared distance from x to the triangle, with the barycentric position of
// the nearest point in st. A triangle of zero area is never near: the
// result is the largest float and st is not written.
float min2PointTriangle(const Vec3f& x, const Vec3f& p0, const Vec3f& p1, const Vec3f& p2,
                        Vec2f* st);

// Touching counts. skipBoxAxes: the caller already knows the triangle's
// bounds overlap the box.
bool collideAABBTriangle(const Vec3f* tri, const BoundingBox& box, bool skipBoxAxes);

// Where the segment from a to b enters the box (point and face normal only),
// or a and the segment's direction when a is inside.
bool collideAABBSegment(const Vec3f& a, const Vec3f& b, const BoundingBox& box,
                        CollisionResult* out);

// Sphere A moving a0 to a1 against sphere B moving b0 to b1: the first touch
// during the move, or an overlap at the start that is not moving apart.
bool collideMovingSpheres(const Vec3f& a0, const Vec3f& a1, float ra, const Vec3f& b0,
                          const Vec3f& b1, float rb, CollisionResult* out);

// A sphere moving by move against the front of the triangle: a touch at a
// time in [0, limit), or a penetration at the start that is not moving away.
// A triangle of zero area is never touched.
bool collideMovingSphereTriangle(const Vec3f* tri, const Vec3f& centre, float radius,
                                 const Vec3f& move, float limit, CollisionResult* out);

}  // namespace bent
