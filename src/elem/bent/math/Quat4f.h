#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace bent {

// Rotation as a unit quaternion; (0, 0, 0, 1) is the identity, and a turn by
// angle a about unit axis n is (n sin(a/2), cos(a/2)). Its matrix is the
// row-vector form, so v * M equals q v q^-1.
struct Quat4f {
    float x, y, z, w;

    constexpr Quat4f() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quat4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    void set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    // Components 0-2 are the vector part by axis, 3 is w.
    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }

    Quat4f operator-() const { return Quat4f(-x, -y, -z, -w); }
    // this = this * q: q applies first.
    Quat4f& operator*=(const Quat4f& q);

    // From the 3x3 part, orthonormal assumed.
    void setFromMatrix(const Mat4f& m);
    // From a 3x3 part with one uniform scale, divided out first.
    void setFromMatrixUScale(const Mat4f& m);

    // The 3x3 part only.
    void toMatrix3(Mat4f* m) const;
    // The 3x3 part, zero translation, column 3 = (0, 0, 0, 1).
    void toMatrix4(Mat4f* m) const;
    void toMatrix4(const Vec3f& t, Mat4f* m) const;

    void transform(const Vec3f& v, Vec3f* out) const;
    // The images of the axes: rows of the matrix.
    Vec3f transformXAxis() const { return transformAxis(0); }
    Vec3f transformYAxis() const { return transformAxis(1); }
    Vec3f transformZAxis() const { return transformAxis(2); }
    Vec3f transformAxis(int axis) const;

    // The turn about the same axis by t times the angle.
    Quat4f powf(float t) const;
};

static_assert(sizeof(Quat4f) == 4 * sizeof(float), "Quat4f is four packed floats");

// Hamilton product: b applies first, then a.
inline Quat4f operator*(const Quat4f& a, const Quat4f& b) {
    return Quat4f(a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y),
                  a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
                  a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x),
                  a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z));
}

inline Quat4f& Quat4f::operator*=(const Quat4f& q) {
    *this = *this * q;
    return *this;
}

inline float dot(const Quat4f& a, const Quat4f& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline bool operator==(const Quat4f& a, const Quat4f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Quat4f& a, const Quat4f& b) { return !(a == b); }

// Normalised linear blend on the nearer hemisphere; the result has w >= 0.
Quat4f lerp(float t, const Quat4f& a, const Quat4f& b);
// Spherical linear blend along the shorter arc.
Quat4f slerp(float t, const Quat4f& a, const Quat4f& b);
// Blends the direction of local axis 0, 1 or 2 along the great circle and the
// roll about it separately.
Quat4f xlerp(float t, const Quat4f& a, const Quat4f& b, int axis);
// n blends at once, out[i] = xlerp(t[i], a[i], b[i], axis) to the bit; out
// may be a or b.
void xlerp(int n, const float* t, const Quat4f* a, const Quat4f* b, int axis, Quat4f* out);
// Polynomial arc cosine, used by powf.
float approx_acosf(float x);

}  // namespace bent
