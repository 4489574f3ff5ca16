/*
 * Finds contacts of rays, segments, boxes and spheres with triangles, boxes and each other. The
 * two ray tests and the point-triangle distance stand alone; the swept sphere test builds on the
 * one-sided ray test and that distance, trying the start position first, then the face, then
 * corners and edges. Results go to the caller's output only once a hit is certain, so a failed
 * test leaves it untouched. Times are fractions of the direction or move vector passed in, not
 * lengths.
 */
#include "elem/bent/geometry/Intersect.h"

#include <cmath>

#include "elem/bent/math/MathUtil.h"
#include "elem/bent/math/Plane4f.h"

namespace bent {

namespace {

constexpr float kRayEpsilon = 1e-6f;
constexpr float kSphereSkin = 1e-6f;
constexpr float kConcentric = 1e-5f;

inline float min3(float a, float b, float c) {
    float m = a < b ? a : b;
    return c < m ? c : m;
}
inline float max3(float a, float b, float c) {
    float m = a > b ? a : b;
    return c > m ? c : m;
}

// The triangle's projections on an axis against the box's radius on it.
inline bool separatedOn(float p0, float p1, float p2, float rad) {
    return min3(p0, p1, p2) > rad || max3(p0, p1, p2) < -rad;
}

}  // namespace

bool collideRayTriangle(const Vec3f& origin, const Vec3f& dir, const Vec3f* tri, float* t,
                        Vec2f* uv) {
    Vec3f e1 = tri[1] - tri[0];
    Vec3f e2 = tri[2] - tri[0];
    Vec3f p = cross(dir, e2);
    float det = dot(e1, p);
    // det is minus the dot product of dir and the triangle's normal e1 x e2, so a positive value
    // means the ray meets the front. The negated test also turns away NaN.
    if (!(det > kRayEpsilon)) return false;
    Vec3f w = origin - tri[0];
    float u = dot(w, p);
    // u and v still carry the factor det here, hence the comparison with det; dividing waits until
    // the hit is sure. Origin (0.25, 0.25, 2) and dir (0, 0, -1) over the triangle (0, 0, 0), (1,
    // 0, 0), (0, 1, 0) give det 1, u and v 0.25 and t 2.
    if (u < 0.0f || u > det) return false;
    Vec3f q = cross(w, e1);
    float v = dot(dir, q);
    if (v < 0.0f || u + v > det) return false;
    float inv = 1.0f / det;
    // t may be negative, for a triangle behind the origin; callers check the range.
    if (t != nullptr) *t = dot(e2, q) * inv;
    if (uv != nullptr) uv->set(u * inv, v * inv);
    return true;
}

bool intersectRayTriangle_2sided(const Vec3f& origin, const Vec3f& dir, const Vec3f* tri, float* t,
                                 Vec2f* uv) {
    Vec3f e1 = tri[1] - tri[0];
    Vec3f e2 = tri[2] - tri[0];
    Vec3f p = cross(dir, e2);
    float det = dot(e1, p);
    if (!(det < -kRayEpsilon || det > kRayEpsilon)) return false;
    // det may be negative here, so it is divided out first to keep the bounds 0 and 1 the right
    // way round.
    float inv = 1.0f / det;
    Vec3f w = origin - tri[0];
    float u = dot(w, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    Vec3f q = cross(w, e1);
    float v = dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    if (t != nullptr) *t = dot(e2, q) * inv;
    if (uv != nullptr) uv->set(u, v);
    return true;
}

float min2PointTriangle(const Vec3f& x, const Vec3f& p0, const Vec3f& p1, const Vec3f& p2,
                        Vec2f* st) {
    Vec3f D = p0 - x;
    Vec3f E0 = p1 - p0;
    Vec3f E1 = p2 - p0;
    float a00 = dot(E0, E0);
    float a01 = dot(E0, E1);
    float a11 = dot(E1, E1);
    float b0 = dot(E0, D);
    float b1 = dot(E1, D);
    float f = dot(D, D);
    float det = std::fabs(a00 * a11 - a01 * a01);
    // Zero area (or non-finite corners): there is no nearest point to give.
    if (!(det > 0.0f)) return kBoxEmptyValue;
    // The minimum of the squared distance over the whole plane, as parameters times det; their
    // signs and sum pick the region below. For p0 (0, 0, 0), p1 (1, 0, 0), p2 (0, 1, 0) and x (1,
    // 1, 0), det, s and t are all 1, so s + t exceeds det and the edge P1 to P2 is used, with s =
    // t = 0.5 and d2 = 0.5.
    float s = a01 * b1 - a11 * b0;
    float t = a01 * b0 - a00 * b1;
    float d2;

    auto full = [&](float s_, float t_) {
        return s_ * (a00 * s_ + a01 * t_ + 2.0f * b0) + t_ * (a01 * s_ + a11 * t_ + 2.0f * b1) + f;
    };
    // Nearest point of the edge from P0 along E0 (t = 0).
    auto edgeS = [&]() {
        t = 0.0f;
        if (b0 >= 0.0f) {
            s = 0.0f;
            d2 = f;
        } else if (-b0 >= a00) {
            s = 1.0f;
            d2 = a00 + 2.0f * b0 + f;
        } else {
            s = -b0 / a00;
            d2 = b0 * s + f;
        }
    };
    // A region beyond a vertex, the nearest point on one of its two edges: u
    // and v are the parameters of the edge toward the vertex and the other
    // one (s, t for P2; t, s for P1), with their matrix entry and offset.
    auto vertexRegion = [&](float& u, float& v, float aUU, float aVV, float bU, float bV) {
        float tmp0 = a01 + bU;
        float tmp1 = aVV + bV;
        // tmp0 and tmp1 are half the slopes in u and v at the vertex, where v is 1. When tmp1 is
        // greater, trading v for u shortens the distance, so the nearest point leaves the vertex
        // along the edge P1 to P2.
        if (tmp1 > tmp0) {
            float numer = tmp1 - tmp0;
            float denom = a00 - 2.0f * a01 + a11;
            if (numer >= denom) {
                u = 1.0f;
                v = 0.0f;
                d2 = aUU + 2.0f * bU + f;
            } else {
                u = numer / denom;
                v = 1.0f - u;
                d2 = full(s, t);
            }
        } else {
            u = 0.0f;
            if (tmp1 <= 0.0f) {
                v = 1.0f;
                d2 = aVV + 2.0f * bV + f;
            } else if (bV >= 0.0f) {
                v = 0.0f;
                d2 = f;
            } else {
                v = -bV / aVV;
                d2 = bV * v + f;
            }
        }
    };
    // Nearest point of the edge from P0 along E1 (s = 0).
    auto edgeT = [&]() {
        s = 0.0f;
        if (b1 >= 0.0f) {
            t = 0.0f;
            d2 = f;
        } else if (-b1 >= a11) {
            t = 1.0f;
            d2 = a11 + 2.0f * b1 + f;
        } else {
            t = -b1 / a11;
            d2 = b1 * t + f;
        }
    };

    if (s + t < det) {
        if (s < 0.0f) {
            if (t < 0.0f) {
                // Vertex P0: whichever of its edges the point lies towards.
                if (b0 < 0.0f)
                    edgeS();
                else
                    edgeT();
            } else {
                edgeT();
            }
        } else if (t < 0.0f) {
            edgeS();
        } else {
            float inv = 1.0f / det;
            s *= inv;
            t *= inv;
            d2 = full(s, t);
        }
    } else if (s < 0.0f) {
        // Vertex P2 (also the sign combination exact arithmetic excludes).
        vertexRegion(s, t, a00, a11, b0, b1);
    } else if (t < 0.0f) {
        // Vertex P1: the same with the two edges swapped.
        vertexRegion(t, s, a11, a00, b1, b0);
    } else {
        // Edge P1 to P2.
        float numer = a11 + b1 - a01 - b0;
        if (numer <= 0.0f) {
            s = 0.0f;
            t = 1.0f;
            d2 = a11 + 2.0f * b1 + f;
        } else {
            float denom = a00 - 2.0f * a01 + a11;
            if (numer >= denom) {
                s = 1.0f;
                t = 0.0f;
                d2 = a00 + 2.0f * b0 + f;
            } else {
                s = numer / denom;
                t = 1.0f - s;
                d2 = full(s, t);
            }
        }
    }
    if (st != nullptr) st->set(s, t);
    // Rounding can push d2 slightly below zero when x lies on the triangle.
    return std::fabs(d2);
}

bool collideAABBTriangle(const Vec3f* tri, const BoundingBox& box, bool skipBoxAxes) {
    Vec3f c = (box.min + box.max) * 0.5f;
    Vec3f h = (box.max - box.min) * 0.5f;
    Vec3f v0 = tri[0] - c;
    Vec3f v1 = tri[1] - c;
    Vec3f v2 = tri[2] - c;

    // Skipping these leaves out the comparison of the bounds, so the caller must have made it
    // already for true to mean contact.
    if (!skipBoxAxes) {
        for (int k = 0; k < 3; ++k) {
            if (separatedOn(v0[k], v1[k], v2[k], h[k])) return false;
        }
    }

    const Vec3f edges[3] = {v1 - v0, v2 - v1, v0 - v2};
    for (const Vec3f& e : edges) {
        // e x X
        float rad = h.y * std::fabs(e.z) + h.z * std::fabs(e.y);
        // An edge parallel to the axis makes the projections and the radius all 0, which does not
        // count as separated and leaves the verdict to the other axes.
        if (separatedOn(e.z * v0.y - e.y * v0.z, e.z * v1.y - e.y * v1.z, e.z * v2.y - e.y * v2.z,
                        rad))
            return false;
        // e x Y
        rad = h.x * std::fabs(e.z) + h.z * std::fabs(e.x);
        if (separatedOn(e.x * v0.z - e.z * v0.x, e.x * v1.z - e.z * v1.x, e.x * v2.z - e.z * v2.x,
                        rad))
            return false;
        // e x Z
        rad = h.x * std::fabs(e.y) + h.y * std::fabs(e.x);
        if (separatedOn(e.y * v0.x - e.x * v0.y, e.y * v1.x - e.x * v1.y, e.y * v2.x - e.x * v2.y,
                        rad))
            return false;
    }

    Vec3f n = cross(edges[0], edges[1]);
    float d = -dot(n, v0);
    Vec3f vmin, vmax;
    for (int k = 0; k < 3; ++k) {
        // vmin and vmax become the box corners lowest and highest along n; the triangle's plane
        // meets the box when they lie on opposite sides or on it.
        if (n[k] > 0.0f) {
            vmin[k] = -h[k];
            vmax[k] = h[k];
        } else {
            vmin[k] = h[k];
            vmax[k] = -h[k];
        }
    }
    return dot(n, vmin) + d <= 0.0f && dot(n, vmax) + d >= 0.0f;
}

bool collideAABBSegment(const Vec3f& a, const Vec3f& b, const BoundingBox& box,
                        CollisionResult* out) {
    if (box.contains(a)) {
        out->point = a;
        // Starting inside gives no face, so the normal is the segment's own direction; time and
        // depth are not set on either path.
        out->normal = (b - a).normalized();
        return true;
    }
    bool found = false;
    float bestT = 0.0f;
    Vec3f bestPoint, bestNormal;
    // Faces at the minimum (-x, -y, -z), then at the maximum (+x, +y, +z).
    for (int face = 0; face < 6; ++face) {
        const int k = face % 3;
        const bool atMax = face >= 3;
        Vec3f n;
        n[k] = atMax ? 1.0f : -1.0f;
        Plane4f plane(n, atMax ? -box.max[k] : box.min[k]);
        float da = plane.distance(a);
        float db = plane.distance(b);
        if (da == db) continue;
        bool crosses =
            (da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f) || da == 0.0f || db == 0.0f;
        if (!crosses) continue;
        float t = plane.getLineIntersectionParam(a, b);
        if (!(t >= 0.0f && t <= 1.0f)) continue;
        Vec3f p = a + (b - a) * t;
        const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        // Only the other two axes are checked, as rounding may put p a hair off the face along k.
        if (!(p[k1] >= box.min[k1] && p[k1] <= box.max[k1] && p[k2] >= box.min[k2] &&
              p[k2] <= box.max[k2]))
            continue;
        // On a tie the earlier face keeps the hit: through the edge shared by -x and -y, the
        // normal is -x.
        if (found && !(t < bestT)) continue;
        found = true;
        bestT = t;
        bestPoint = p;
        bestNormal = n;
    }
    if (!found) return false;
    out->point = bestPoint;
    out->normal = bestNormal;
    return true;
}

bool collideMovingSpheres(const Vec3f& a0, const Vec3f& a1, float ra, const Vec3f& b0,
                          const Vec3f& b1, float rb, CollisionResult* out) {
    const float R = ra + rb;
    const Vec3f D = a0 - b0;
    const Vec3f V = (a1 - a0) - (b1 - b0);
    const float VD = dot(V, D);
    const float DD = D.lengthSquared();
    // Where on the line of centres the contact lies; two points have none.
    const float share = R > 0.0f ? ra / R : 0.0f;

    // Spheres that overlap but move apart also come here; their earlier root is negative, so they
    // report no contact.
    if (DD >= R * R || VD > 0.0f) {
        const float VV = V.lengthSquared();
        // VD is half the linear term, which removes the usual 4. Spheres with no relative motion
        // give 0 and return before the division by VV. Radii of 1, a moving from x = 0 to 4 and b
        // resting at 4 give 256 - 16 * 12 = 64, so t = (16 - 8) / 16 = 0.5.
        float disc = VD * VD - VV * (DD - R * R);
        if (!(disc > 0.0f)) return false;
        float t = (-VD - fastSqrt(disc)) / VV;
        if (!(t >= 0.0f && t < 1.0f)) return false;
        Vec3f pa = a0 + (a1 - a0) * t;
        Vec3f pb = b0 + (b1 - b0) * t;
        out->normal = (pa - pb).normalized();
        out->point = pa + (pb - pa) * share;
        out->time = t;
        out->depth = 0.0f;
        return true;
    }
    out->normal = DD <= kConcentric ? Vec3f(0.0f, 0.0f, 1.0f) : D.normalized();
    out->point = a0 + (b0 - a0) * share;
    out->time = 0.0f;
    out->depth = R - fastSqrt(DD);
    return true;
}

bool collideMovingSphereTriangle(const Vec3f* tri, const Vec3f& centre, float radius,
                                 const Vec3f& move, float limit, CollisionResult* out) {
    Vec3f N = cross(tri[1] - tri[0], tri[2] - tri[0]);
    // A triangle of zero area has no front to touch.
    if (!(N.lengthSquared() > 0.0f)) return false;
    N.normalize();

    if (dot(centre + move - tri[0], N) >= radius) return false;
    // From here on move is not zero, which the divisions by mm rely on.
    if (!(dot(move, N) < 0.0f)) return false;

    if (radius == 0.0f) {
        float t = 0.0f;
        if (limit == 0.0f || !collideRayTriangle(centre, move, tri, &t, nullptr)) return false;
        if (!(t >= 0.0f && t < limit)) return false;
        out->point = centre + move * t;
        out->normal = N;
        out->time = t;
        out->depth = 0.0f;
        return true;
    }

    const float skin = radius + kSphereSkin;
    Vec2f st;
    bool clear = dot(centre - tri[0], N) >= skin;
    // Both sides are squared. st is filled here, and it is read only when this call found the
    // sphere near enough.
    if (!clear) clear = min2PointTriangle(centre, tri[0], tri[1], tri[2], &st) >= skin * skin;

    if (!clear) {
        Vec3f q = tri[0] + (tri[1] - tri[0]) * st.x + (tri[2] - tri[0]) * st.y;
        Vec3f delta = centre - q;
        // A sphere already leaving the nearest point is let go, even while it overlaps.
        if (dot(delta, move) > 0.0f) return false;
        float d2 = delta.lengthSquared();
        float depth = skin - fastSqrt(d2);
        out->point = q;
        out->normal = d2 == 0.0f ? N : delta.normalized();
        out->time = 0.0f;
        out->depth = depth > 0.0f ? depth : 0.0f;
        return true;
    }
    if (limit == 0.0f) return false;

    // The face: the sphere's point nearest the plane cast along the move.
    float t = 0.0f;
    // The cast point is the first of the sphere to reach the plane, so a hit inside the triangle
    // comes before any corner or edge. Over a triangle at z = 0 facing up, centre (0.25, 0.25, 3),
    // radius 1 and move (0, 0, -4) cast from z = 2 and give t = 0.5.
    if (collideRayTriangle(centre - N * radius, move, tri, &t, nullptr) && t >= 0.0f && t < limit) {
        out->point = centre + move * t - N * radius;
        out->normal = N;
        out->time = t;
        out->depth = 0.0f;
        return true;
    }

    const float mm = move.lengthSquared();
    const float r2 = radius * radius;
    float best = limit;
    bool found = false;
    Vec3f bestPoint, bestNormal;

    for (int i = 0; i < 3; ++i) {
        const Vec3f& P = tri[i];
        Vec3f w = centre - P;
        float k = dot(move, w);
        float g = w.lengthSquared() - r2;
        float disc = k * k - mm * g;
        if (!(disc > 0.0f)) continue;
        float root = fastSqrt(disc);
        // Both forms are the earlier root; the one chosen avoids subtracting nearly equal numbers.
        // With k = -12, g = 8 and mm = 16 the root is 4 and ti = 8 / 16 = 0.5.
        float ti = k >= 0.0f ? (-k - root) / mm : g / (-k + root);
        if (!(ti >= 0.0f && ti < best)) continue;
        found = true;
        best = ti;
        bestPoint = P;
        bestNormal = (centre + move * ti - P).normalized();
    }

    static const int kEdges[3][2] = {{0, 2}, {1, 0}, {2, 1}};
    for (const auto& edge : kEdges) {
        const Vec3f& first = tri[edge[0]];
        Vec3f e = tri[edge[1]] - first;
        Vec3f w = centre - first;
        float ee = e.lengthSquared();
        float me = dot(move, e);
        float we = dot(w, e);
        // The squared distance from the moving centre to the edge's line, less r2 and times ee to
        // avoid dividing, is K2*t*t + K1*t + K0, which is 0 at contact. In exact terms a move
        // parallel to the edge makes K2 and K1 zero, and disc then drops it.
        float K2 = mm * ee - me * me;
        float K1 = 2.0f * ee * dot(w, move) - 2.0f * we * me;
        float K0 = w.lengthSquared() * ee - we * we - r2 * ee;
        float disc = K1 * K1 - 4.0f * K2 * K0;
        if (!(disc > 0.0f)) continue;
        float root = fastSqrt(disc);
        float ti = K1 >= 0.0f ? (-K1 - root) / (2.0f * K2) : 2.0f * K0 / (-K1 + root);
        float s = (ti * me + we) / ee;
        // The ends are left to the corner loop above.
        if (!(s > 0.0f && s < 1.0f)) continue;
        if (!(ti >= 0.0f && ti < best)) continue;
        found = true;
        best = ti;
        bestPoint = first + e * s;
        bestNormal = (w + move * ti - e * s).normalized();
    }

    if (!found || !(dot(bestNormal, move) < 0.0f)) return false;
    out->point = bestPoint;
    out->normal = bestNormal;
    out->time = best;
    out->depth = 0.0f;
    return true;
}

}  // namespace bent
