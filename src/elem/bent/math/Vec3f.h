#pragma once

#include "elem/bent/math/MathUtil.h"

namespace bent {

// Position, direction or size; the world has Z up and Y forward.
struct Vec3f {
    float x, y, z;

    constexpr Vec3f() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }

    // Component by axis index 0, 1, 2.
    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }

    Vec3f operator-() const { return Vec3f(-x, -y, -z); }
    Vec3f& operator+=(const Vec3f& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3f& operator-=(const Vec3f& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3f& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3f& operator/=(float s) { return *this *= 1.0f / s; }

    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return fastSqrt(lengthSquared()); }

    // Unit length through the fast reciprocal square root; a zero vector is
    // left unchanged. Returns the squared length it had.
    float normalize() {
        float l2 = lengthSquared();
        float k = l2 != 0.0f ? fastRecipSqrt(l2) : 1.0f;
        *this *= k;
        return l2;
    }
    Vec3f normalized() const {
        Vec3f r(*this);
        r.normalize();
        return r;
    }
};

static_assert(sizeof(Vec3f) == 3 * sizeof(float), "Vec3f is three packed floats");

inline Vec3f operator+(const Vec3f& a, const Vec3f& b) {
    return Vec3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vec3f operator-(const Vec3f& a, const Vec3f& b) {
    return Vec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vec3f operator*(const Vec3f& a, float s) { return Vec3f(a.x * s, a.y * s, a.z * s); }
inline Vec3f operator*(float s, const Vec3f& a) { return Vec3f(a.x * s, a.y * s, a.z * s); }
inline Vec3f operator/(const Vec3f& a, float s) { return a * (1.0f / s); }
inline bool operator==(const Vec3f& a, const Vec3f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const Vec3f& a, const Vec3f& b) { return !(a == b); }

inline float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Componentwise product.
inline Vec3f mul(const Vec3f& a, const Vec3f& b) { return Vec3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float distanceSquared(const Vec3f& a, const Vec3f& b) { return (a - b).lengthSquared(); }
inline float distance(const Vec3f& a, const Vec3f& b) { return (a - b).length(); }
// a + t * (b - a).
inline Vec3f lerp(float t, const Vec3f& a, const Vec3f& b) { return a + (b - a) * t; }

// A vector perpendicular to v, not normalised; zero for a zero vector.
Vec3f orthogonalVector(const Vec3f& v);

}  // namespace bent
