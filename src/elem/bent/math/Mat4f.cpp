/*
 * Builds, changes and inverts 4x4 matrices for row vectors: a point is multiplied from the left
 * and the translation sits in row 3. The load methods replace the whole matrix, except
 * loadInverseRigid, which inverts what is there. The local methods put their change before the
 * existing transform by working on rows, and the world methods put it after by working on columns.
 * The two free inversion functions take 16 floats, row by row.
 */
#include "elem/bent/math/Mat4f.h"

#include <cmath>

namespace bent {

void Mat4f::loadZero() {
    for (auto& row : m) {
        for (float& e : row) e = float0_0;
    }
}

void Mat4f::loadTranslate(const Vec3f& t) {
    PSMTX44Identity(m);
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
}

void Mat4f::loadRotate(const Vec3f& axis, float angle) {
    loadRotateSinCos(axis, std::sin(angle), std::cos(angle));
}

// sn and cs must belong to the same angle. About Z with sn 1 and cs 0, m[0][1] is 1 and m[1][0] is
// -1, so X turns to Y.
void Mat4f::loadRotateSinCos(const Vec3f& axis, float sn, float cs) {
    // No zero test: callers never pass a zero axis.
    Vec3f a = axis * fastRecipSqrt(axis.lengthSquared());
    float x = a.x, y = a.y, z = a.z;
    float t = 1.0f - cs;
    m[0][0] = t * x * x + cs;
    m[0][1] = t * x * y + sn * z;
    m[0][2] = t * x * z - sn * y;
    m[0][3] = 0.0f;
    m[1][0] = t * x * y - sn * z;
    m[1][1] = t * y * y + cs;
    m[1][2] = t * y * z + sn * x;
    m[1][3] = 0.0f;
    m[2][0] = t * x * z + sn * y;
    m[2][1] = t * y * z - sn * x;
    m[2][2] = t * z * z + cs;
    m[2][3] = 0.0f;
    m[3][0] = 0.0f;
    m[3][1] = 0.0f;
    m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void Mat4f::localRotate(const Vec3f& axis, float angle) {
    localRotateSinCos(axis, std::sin(angle), std::cos(angle));
}

void Mat4f::localRotateSinCos(const Vec3f& axis, float sn, float cs) {
    Mat4f r;
    r.loadRotateSinCos(axis, sn, cs);
    // The new rotation is the left factor, so it acts first and the translation stays. The result
    // goes straight into an operand, so PSMTX44Concat must allow that.
    PSMTX44Concat(r.m, m, m);
}

void Mat4f::worldRotate(const Vec3f& axis, float angle) {
    worldRotateSinCos(axis, std::sin(angle), std::cos(angle));
}

void Mat4f::worldRotateSinCos(const Vec3f& axis, float sn, float cs) {
    Mat4f r;
    r.loadRotateSinCos(axis, sn, cs);
    // Here the rotation is the right factor, so it also swings the translation about the origin.
    PSMTX44Concat(m, r.m, m);
}

// Builds the world-to-view transform: the view axes fill the columns, and row 3 moves the eye to
// the origin. Eye (0, 0, 5) looking at the origin with up along Y gives m[3][2] = -5, so the
// origin lands 5 in front. up must not be parallel to the viewing direction, or the cross product
// for x has no direction.
void Mat4f::loadLookAt(const Vec3f& eye, const Vec3f& target, const Vec3f& up) {
    // The view looks down its own -Z axis.
    Vec3f z = eye - target;
    z.normalize();
    Vec3f x = cross(up, z);
    x.normalize();
    // Already unit length, since z and x are unit and perpendicular.
    Vec3f y = cross(z, x);
    m[0][0] = x.x;
    m[0][1] = y.x;
    m[0][2] = z.x;
    m[0][3] = 0.0f;
    m[1][0] = x.y;
    m[1][1] = y.y;
    m[1][2] = z.y;
    m[1][3] = 0.0f;
    m[2][0] = x.z;
    m[2][1] = y.z;
    m[2][2] = z.z;
    m[2][3] = 0.0f;
    m[3][0] = -dot(eye, x);
    m[3][1] = -dot(eye, y);
    m[3][2] = -dot(eye, z);
    m[3][3] = 1.0f;
}

// Scales and rotates first, then adds the offset unscaled. Scale 2, 90 degrees and offset (0.5, 0)
// take (1, 0) to (0.5, 2), up to rounding.
void Mat4f::loadTextureMatrix(float scale, float degrees, const Vec2f& offset) {
    float cs = scale;
    float sn = 0.0f;
    if (degrees != 0.0f) {
        float angle = degrees * 0.017453292f;
        cs = std::cos(angle) * scale;
        sn = std::sin(angle) * scale;
    }
    *this = Mat4f(cs, sn, 0, 0, -sn, cs, 0, 0, 0, 0, 1, 0, offset.x, offset.y, 0, 1);
}

// Row 3 is left out, so the translation keeps its length.
void Mat4f::localScale(const Vec3f& s) {
    for (int c = 0; c < 4; ++c) {
        m[0][c] *= s.x;
        m[1][c] *= s.y;
        m[2][c] *= s.z;
    }
}

void Mat4f::localScale(float f) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m[r][c] *= f;
    }
}

