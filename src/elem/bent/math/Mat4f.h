#pragma once

#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/math/Vec4f.h"
#include "platform/mtx/MTX.h"

namespace bent {

// 4x4 matrix, row-major m[row][column], with the matrix library's layout.
// Points are row vectors: p' = p * M. Rows 0-2 are the images of the axes,
// row 3 the translation; A * B applies A first.
struct Mat4f {
    float m[4][4];

    constexpr Mat4f() : m{} {}
    constexpr Mat4f(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                    float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                    float m32, float m33)
        : m{{m00, m01, m02, m03},
            {m10, m11, m12, m13},
            {m20, m21, m22, m23},
            {m30, m31, m32, m33}} {}

    static const Mat4f identity;
    static const Mat4f zero;

    void loadIdentity() { PSMTX44Identity(m); }
    void loadZero();
    void loadTranslate(const Vec3f& t);
    void loadRotate(const Vec3f& axis, float angle);
    void loadRotateSinCos(const Vec3f& axis, float sn, float cs);
    // M <- R * M: the turn happens in the matrix's own frame.
    void localRotate(const Vec3f& axis, float angle);
    void localRotateSinCos(const Vec3f& axis, float sn, float cs);
    // M <- M * R: the turn happens about the outer frame's axes.
    void worldRotate(const Vec3f& axis, float angle);
    void worldRotateSinCos(const Vec3f& axis, float sn, float cs);
    void loadLookAt(const Vec3f& eye, const Vec3f& target, const Vec3f& up);
    void loadTextureMatrix(float scale, float degrees, const Vec2f& offset);
    void localScale(const Vec3f& s);
    void localScale(float f);
    void worldScale(const Vec3f& s);
    void worldScale(float f);
    void worldScale3x3(const Vec3f& s);
    void worldScale3x3(float f);
    // Projections into the console's depth range: z/w = -1 at the near plane
    // and 0 at the far plane.
    void loadRHOrthoGameCube(float width, float height, float zNear, float zFar);
    void loadRHOrthoGameCube(float left, float right, float bottom, float top, float zNear,
                             float zFar);
    void loadRHPerspectiveGameCube(float left, float right, float bottom, float top, float zNear,
                                   float zFar);
    // In place; the inverse only while the 3x3 part is a pure rotation.
    void loadInverseRigid();

    void transformPoint(const Vec3f& p, Vec3f* out) const {
        float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        out->set(x, y, z);
    }
    Vec3f transformPoint(const Vec3f& p) const {
        Vec3f r;
        transformPoint(p, &r);
        return r;
    }
    void transformPointHomog(const Vec3f& p, Vec4f* out) const;
    void transformVector(const Vec3f& v, Vec3f* out) const {
        float x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0];
        float y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1];
        float z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2];
        out->set(x, y, z);
    }
    Vec3f transformVector(const Vec3f& v) const {
        Vec3f r;
        transformVector(v, &r);
        return r;
    }
    // M * v with v as a column vector.
    void transformHomogTranspose(const Vec4f& v, Vec4f* out) const;

    // Columns 0-2 of a row: an axis image (0-2) or the translation (3).
    Vec3f getRow(int row) const { return Vec3f(m[row][0], m[row][1], m[row][2]); }
    void setRow(int row, const Vec3f& v) {
        m[row][0] = v.x;
        m[row][1] = v.y;
        m[row][2] = v.z;
    }
    Vec3f getTranslation() const { return getRow(3); }
    void setTranslation(const Vec3f& t) { setRow(3, t); }

    Mat4f& operator*=(const Mat4f& b) {
        PSMTX44Concat(m, b.m, m);
        return *this;
    }
};

static_assert(sizeof(Mat4f) == sizeof(Mtx44), "Mat4f has the matrix library's layout");

inline constexpr Mat4f Mat4f::identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
inline constexpr Mat4f Mat4f::zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

// a applied first, then b.
inline Mat4f operator*(const Mat4f& a, const Mat4f& b) {
    Mat4f r;
    PSMTX44Concat(a.m, b.m, r.m);
    return r;
}

// Elementwise float comparison: +0 equals -0, a NaN equals nothing.
bool operator==(const Mat4f& a, const Mat4f& b);
inline bool operator!=(const Mat4f& a, const Mat4f& b) { return !(a == b); }

// General 4x4 inverse by cofactors; no test for a singular matrix.
void invert4x4f(const float* src, float* dst);
// Affine inverse from rows 0-3, columns 0-2 of src; dst's column 3 becomes
// (0, 0, 0, 1). No test for a singular matrix.
void invert4x3f(const float* src, float* dst);

}  // namespace bent
