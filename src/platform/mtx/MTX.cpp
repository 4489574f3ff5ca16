#include "platform/mtx/MTX.h"

#include <cstring>

namespace {

// Four floats as one vector register: a row of a matrix.
typedef float Row4 __attribute__((vector_size(16)));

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