// Row 3 is included: with a factor of 2, a translation of (1, 0, 0) becomes (2, 0, 0).
void Mat4f::worldScale(const Vec3f& s) {
    for (auto& row : m) {
        row[0] *= s.x;
        row[1] *= s.y;
        row[2] *= s.z;
    }
}

void Mat4f::worldScale(float f) { worldScale(Vec3f(f, f, f)); }

// Scales the axes in world directions but leaves the position in row 3 alone.
void Mat4f::worldScale3x3(const Vec3f& s) {
    for (int r = 0; r < 3; ++r) {
        m[r][0] *= s.x;
        m[r][1] *= s.y;
        m[r][2] *= s.z;
    }
}

void Mat4f::worldScale3x3(float f) { worldScale3x3(Vec3f(f, f, f)); }

// Depth runs from -1 at z = -zNear to 0 at z = -zFar. Neither size may be 0, and the two planes
// must differ.
void Mat4f::loadRHOrthoGameCube(float width, float height, float zNear, float zFar) {
    loadZero();
    m[0][0] = 2.0f / width;
    m[1][1] = 2.0f / height;
    m[2][2] = -1.0f / (zFar - zNear);
    // Uses m[2][2], so it must follow the line that sets it.
    m[3][2] = zFar * m[2][2];
    m[3][3] = 1.0f;
}

void Mat4f::loadRHOrthoGameCube(float left, float right, float bottom, float top, float zNear,
                                float zFar) {
    loadZero();
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = -1.0f / (zFar - zNear);
    // Centres the range: left 0 and right 640 give -1 here, so x = 0 maps to -1 and x = 640 to 1.
    m[3][0] = (left + right) / (left - right);
    m[3][1] = (bottom + top) / (bottom - top);
    m[3][2] = zFar * m[2][2];
    m[3][3] = 1.0f;
}

void Mat4f::loadRHPerspectiveGameCube(float left, float right, float bottom, float top, float zNear,
                                      float zFar) {
    // The bounds are tangents of the half angles; clip w is -z.
    float k = zFar / (zNear - zFar);
    loadZero();
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    // The off-centre shift sits in row 2, so it grows with z and is constant after the divide by
    // w.
    m[2][0] = (left + right) / (right - left);
    m[2][1] = (bottom + top) / (top - bottom);
    m[2][2] = k + 1.0f;
    m[2][3] = -1.0f;
    m[3][2] = zNear * k;
    m[3][3] = 0.0f;
}

// Transposes the 3x3 part in place, which inverts it only if the axes are unit length and
// perpendicular. Matrices with scale or shear need invert4x3f or invert4x4f.
void Mat4f::loadInverseRigid() {
    float t;
    t = m[0][1], m[0][1] = m[1][0], m[1][0] = t;
    t = m[0][2], m[0][2] = m[2][0], m[2][0] = t;
    t = m[1][2], m[1][2] = m[2][1], m[2][1] = t;
    float tx = m[3][0], ty = m[3][1], tz = m[3][2];
    // Must run after the transpose: the new translation is the old one, negated and turned by the
    // inverted rotation.
    for (int c = 0; c < 3; ++c) m[3][c] = -(tx * m[0][c] + ty * m[1][c] + tz * m[2][c]);
}

void Mat4f::transformPointHomog(const Vec3f& p, Vec4f* out) const {
    // Collected first and written at the end, so no output is stored until all of m has been read.
    float r[4];
    for (int c = 0; c < 4; ++c) r[c] = p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + m[3][c];
    out->set(r[0], r[1], r[2], r[3]);
}

// Multiplies the matrix by v as a column. The dot product of v with a transformed point equals
// that of the result with the original point, so plane coefficients go from the output space back
// to the input space.
void Mat4f::transformHomogTranspose(const Vec4f& v, Vec4f* out) const {
    float r[4];
    for (int i = 0; i < 4; ++i) {
        r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
    }
    out->set(r[0], r[1], r[2], r[3]);
}

bool operator==(const Mat4f& a, const Mat4f& b) {
    bool eq = true;
    for (int r = 0; r < 4; ++r) {
        // Exact comparison: 0 equals -0, and a NaN makes matrices unequal, even a matrix and
        // itself.
        for (int c = 0; c < 4; ++c) eq &= a.m[r][c] == b.m[r][c];
    }
    return eq;
}

