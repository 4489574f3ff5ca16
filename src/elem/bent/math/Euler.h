#pragma once

#include "elem/bent/math/DualMat4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"

namespace bent {

// Three angles in radians about X, Y and Z; each stays in its axis' slot
// whatever the rotation order. Order o turns about its first axis first,
// each about the fixed axes: R_i * R_j * R_k as row-vector matrices.
struct Euler {
    // 0 to 5: XYZ, YZX, ZXY, ZYX, YXZ, XZY.
    typedef int RotateOrder;
    enum { XYZ = 0, YZX = 1, ZXY = 2, ZYX = 3, YXZ = 4, XZY = 5, kRotateOrders = 6 };

    // First, second and third axis of each order, and its parity sign.
    static const signed char s_axesPerRotateOrder[kRotateOrders][3];
    static const signed char s_antisymRotateOrder[kRotateOrders];

    float x, y, z;

    constexpr Euler() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Euler(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Angles of a unit quaternion. An order outside 0-5 gives zero angles.
    Euler(const Quat4f& q, RotateOrder o);
    // Angles of the rotation in m's 3x3 part. An order outside 0-5 gives zero
    // angles.
    Euler(const Mat4f& m, RotateOrder o);

    float& operator[](int i) { return reinterpret_cast<float*>(this)[i]; }
    const float& operator[](int i) const { return reinterpret_cast<const float*>(this)[i]; }
};

static_assert(sizeof(Euler) == 3 * sizeof(float), "Euler is three packed floats");

// An order outside 0-5 gives the identity rotation in every conversion, as
// all-zero angles do.
void eulerToMatrix3(const Euler& e, Euler::RotateOrder o, Mat4f* m);
// The 3x3 part of the first matrix and its transpose in the second's.
void eulerToMatrix3(const Euler& e, Euler::RotateOrder o, DualMat4f* m);
// As eulerToMatrix3, then row 3 and column 3 = (0, 0, 0, 1).
void eulerToMatrix4(const Euler& e, Euler::RotateOrder o, Mat4f* m);
void eulerToMatrix4(const Euler& e, Euler::RotateOrder o, DualMat4f* m);
Quat4f eulerToQuat(const Euler& e, Euler::RotateOrder o);

}  // namespace bent
