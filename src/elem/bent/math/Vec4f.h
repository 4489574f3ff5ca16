/*
 * Four packed floats with inline componentwise arithmetic in which w is treated like any other
 * component. Nothing here divides by w or normalises.
 */
#pragma once

#include "elem/bent/math/Vec3f.h"

namespace bent {

// Homogeneous point or plane.
struct Vec4f {
    float x, y, z, w;

    constexpr Vec4f() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vec4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // By the homogeneous convention a w of 1 makes v a position and 0 a direction, which
    // translation does not move.
    constexpr Vec4f(const Vec3f& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    void set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    // Index 0 to 3 for x to w, unchecked; it relies on the packing asserted below.
    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }

    // Drops w without dividing by it.
    Vec3f xyz() const { return Vec3f(x, y, z); }

    // w changes sign too: a plane then faces the other way, while a homogeneous point stays the
    // same point.
    Vec4f operator-() const { return Vec4f(-x, -y, -z, -w); }
    Vec4f& operator+=(const Vec4f& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    Vec4f& operator-=(const Vec4f& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    Vec4f& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
};

static_assert(sizeof(Vec4f) == 4 * sizeof(float), "Vec4f is four packed floats");

inline Vec4f operator+(const Vec4f& a, const Vec4f& b) {
    return Vec4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vec4f operator-(const Vec4f& a, const Vec4f& b) {
    return Vec4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Vec4f operator*(const Vec4f& a, float s) {
    return Vec4f(a.x * s, a.y * s, a.z * s, a.w * s);
}
inline Vec4f operator*(float s, const Vec4f& a) { return a * s; }
inline bool operator==(const Vec4f& a, const Vec4f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Vec4f& a, const Vec4f& b) { return !(a == b); }
// For a plane and a point with w = 1 this is the plane equation: (0, 0, 1, -5) with (2, 3, 7, 1)
// gives 7 - 5 = 2.
inline float dot(const Vec4f& a, const Vec4f& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace bent