// General inverse: the adjugate divided by the determinant. Nothing is written to dst before src
// has been fully read, so both may be the same array. The matrix must be invertible, as a
// determinant of 0 is not tested and leads to a division by zero.
void invert4x4f(const float* src, float* dst) {
    const float* a = src;
    // 2x2 sub-determinants of rows 0-1 and of rows 2-3.
    float s0 = a[0] * a[5] - a[4] * a[1];
    float s1 = a[0] * a[6] - a[4] * a[2];
    float s2 = a[0] * a[7] - a[4] * a[3];
    float s3 = a[1] * a[6] - a[5] * a[2];
    float s4 = a[1] * a[7] - a[5] * a[3];
    float s5 = a[2] * a[7] - a[6] * a[3];
    float c5 = a[10] * a[15] - a[14] * a[11];
    float c4 = a[9] * a[15] - a[13] * a[11];
    float c3 = a[9] * a[14] - a[13] * a[10];
    float c2 = a[8] * a[15] - a[12] * a[11];
    float c1 = a[8] * a[14] - a[12] * a[10];
    float c0 = a[8] * a[13] - a[12] * a[9];

    float adj[16];
    adj[0] = a[5] * c5 - a[6] * c4 + a[7] * c3;
    adj[1] = -a[1] * c5 + a[2] * c4 - a[3] * c3;
    adj[2] = a[13] * s5 - a[14] * s4 + a[15] * s3;
    adj[3] = -a[9] * s5 + a[10] * s4 - a[11] * s3;
    adj[4] = -a[4] * c5 + a[6] * c2 - a[7] * c1;
    adj[5] = a[0] * c5 - a[2] * c2 + a[3] * c1;
    adj[6] = -a[12] * s5 + a[14] * s2 - a[15] * s1;
    adj[7] = a[8] * s5 - a[10] * s2 + a[11] * s1;
    adj[8] = a[4] * c4 - a[5] * c2 + a[7] * c0;
    adj[9] = -a[0] * c4 + a[1] * c2 - a[3] * c0;
    adj[10] = a[12] * s4 - a[13] * s2 + a[15] * s0;
    adj[11] = -a[8] * s4 + a[9] * s2 - a[11] * s0;
    adj[12] = -a[4] * c3 + a[5] * c1 - a[6] * c0;
    adj[13] = a[0] * c3 - a[1] * c1 + a[2] * c0;
    adj[14] = -a[12] * s3 + a[13] * s1 - a[14] * s0;
    adj[15] = a[8] * s3 - a[9] * s1 + a[10] * s0;

    // First row against its cofactors (the adjugate's first column).
    float det = a[0] * adj[0] + a[1] * adj[4] + a[2] * adj[8] + a[3] * adj[12];
    float inv = 1.0f / det;
    for (int i = 0; i < 16; ++i) dst[i] = adj[i] * inv;
}

// Inverse for a matrix whose column 3 is (0, 0, 0, 1); that column is assumed and not read. Scale
// and shear are handled, but the 3x3 part must be invertible. src and dst may be the same array,
// since the inputs are copied out first.
void invert4x3f(const float* src, float* dst) {
    float a00 = src[0], a01 = src[1], a02 = src[2];
    float a10 = src[4], a11 = src[5], a12 = src[6];
    float a20 = src[8], a21 = src[9], a22 = src[10];
    float tx = src[12], ty = src[13], tz = src[14];

    // Cofactors of the first row; they give the determinant and, scaled, the first column of the
    // inverse.
    float c00 = a11 * a22 - a12 * a21;
    float c01 = a12 * a20 - a10 * a22;
    float c02 = a10 * a21 - a11 * a20;
    float inv = 1.0f / (a00 * c00 + a01 * c01 + a02 * c02);

    float r[9];
    r[0] = c00 * inv;
    r[1] = (a02 * a21 - a01 * a22) * inv;
    r[2] = (a01 * a12 - a02 * a11) * inv;
    r[3] = c01 * inv;
    r[4] = (a00 * a22 - a02 * a20) * inv;
    r[5] = (a02 * a10 - a00 * a12) * inv;
    r[6] = c02 * inv;
    r[7] = (a01 * a20 - a00 * a21) * inv;
    r[8] = (a00 * a11 - a01 * a10) * inv;

    for (int i = 0; i < 3; ++i) {
        dst[i * 4 + 0] = r[i * 3 + 0];
        dst[i * 4 + 1] = r[i * 3 + 1];
        dst[i * 4 + 2] = r[i * 3 + 2];
        dst[i * 4 + 3] = 0.0f;
    }
    // The old translation, negated and taken through the inverted 3x3 part. A uniform scale of 2
    // with translation (4, 0, 0) inverts to scale 0.5 with translation (-2, 0, 0).
    for (int c = 0; c < 3; ++c) dst[12 + c] = -(tx * r[c] + ty * r[3 + c] + tz * r[6 + c]);
    dst[15] = 1.0f;
}

}  // namespace bent
