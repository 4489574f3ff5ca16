/*
 * Applies one function, picked by m_function, to up to two input vectors. The result goes to
 * out[0], with single numbers placed in x and zeros in y and z. The cases divide and call the
 * maths library without testing their arguments; a final pass over all outputs then replaces every
 * infinity or NaN with 0.
 */
#include "elem/bent/eval/MathExpr.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace bent {

namespace {

// Indexed by function id, so the order must match the MATHEXPR constants. Too few entries would
// still build and leave null pointers at the end.
const char* const s_functionNames[MATHEXPR_COUNT] = {
    "in0 + in1 -> out0",
    "in0 - in1 -> out0",
    "in0 * in1 -> out0",
    "in0 / in1 -> out0",
    "in0 ^ in1 -> out0",
    "inverse(in0) -> out0",
    "invsqrt(in0) -> out0",
    "sqrt(in0) -> out0",
    "sin(in0) -> out0",
    "cos(in0) -> out0",
    "tan(in0) -> out0",
    "asin(in0) -> out0",
    "acos(in0) -> out0",
    "atan(in0) -> out0",
    "atan2(in0, in1) -> out0",
    "dot(in0, in1) -> out0.x",
    "cross(in0, in1) -> out0",
    "length(in0) -> out0.x",
    "lengthSquared(in0) -> out0.x",
    "in0 / length(in0) -> out0",
    "dist(in0, in1) -> out0.x",
    "distSquared(in0, in1) -> out0.x",
    "angle(in0, in1) -> out0.x",
    "orient(in0) -> out0",
    "direction(in0, in1) -> out0",
    "sin(in0, in1) -> out0.x",
    "cos(in0, in1) -> out0.x",
};

template <class F>
Vec3f each(const Vec3f& v, F f) {
    return Vec3f(f(v.x), f(v.y), f(v.z));
}

template <class F>
Vec3f each(const Vec3f& a, const Vec3f& b, F f) {
    return Vec3f(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z));
}

Vec3f scalar(float s) { return Vec3f(s, 0.0f, 0.0f); }

// Pitch and heading of a direction, z up and y forward.
Vec3f orientation(const Vec3f& d) {
    // Pitch goes in x and heading in z, both in radians. Straight up, (0, 0, 1), has pitch pi / 2;
    // (1, 0, 0) has heading -pi / 2, since x is negated.
    return Vec3f(std::asin(d.z / d.length()), 0.0f, std::atan2(-d.x, d.y));
}

// An infinity or a NaN: all exponent bits set.
float finiteOrZero(float f) {
    uint32_t u;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules. 1.0f is
    // 0x3F800000 and passes, while infinity is 0x7F800000 and becomes 0.
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x7F800000u) == 0x7F800000u ? 0.0f : f;
}

}  // namespace

