#include "platform/mtx/MTX.h"

#include <cstring>

void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab) {
    // Built in a local so that ab may alias either input.
    float r[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            r[i][c] = a[i][0] * b[0][c] + a[i][1] * b[1][c] + a[i][2] * b[2][c] +
                      a[i][3] * b[3][c];
        }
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
