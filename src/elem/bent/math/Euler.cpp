/*
 * Converts three-angle rotations to matrices and quaternions and back, for six axis orders. One
 * set of formulas serves every order: a table gives the axes i, j, k, and a sign covers the orders
 * that run against the cycle X, Y, Z. The matrix writers share rotation3x3, and the two extracting
 * constructors undo the same formulas, so a change to a sign or index there must be matched in
 * them.
 */
#include "elem/bent/math/Euler.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace bent {

const signed char Euler::s_axesPerRotateOrder[Euler::kRotateOrders][3] = {
    {0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
// +1 where the order is a cyclic shift of XYZ, -1 where it is reversed.
const signed char Euler::s_antisymRotateOrder[Euler::kRotateOrders] = {1, 1, 1, -1, -1, -1};

namespace {

inline bool validOrder(Euler::RotateOrder o) { return o >= 0 && o < Euler::kRotateOrders; }

inline float clampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// Bitwise zero: a -0 angle takes the general path.
inline bool allZeroWords(const Euler& e) {
    // Copied with memcpy because reading a float through an integer pointer breaks the aliasing
    // rules.
    uint32_t w[3];
    std::memcpy(&w[0], &e.x, 4);
    std::memcpy(&w[1], &e.y, 4);
    std::memcpy(&w[2], &e.z, 4);
    return (w[0] | w[1] | w[2]) == 0;
}

// The nine values of the 3x3 part, r[row][column].
void rotation3x3(const Euler& e, Euler::RotateOrder o, float r[3][3]) {
    // The order is checked before it indexes the tables. The shortcut also gives plain zeros,
    // where the general path can give -0 at r[i][k].
    if (!validOrder(o) || allZeroWords(e)) {
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) r[a][b] = a == b ? 1.0f : 0.0f;
        }
        return;
    }
    int i = Euler::s_axesPerRotateOrder[o][0];
    int j = Euler::s_axesPerRotateOrder[o][1];
    int k = Euler::s_axesPerRotateOrder[o][2];
    // Negating all three sines turns the formulas for a cyclic order into those for a reversed
    // one. With XYZ and only z at 90 degrees, r[0][1] is 1 and r[1][0] is -1, so a row vector
    // along X turns to Y.
    float s = Euler::s_antisymRotateOrder[o];
    float ci = std::cos(e[i]), si = s * std::sin(e[i]);
    float cj = std::cos(e[j]), sj = s * std::sin(e[j]);
    float ck = std::cos(e[k]), sk = s * std::sin(e[k]);
    r[i][i] = cj * ck;
    r[i][j] = cj * sk;
    r[i][k] = -sj;
    r[j][i] = si * sj * ck - ci * sk;
    r[j][j] = ci * ck + si * sj * sk;
    r[j][k] = si * cj;
    r[k][i] = si * sk + ci * sj * ck;
    r[k][j] = ci * sj * sk - si * ck;
    r[k][k] = ci * cj;
}

void closeRowAndColumn3(Mat4f* m) {
    m->m[0][3] = 0.0f;
    m->m[1][3] = 0.0f;
    m->m[2][3] = 0.0f;
    m->m[3][0] = 0.0f;
    m->m[3][1] = 0.0f;
    m->m[3][2] = 0.0f;
    m->m[3][3] = 1.0f;
}

}  // namespace

// Row 3 and column 3 of m keep their old values.
void eulerToMatrix3(const Euler& e, Euler::RotateOrder o, Mat4f* m) {
    float r[3][3];
    rotation3x3(e, o, r);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) m->m[a][b] = r[a][b];
    }
}

void eulerToMatrix3(const Euler& e, Euler::RotateOrder o, DualMat4f* m) {
    float r[3][3];
    rotation3x3(e, o, r);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            m->mat.m[a][b] = r[a][b];
            // Swapped indices store the transpose, which is the inverse of a pure rotation.
            m->inv.m[b][a] = r[a][b];
        }
    }
}