void MathExpr::eval(Vec3f* in, int inCount, Vec3f* out, int outCount) const {
    if (out == nullptr || outCount < 1) return;
    const Vec3f zero;
    // These refer to the caller's elements, not to copies. Where out overlaps in, the inputs
    // change once o is assigned, so a case must finish reading them first.
    const Vec3f& in0 = (in != nullptr && inCount > 0) ? in[0] : zero;
    const Vec3f& in1 = (in != nullptr && inCount > 1) ? in[1] : zero;
    Vec3f& o = out[0];

    switch (m_function) {
        case MATHEXPR_ADD:
            o = in0 + in1;
            break;
        case MATHEXPR_SUB:
            o = in0 - in1;
            break;
        case MATHEXPR_MUL:
            o = mul(in0, in1);
            break;
        case MATHEXPR_DIV:
            o = each(in0, in1, [](float a, float b) { return a / b; });
            break;
        case MATHEXPR_POW:
            // A negative base with a fractional exponent gives NaN, so -8 to the power 0.5 ends up
            // as 0.
            o = each(in0, in1, [](float a, float b) { return std::pow(a, b); });
            break;
        case MATHEXPR_INVERSE:
            // Handled per component: (2, 0, 4) becomes (0.5, 0, 0.25), the infinity in the middle
            // being cleared by the last loop.
            o = each(in0, [](float a) { return 1.0f / a; });
            break;
        case MATHEXPR_INVSQRT:
            o = each(in0, [](float a) { return fastRecipSqrt(a); });
            break;
        case MATHEXPR_SQRT:
            o = each(in0, [](float a) { return fastSqrt(a); });
            break;
        case MATHEXPR_SIN:
            o = each(in0, [](float a) { return std::sin(a); });
            break;
        case MATHEXPR_COS:
            o = each(in0, [](float a) { return std::cos(a); });
            break;
        case MATHEXPR_TAN:
            o = each(in0, [](float a) { return std::tan(a); });
            break;
        case MATHEXPR_ASIN:
            o = each(in0, [](float a) { return std::asin(a); });
            break;
        case MATHEXPR_ACOS:
            o = each(in0, [](float a) { return std::acos(a); });
            break;
        case MATHEXPR_ATAN:
            o = each(in0, [](float a) { return std::atan(a); });
            break;
        case MATHEXPR_ATAN2:
            o = each(in0, in1, [](float a, float b) { return std::atan2(a, b); });
            break;
        case MATHEXPR_DOT:
            o = scalar(dot(in0, in1));
            break;
        case MATHEXPR_CROSS:
            o = cross(in0, in1);
            break;
        case MATHEXPR_LENGTH:
            o = scalar(in0.length());
            break;
        case MATHEXPR_LENGTH_SQUARED:
            o = scalar(in0.lengthSquared());
            break;
        case MATHEXPR_NORMALIZE:
            o = in0.normalized();
            break;
        case MATHEXPR_DIST:
            o = scalar(distance(in0, in1));
            break;
        case MATHEXPR_DIST_SQUARED:
            o = scalar(distanceSquared(in0, in1));
            break;
        case MATHEXPR_ANGLE:
            // One root of the product of the squared lengths replaces two separate lengths. (1, 0,
            // 0) and (0, 2, 0) have a dot product of 0 and so an angle of pi / 2.
            o = scalar(
                std::acos(dot(in0, in1) / fastSqrt(in0.lengthSquared() * in1.lengthSquared())));
            break;
        case MATHEXPR_ORIENT:
            o = orientation(in0);
            break;
        case MATHEXPR_DIRECTION:
            o = orientation(in1 - in0);
            // The direction runs from in0 towards in1; swapping them reverses it.
            break;
        case MATHEXPR_SIN_ANGLE: {
            float d = dot(in0, in1);
            // Uses sin² = 1 - cos². For (1, 0, 0) and (1, 1, 0) that is 1 - 1 / 2, whose root is
            // about 0.707. Squaring loses the sign of the cosine, so 45 and 135 degrees give the
            // same result.
            o = scalar(fastSqrt(1.0f - d * d / (in0.lengthSquared() * in1.lengthSquared())));
            break;
        }
        case MATHEXPR_COS_ANGLE:
            o = scalar(dot(in0, in1) / fastSqrt(in0.lengthSquared() * in1.lengthSquared()));
            break;
        // An unknown function keeps out[0], which still goes through the pass below.
        default:
            break;
    }

    // Covers outputs that no case writes, so a non-finite value already in out[1] is zeroed too.
    for (int k = 0; k < outCount; ++k) {
        out[k].x = finiteOrZero(out[k].x);
        out[k].y = finiteOrZero(out[k].y);
        out[k].z = finiteOrZero(out[k].z);
    }
}

const char* MathExpr::getFunctionName(int id) {
    // MATHEXPR_COUNT is one past the last name, so it is refused as well.
    if (id < 0 || id >= MATHEXPR_COUNT) return "<unknown>";
    return s_functionNames[id];
}

}  // namespace bent
