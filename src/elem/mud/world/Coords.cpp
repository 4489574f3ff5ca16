/*
 * Converts between directions, heading, pitch and roll angles, and quaternions. Directions are
 * first reduced to angles, from which orient builds a rotation out of single-axis turns; the forms
 * that take an up vector then correct the result through alignUp.
 */
#include "elem/mud/world/Coords.h"

#include <cmath>

namespace mud {
namespace coords {

namespace {

bent::Quat4f aboutAxis(int axis, float angle) {
    bent::Quat4f q(0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f));
    q[axis] = std::sin(angle * 0.5f);
    return q;
}

// q0 followed by the turn that takes its up axis onto the direction t.
bent::Quat4f alignUp(const bent::Quat4f& q0, bent::Vec3f t) {
    // The cross and dot products with the halfway vector h are the sine and cosine parts of half
    // the turn, so no trigonometry is needed: from z (0, 0, 1) to t (1, 0, 0) they give (0, 0.707,
    // 0) and 0.707, a quarter turn about Y.
    bent::Vec3f z = q0.transformZAxis();
    z.normalize();
    t.normalize();
    bent::Vec3f h = z + t;
    h.normalize();
    float d = bent::dot(z, h);
    if (d == 0.0f) {
        // t opposite to z: turn by half a circle about any perpendicular.
        h = bent::orthogonalVector(z);
        h.normalize();
    }
    bent::Vec3f n = bent::cross(z, h);
    return bent::Quat4f(n.x, n.y, n.z, d) * q0;
}

}  // namespace

bent::Quat4f orient(float heading, float pitch, float roll) {
    return aboutAxis(2, heading) * aboutAxis(0, pitch) * aboutAxis(1, roll);
}

bent::Quat4f orient(const bent::Vec3f& dir, float roll) {
    return orient(heading(dir), pitch(dir), roll);
}

bent::Quat4f orient(const bent::Vec3f& dir, const bent::Vec3f& up) {
    bent::Vec3f t = up;
    float dd = bent::dot(dir, dir);
    // Removes the part of up that lies along dir, so the correction only rolls about dir; a zero
    // dir leaves up whole.
    if (dd != 0.0f) t = up - dir * (bent::dot(up, dir) / dd);
    return alignUp(orient(heading(dir), pitch(dir), 0.0f), t);
}

bent::Quat4f orient(const bent::Quat4f& q, const bent::Vec3f& up) { return alignUp(q, up); }

float heading(const bent::Vec2f& v) { return std::atan2(-v.x, v.y); }

float heading(const bent::Vec3f& v) { return std::atan2(-v.x, v.y); }

float heading(const bent::Quat4f& q) { return heading(q.transformYAxis()); }

float pitch(const bent::Vec3f& v) {
    float length = v.length();
    // Written as a negation so that a NaN length also gives 0.
    if (!(length > 0.0f)) return 0.0f;
    // The refined root may leave the ratio a hair beyond 1.
    float s = v.z / length;
    if (s > 1.0f) s = 1.0f;
    if (s < -1.0f) s = -1.0f;
    return std::asin(s);
}

float pitch(const bent::Quat4f& q) { return pitch(q.transformYAxis()); }

float roll(const bent::Quat4f& q) {
    bent::Vec3f u = q.transformZAxis();
    return std::atan2(-u.x, u.z);
}

// Heading pi/2 with pitch 0 gives (-1, 0, 0).
bent::Vec3f forwardAxis(float heading, float pitch) {
    float cp = std::cos(pitch);
    return bent::Vec3f(-std::sin(heading) * cp, std::cos(heading) * cp, std::sin(pitch));
}

}  // namespace coords
}  // namespace mud