// Any translation m held is cleared.
void eulerToMatrix4(const Euler& e, Euler::RotateOrder o, Mat4f* m) {
    eulerToMatrix3(e, o, m);
    closeRowAndColumn3(m);
}

void eulerToMatrix4(const Euler& e, Euler::RotateOrder o, DualMat4f* m) {
    eulerToMatrix3(e, o, m);
    closeRowAndColumn3(&m->mat);
    closeRowAndColumn3(&m->inv);
}

Quat4f eulerToQuat(const Euler& e, Euler::RotateOrder o) {
    if (!validOrder(o)) return Quat4f();
    Quat4f q[3];
    for (int a = 0; a < 3; ++a) {
        int axis = Euler::s_axesPerRotateOrder[o][a];
        // A quaternion holds the sine and cosine of half the angle. No parity sign is needed, as
        // each turn is built about its own axis.
        float half = e[axis] * 0.5f;
        q[a] = Quat4f(0.0f, 0.0f, 0.0f, std::cos(half));
        q[a][axis] = std::sin(half);
    }
    // The first axis' turn applies first.
    return q[2] * q[1] * q[0];
}

Euler::Euler(const Quat4f& q, RotateOrder o) : x(0.0f), y(0.0f), z(0.0f) {
    if (!validOrder(o)) return;
    int i = s_axesPerRotateOrder[o][0];
    int j = s_axesPerRotateOrder[o][1];
    int k = s_axesPerRotateOrder[o][2];
    float s = s_antisymRotateOrder[o];
    float qi = q[i], qj = q[j], qk = q[k], w = q.w;
    // Element r[i][k] of the equivalent matrix, which is -s times the sine of the middle angle.
    float t = 2.0f * (qi * qk - s * w * qj);
    Euler& e = *this;
    // The limit is reached at about 89.2 degrees; beyond it the arguments of both atan2 calls
    // below shrink towards 0 and lose their meaning.
    if (std::fabs(t) <= 0.9999f) {
        e[j] = std::asin(clampUnit(-s * t));
        e[k] = std::atan2(s * 2.0f * (qi * qj + s * w * qk), 1.0f - 2.0f * (qj * qj + qk * qk));
        e[i] = std::atan2(s * 2.0f * (qj * qk + s * w * qi), 1.0f - 2.0f * (qi * qi + qj * qj));
    } else {
        // Gimbal lock: the third angle takes the whole turn.
        e[k] = std::atan2(-s * 2.0f * (qi * qj - s * w * qk), 1.0f - 2.0f * (qi * qi + qk * qk));
        // Rounding can carry t slightly past 1, where asin would return NaN.
        e[j] = std::asin(clampUnit(-s * t));
        e[i] = 0.0f;
    }
}

Euler::Euler(const Mat4f& mat, RotateOrder o) : x(0.0f), y(0.0f), z(0.0f) {
    if (!validOrder(o)) return;
    int i = s_axesPerRotateOrder[o][0];
    int j = s_axesPerRotateOrder[o][1];
    int k = s_axesPerRotateOrder[o][2];
    float s = s_antisymRotateOrder[o];
    const float(&m)[4][4] = mat.m;
    Euler& e = *this;
    // These elements are the sine and cosine of the first angle, each times the cosine of the
    // middle one, so both are 0 when the middle angle is a quarter turn.
    if (m[j][k] == 0.0f && m[k][k] == 0.0f) {
        e[k] = std::atan2(-s * m[j][i], m[j][j]);
        e[j] = std::asin(clampUnit(-s * m[i][k]));
        e[i] = 0.0f;
    } else {
        e[k] = std::atan2(s * m[i][j], m[i][i]);
        // This reads the sine directly, so the rows must be unit length; a scaled matrix gives a
        // wrong middle angle.
        e[j] = std::asin(clampUnit(-s * m[i][k]));
        e[i] = std::atan2(s * m[j][k], m[k][k]);
    }
}

}  // namespace bent
