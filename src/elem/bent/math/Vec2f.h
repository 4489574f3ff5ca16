/*
 * A plain pair of floats with inline componentwise arithmetic, a dot product, interpolation and
 * lengths. Length and normalisation go through the fast root helpers of MathUtil.
 */
#pragma once

#include "elem/bent/math/MathUtil.h"

namespace bent {

// Screen or texture coordinates.
struct Vec2f {
    float x, y;

    constexpr Vec2f() : x(0.0f), y(0.0f) {}
    constexpr Vec2f(float x_, float y_) : x(x_), y(y_) {}

    void set(float x_, float y_) {
        x = x_;
        y = y_;
    }

    // Indexes the members as an array, 0 for x and 1 for y, with no range check. The size
    // assertion below guards the packing this needs.
    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }

    Vec2f operator-() const { return Vec2f(-x, -y); }
    Vec2f& operator+=(const Vec2f& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2f& operator-=(const Vec2f& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2f& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }

    float lengthSquared() const { return x * x + y * y; }
    float length() const { return fastSqrt(lengthSquared()); }
    // A zero vector is left unchanged. Returns the squared length it had.
    float normalize() {
        float l2 = lengthSquared();
        // The test keeps zero away from the reciprocal root, which has no finite value there.
        float k = l2 != 0.0f ? fastRecipSqrt(l2) : 1.0f;
        *this *= k;
        return l2;
    }
};

static_assert(sizeof(Vec2f) == 2 * sizeof(float), "Vec2f is two packed floats");

inline Vec2f operator+(const Vec2f& a, const Vec2f& b) { return Vec2f(a.x + b.x, a.y + b.y); }
inline Vec2f operator-(const Vec2f& a, const Vec2f& b) { return Vec2f(a.x - b.x, a.y - b.y); }
inline Vec2f operator*(const Vec2f& a, float s) { return Vec2f(a.x * s, a.y * s); }
inline Vec2f operator*(float s, const Vec2f& a) { return Vec2f(a.x * s, a.y * s); }
// Exact comparison without tolerance: -0 equals 0, and a vector holding a NaN differs even from
// itself.
inline bool operator==(const Vec2f& a, const Vec2f& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vec2f& a, const Vec2f& b) { return !(a == b); }
inline float dot(const Vec2f& a, const Vec2f& b) { return a.x * b.x + a.y * b.y; }
// t is not clamped, so values outside 0 to 1 extrapolate. At t = 1 rounding may leave the result
// slightly off b.
inline Vec2f lerp(float t, const Vec2f& a, const Vec2f& b) { return a + (b - a) * t; }

}  // namespace bent
