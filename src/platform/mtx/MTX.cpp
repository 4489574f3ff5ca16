/*
 * Builds and combines float matrices for the renderer: 4x4 and 3x4 products, transposes, an affine
 * inverse and three projections. No state is shared; results go out through the array the caller
 * passes. The routines that mix elements work in a local array and copy it out last, while the
 * projections clear the output and then fill in the entries that are not zero.
 */
#include "platform/mtx/MTX.h"

#include <cmath>
#include <cstring>

namespace {

// Four floats as one vector register: a row of a matrix.
typedef float Row4 __attribute__((vector_size(16)));

// A float array need only be aligned to 4 bytes, but Row4 expects 16, so the row is copied in
// rather than read through a cast pointer.
inline Row4 loadRow(const float* p) {
    Row4 r;
    std::memcpy(&r, p, sizeof r);
    return r;
}

}  // namespace

void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab) {
    // Every input row is loaded before the first store, so ab may alias
    // either input.
    Row4 b0 = loadRow(b[0]), b1 = loadRow(b[1]), b2 = loadRow(b[2]), b3 = loadRow(b[3]);
    Row4 r[4];
    for (int i = 0; i < 4; ++i) {
        // Row i of the product is b's rows weighted by a's row i: (2, 0, 0, 1) gives 2 * b0 + b3.
        r[i] = a[i][0] * b0 + a[i][1] * b1 + a[i][2] * b2 + a[i][3] * b3;
    }
    std::memcpy(ab, r, sizeof r);
}

void PSMTX44Identity(Mtx44 m) {
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) m[i][c] = i == c ? 1.0f : 0.0f;
    }
}

void PSMTX44Copy(const Mtx44 src, Mtx44 dst) {
    if (src != dst) std::memmove(dst, src, sizeof(Mtx44));
}

void PSMTX44Transpose(const Mtx44 src, Mtx44 xPose) {
    float r[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) r[c][i] = src[i][c];
    }
    std::memcpy(xPose, r, sizeof r);
}

void PSMTX44Scale(Mtx44 m, float xS, float yS, float zS) {
    PSMTX44Identity(m);
    m[0][0] = xS;
    m[1][1] = yS;
    m[2][2] = zS;
}

void PSMTXIdentity(Mtx m) {
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c) m[i][c] = i == c ? 1.0f : 0.0f;
    }
}

void PSMTXCopy(const Mtx src, Mtx dst) {
    if (src != dst) std::memmove(dst, src, sizeof(Mtx));
}

void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab) {
    float r[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c) {
            r[i][c] = a[i][0] * b[0][c] + a[i][1] * b[1][c] + a[i][2] * b[2][c];
        }
        // b's implied last row adds a's translation to this column only. Translations of x by 5 in
        // a and 3 in b give 3, then 8.
        r[i][3] += a[i][3];
    }
    std::memcpy(ab, r, sizeof r);
}

uint32_t PSMTXInverse(const Mtx src, Mtx inv) {
    const float a = src[0][0], b = src[0][1], c = src[0][2];
    const float d = src[1][0], e = src[1][1], f = src[1][2];
    const float g = src[2][0], h = src[2][1], k = src[2][2];
    const float det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    // Leaves before inv is written. Only an exact zero counts as singular, so a uniform scale of
    // 0.001 is still inverted.
    if (det == 0.0f || !std::isfinite(det)) return 0;
    const float s = 1.0f / det;
    float r[3][4];
    // The transposed cofactors over the determinant. A diagonal of 2, 4, 5 has det 40, so this
    // entry is 20 / 40 = 0.5.
    r[0][0] = (e * k - f * h) * s;
    r[0][1] = (c * h - b * k) * s;
    r[0][2] = (b * f - c * e) * s;
    r[1][0] = (f * g - d * k) * s;
    r[1][1] = (a * k - c * g) * s;
    r[1][2] = (c * d - a * f) * s;
    r[2][0] = (d * h - e * g) * s;
    r[2][1] = (b * g - a * h) * s;
    r[2][2] = (a * e - b * d) * s;
    for (int i = 0; i < 3; ++i) {
        // Needs the finished 3x3 part: the new translation is the old one put through the inverse
        // and negated. Scale 2 with x translation 6 gives -(0.5 * 6) = -3.
        r[i][3] = -(r[i][0] * src[0][3] + r[i][1] * src[1][3] + r[i][2] * src[2][3]);
    }
    std::memcpy(inv, r, sizeof r);
    return 1;
}

void PSMTXTranspose(const Mtx src, Mtx xPose) {
    float r[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) r[c][i] = src[i][c];
        r[i][3] = 0.0f;
    }
    std::memcpy(xPose, r, sizeof r);
}

void C_MTXFrustum(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    std::memset(m, 0, sizeof(Mtx44));
    // r and l, t and b, and f and n must differ, as each difference is a divisor.
    m[0][0] = 2.0f * n / (r - l);
    m[0][2] = (r + l) / (r - l);
    m[1][1] = 2.0f * n / (t - b);
    m[1][2] = (t + b) / (t - b);
    m[2][2] = -n / (f - n);
    m[2][3] = -(f * n) / (f - n);
    // Makes clip w equal to -z. With n = 1 and f = 5, z = -1 gives 0.25 - 1.25 = -1 over w = 1,
    // and z = -5 gives 1.25 - 1.25 = 0.
    m[3][2] = -1.0f;
}

void C_MTXPerspective(Mtx44 m, float fovYDegrees, float aspect, float n, float f) {
    // Half the angle, in radians: 90 degrees gives a cot of 1.
    const float cot = 1.0f / std::tan(fovYDegrees * 0.5f * 3.14159265358979323846f / 180.0f);
    std::memset(m, 0, sizeof(Mtx44));
    m[0][0] = cot / aspect;
    m[1][1] = cot;
    m[2][2] = -n / (f - n);
    m[2][3] = -(f * n) / (f - n);
    m[3][2] = -1.0f;
}

void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    std::memset(m, 0, sizeof(Mtx44));
    m[0][0] = 2.0f / (r - l);
    m[0][3] = -(r + l) / (r - l);
    m[1][1] = 2.0f / (t - b);
    m[1][3] = -(t + b) / (t - b);
    m[2][2] = -1.0f / (f - n);
    m[2][3] = -f / (f - n);
    // w stays 1, so size does not change with depth.
    m[3][3] = 1.0f;
}
