/*
 * Converts rotations between matrices and quaternions, raises them to powers and blends them. A
 * power goes through powerPrep, which finds the signed half angle and the axis scale, and
 * powerFinish, which rebuilds a quaternion from their sine and cosine. The axis blend splits the
 * step from a to b into a swing and a twist, raises both to t and multiplies them around a. The
 * batch xlerp repeats this arithmetic in lanes, so a change to the scalar steps must be mirrored
 * there.
 */
#include "elem/bent/math/Quat4f.h"

#include "elem/bent/math/QuatBlock.h"

#include <cmath>

namespace bent {

namespace {

constexpr int kNextAxis[3] = {1, 2, 0};
constexpr int kPrevAxis[3] = {2, 0, 1};

constexpr float kPi = 3.1415927f;

}  // namespace

namespace {

// The rotation of rows whose common scale is 1/g; the pivot compares the
// unscaled diagonal, since one scale keeps the order.
void fromScaledRows(Quat4f& q, const float (&m)[4][4], float g) {
    float trace = m[0][0] + m[1][1] + m[2][2];
    // With the scale removed, trace + 1 is 4w^2, so r is 2|w|. A positive trace keeps r above 1
    // and the division by it well conditioned.
    if (trace * g > 0.0f) {
        float r = fastSqrt(trace * g + 1.0f);
        float s = 0.5f * g / r;
        q.w = 0.5f * r;
        q.x = (m[1][2] - m[2][1]) * s;
        q.y = (m[2][0] - m[0][2]) * s;
        q.z = (m[0][1] - m[1][0]) * s;
        return;
    }
    int i = 0;
    // With w small, the largest diagonal entry marks the largest of x, y and z, which keeps r at 1
    // or more. A half turn about x has diagonal (1, -1, -1): i is 0, r is 2 and x is 1.
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    int j = kNextAxis[i];
    int k = kNextAxis[j];
    float r = fastSqrt((m[i][i] - m[j][j] - m[k][k]) * g + 1.0f);
    float s = 0.5f * g / r;
    q[i] = 0.5f * r;
    q[j] = (m[i][j] + m[j][i]) * s;
    q[k] = (m[i][k] + m[k][i]) * s;
    q.w = (m[j][k] - m[k][j]) * s;
}

}  // namespace

void Quat4f::setFromMatrix(const Mat4f& mat) { fromScaledRows(*this, mat.m, 1.0f); }

void Quat4f::setFromMatrixUScale(const Mat4f& mat) {
    fromScaledRows(*this, mat.m, 1.0f / fastSqrt(mat.getRow(0).lengthSquared()));
}

void Quat4f::toMatrix3(Mat4f* out) const {
    float(&m)[4][4] = out->m;
    float x2 = x + x, y2 = y + y, z2 = z + z;
    float xx = x * x2, yy = y * y2, zz = z * z2;
    float xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    m[0][0] = 1.0f - (yy + zz);
    m[0][1] = xy + wz;
    m[0][2] = xz - wy;
    m[1][0] = xy - wz;
    m[1][1] = 1.0f - (xx + zz);
    m[1][2] = yz + wx;
    m[2][0] = xz + wy;
    m[2][1] = yz - wx;
    m[2][2] = 1.0f - (xx + yy);
}

void Quat4f::toMatrix4(Mat4f* m) const { toMatrix4(Vec3f(0.0f, 0.0f, 0.0f), m); }

void Quat4f::toMatrix4(const Vec3f& t, Mat4f* m) const {
    toMatrix3(m);
    // toMatrix3 leaves row 3 and column 3 alone, so they are filled in here.
    m->m[0][3] = 0.0f;
    m->m[1][3] = 0.0f;
    m->m[2][3] = 0.0f;
    m->m[3][0] = t.x;
    m->m[3][1] = t.y;
    m->m[3][2] = t.z;
    m->m[3][3] = 1.0f;
}

void Quat4f::transform(const Vec3f& v, Vec3f* out) const {
    Mat4f m;
    toMatrix3(&m);
    m.transformVector(v, out);
}

namespace {

// Row `Axis` of the matrix, with the axis tables folded in.
template <int Axis>
inline Vec3f axisOf(const Quat4f& q) {
    constexpr int p = kPrevAxis[Axis];
    constexpr int n = kNextAxis[Axis];
    Vec3f r;
    r[Axis] = 1.0f - 2.0f * (q[p] * q[p] + q[n] * q[n]);
    r[n] = 2.0f * (q[p] * q.w + q[n] * q[Axis]);
    r[p] = 2.0f * (q[p] * q[Axis] - q[n] * q.w);
    return r;
}

[[gnu::always_inline]] inline float acosApprox(float x) {
    // The ends return early because 1 - x^2 is 0 there; this also absorbs a w rounded past 1.
    if (x >= 1.0f) return 0.0f;
    if (x <= -1.0f) return kPi;
    // t is the tangent of asin|x|, and (t - 1)/(t + 1) takes pi/4 off its arctangent, which keeps
    // u within -1 to 1 for the polynomial. For x = 0.5, t is 0.577, u is -0.268, atanT is 0.524
    // and the result 1.047.
    float t = std::fabs(x) * fastRecipSqrt(1.0f - x * x);
    float u = (t - 1.0f) / (t + 1.0f);
    float v = u * u;
    float poly = 0.99999934f +
                 v * (-0.33329856f +
                      v * (0.19946536f +
                           v * (-0.13908534f +
                                v * (0.09642004f + v * (-0.055909887f +
                                                        v * (0.021861229f + v * -0.004054058f))))));
    float atanT = 0.7853982f + u * poly;
    return 1.5707964f - std::copysign(1.0f, x) * atanT;
}

// fmod(x, m) for the sums powf wraps: 2 acos + pi lies in [0, 2m), where the
// one subtraction is exact; anything else (NaN included) takes fmod.
[[gnu::always_inline]] inline float wrapOnce(float x, float m) {
    if (x >= 0.0f && x < m) return x;
    if (x >= m && x < m + m) return x - m;
    return std::fmod(x, m);
}

// powf in two halves around its sine and cosine, so a batch can run many
// of them side by side: the half angle, and 1/|v| (0 for the identity).
struct PowerPrep {
    float h, k;
};

[[gnu::always_inline]] inline PowerPrep powerPrep(const Quat4f& q, float t) {
    const float twoPi = kPi - (-kPi);
    float angle = 2.0f * acosApprox(q.w);
    // Adding pi, wrapping and taking pi off again brings the angle into -pi to pi, so the power
    // follows the shorter turn. For w = -0.5 the angle 4.189 becomes -2.094.
    angle = wrapOnce(angle + kPi, twoPi);
    if (angle < 0.0f) angle += twoPi;
    angle -= kPi;
    float a = t * angle;
    float n2 = q.x * q.x + q.y * q.y + q.z * q.z;
    // A vanishing axis or turn has no usable 1/|v|; the zero k tells powerFinish to return the
    // identity.
    if (std::fabs(n2 * a) < 1.1754944e-38f) return PowerPrep{0.0f, 0.0f};
    return PowerPrep{a * 0.5f, fastRecipSqrt(n2)};
}

[[gnu::always_inline]] inline Quat4f powerFinish(const Quat4f& q, const PowerPrep& p, float s,
                                                 float c) {
    if (p.k == 0.0f) return Quat4f();
    float k = s * p.k;
    return Quat4f(q.x * k, q.y * k, q.z * k, c);
}

[[gnu::always_inline]] inline Quat4f power(const Quat4f& q, float t) {
    PowerPrep p = powerPrep(q, t);
    return powerFinish(q, p, std::sin(p.h), std::cos(p.h));
}

// The swing sw (the turn of a's axis onto b's) and the twist tw = b (a sw)^-1.
template <int Axis>
[[gnu::always_inline]] inline void swingAndTwist(const Quat4f& a, const Quat4f& b, Quat4f* swing,
                                                 Quat4f* twist) {
    Vec3f u = axisOf<Axis>(a);
    Vec3f v = axisOf<Axis>(b);
    u.normalize();
    v.normalize();
    // The normalised sum lies halfway between u and v, so cross(u, h) and dot(u, h) are already
    // the vector part and w of the full turn, without trigonometry.
    Vec3f h = u + v;
    h.normalize();
    float g = dot(u, h);
    if (g == 0.0f) {
        // Opposite directions: swing about any perpendicular.
        h = orthogonalVector(u);
        h.normalize();
    }
    Vec3f c = cross(u, h);
    Quat4f sw(c.x, c.y, c.z, g);
    // The twist is defined so that tw * a * sw equals b. Dividing by p2 keeps pInv a true inverse
    // when p is not quite of unit length.
    Quat4f p = a * sw;
    float p2 = dot(p, p);
    Quat4f pInv(-p.x / p2, -p.y / p2, -p.z / p2, p.w / p2);
    *swing = sw;
    *twist = b * pInv;
}

template <int Axis>
Quat4f swingTwist(float t, const Quat4f& a, const Quat4f& b) {
    Quat4f sw, tw;
    swingAndTwist<Axis>(a, b, &sw, &tw);
    // t = 0 makes both powers the identity and gives a; t = 1 gives b, possibly with its sign
    // flipped, which is the same rotation.
    return power(tw, t) * a * power(sw, t);
}

}  // namespace

Vec3f Quat4f::transformAxis(int axis) const {
    switch (axis) {
        case 0:
            return axisOf<0>(*this);
        case 1:
            return axisOf<1>(*this);
        default:
            return axisOf<2>(*this);
    }
}

float approx_acosf(float x) { return acosApprox(x); }

Quat4f Quat4f::powf(float t) const { return power(*this, t); }

Quat4f lerp(float t, const Quat4f& a, const Quat4f& b) {
    // q and -q are the same rotation; taking the nearer sign keeps the unnormalised blend of unit
    // inputs away from zero for t between 0 and 1.
    Quat4f bb = dot(a, b) >= 0.0f ? b : -b;
    Quat4f r(a.x + t * (bb.x - a.x), a.y + t * (bb.y - a.y), a.z + t * (bb.z - a.z),
             a.w + t * (bb.w - a.w));
    float k = fastRecipSqrt(dot(r, r));
    if (r.w < 0.0f) k = -k;
    return Quat4f(r.x * k, r.y * k, r.z * k, r.w * k);
}

Quat4f slerp(float t, const Quat4f& a, const Quat4f& b) {
    float d = dot(a, b);
    // The sign flip goes to a, not b, so t = 1 ends on b itself while t = 0 may give -a.
    Quat4f aa = a;
    if (d < 0.0f) {
        aa = -a;
        d = -d;
    }
    if (d > 1.0f) d = 1.0f;
    float s = fastSqrt(1.0f - d * d);
    float theta = std::acos(d);
    // s divides the weights below, so nearly equal rotations skip the blend and return b whatever
    // t is.
    if (s < 0.001f) return b;
    float ka = std::sin((1.0f - t) * theta) / s;
    float kb = std::sin(t * theta) / s;
    return Quat4f(aa.x * ka + b.x * kb, aa.y * ka + b.y * kb, aa.z * ka + b.z * kb,
                  aa.w * ka + b.w * kb);
}

Quat4f xlerp(float t, const Quat4f& a, const Quat4f& b, int axis) {
    switch (axis) {
        case 0:
            return swingTwist<0>(t, a, b);
        case 1:
            return swingTwist<1>(t, a, b);
        default:
            return swingTwist<2>(t, a, b);
    }
}

void xlerp(int n, const float* t, const Quat4f* a, const Quat4f* b, int axis, Quat4f* out) {
    xlerpBlock(n, t, a, b, axis, out);
}

}  // namespace bent
