#pragma once

#include "elem/bent/math/Mat4f.h"

namespace bent {

// A transform and its inverse, so that code moving between two frames needs
// no inversion.
struct DualMat4f {
    Mat4f mat;
    Mat4f inv;

    constexpr DualMat4f() = default;
    constexpr DualMat4f(const Mat4f& m, const Mat4f& i) : mat(m), inv(i) {}

    static const DualMat4f identity;
    static const DualMat4f zero;
};

inline constexpr DualMat4f DualMat4f::identity(Mat4f::identity, Mat4f::identity);
inline constexpr DualMat4f DualMat4f::zero(Mat4f::zero, Mat4f::zero);

}  // namespace bent
