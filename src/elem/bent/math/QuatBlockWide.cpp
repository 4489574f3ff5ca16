// The blends of QuatBlock eight lanes at a time, for processors with AVX2.
// The whole file is compiled for AVX2 and includes nothing that could be
// emitted out of line for other files to pick up: it only runs where the
// caller has checked the processor. No fused multiply-add: the same IEEE
// operations in the same order as the four-lane code, so the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC target("avx2")
#define TANDREL_QUAT_AVX2 1
#else
// Any other compiler or target builds just the stub at the end, whose false return leaves the
// blending to the caller.
#define TANDREL_QUAT_AVX2 0
#endif

#include "elem/bent/math/QuatBlockWide.h"

#if TANDREL_QUAT_AVX2
#include <immintrin.h>
#endif

namespace bent {

#if TANDREL_QUAT_AVX2

namespace {

// GCC vector types: arithmetic runs lane by lane, and comparing two F8 gives an I8 whose lanes are
// all ones where true and zero where false. sel and anyLane rely on masks of that shape.
typedef float F8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));

constexpr float kPi = 3.1415927f;
constexpr int kNextAxis[3] = {1, 2, 0};
constexpr int kPrevAxis[3] = {2, 0, 1};

inline F8 splat(float v) { return F8{v, v, v, v, v, v, v, v}; }
inline I8 bitsOf(F8 v) { return reinterpret_cast<I8&>(v); }
inline F8 fromBits(I8 v) { return reinterpret_cast<F8&>(v); }
// Takes a where the mask lane is all ones and b where it is zero. Both sides are already computed,
// so an infinity or NaN in the lane not taken is simply dropped.
inline F8 sel(I8 m, F8 a, F8 b) { return fromBits((m & bitsOf(a)) | (~m & bitsOf(b))); }
inline bool anyLane(I8 m) { return _mm256_movemask_ps(fromBits(m)) != 0; }
inline F8 sqrt8(F8 v) { return _mm256_sqrt_ps(v); }
inline F8 abs8(F8 v) { return fromBits(bitsOf(v) & 0x7fffffff); }
inline F8 signOne8(F8 v) { return fromBits((bitsOf(v) & int(0x80000000u)) | 0x3f800000); }

// An estimate of 1 / sqrt(x) refined by one Newton step. At x = 0 the estimate is infinite and the
// step turns it into NaN, so callers must replace such lanes with sel.
inline F8 recipSqrt8(F8 x) {
    F8 y0 = splat(1.0f) / sqrt8(x);
    return splat(0.5f) * y0 * (splat(3.0f) - x * y0 * y0);
}

struct Q8 {
    F8 v[4];
};

struct V8 {
    F8 v[3];
};

// Hamilton product a * b. It does not commute, so the argument order in the callers matters.
inline Q8 mulQ(const Q8& a, const Q8& b) {
    const F8 &ax = a.v[0], &ay = a.v[1], &az = a.v[2], &aw = a.v[3];
    const F8 &bx = b.v[0], &by = b.v[1], &bz = b.v[2], &bw = b.v[3];
    return Q8{{aw * bx + bw * ax + (ay * bz - az * by), aw * by + bw * ay + (az * bx - ax * bz),
               aw * bz + bw * az + (ax * by - ay * bx), aw * bw - (ax * bx + ay * by + az * bz)}};
}

// The unit axis turned by q, which is one column of q's rotation matrix. For Axis 0, n is 1 and p
// is 2, giving (1 - 2(zz + yy), 2(zw + yx), 2(zx - yw)).
template <int Axis>
inline V8 axisOf8(const Q8& q) {
    constexpr int p = kPrevAxis[Axis];
    constexpr int n = kNextAxis[Axis];
    V8 r;
    r.v[Axis] = splat(1.0f) - splat(2.0f) * (q.v[p] * q.v[p] + q.v[n] * q.v[n]);
    r.v[n] = splat(2.0f) * (q.v[p] * q.v[3] + q.v[n] * q.v[Axis]);
    r.v[p] = splat(2.0f) * (q.v[p] * q.v[Axis] - q.v[n] * q.v[3]);
    return r;
}

// A zero vector gets the factor 1 and stays zero; swingAndTwist8 needs that to notice opposite
// axes.
inline void normalize8(V8& a) {
    F8 l2 = a.v[0] * a.v[0] + a.v[1] * a.v[1] + a.v[2] * a.v[2];
    F8 k = sel(l2 != splat(0.0f), recipSqrt8(l2), splat(1.0f));
    for (F8& c : a.v) c *= k;
}

inline F8 acos8(F8 x) {
    F8 t = abs8(x) * recipSqrt8(splat(1.0f) - x * x);
    F8 u = (t - splat(1.0f)) / (t + splat(1.0f));
    F8 v = u * u;
    F8 poly = splat(0.99999934f) +
              v * (splat(-0.33329856f) +
                   v * (splat(0.19946536f) +
                        v * (splat(-0.13908534f) +
                             v * (splat(0.09642004f) +
                                  v * (splat(-0.055909887f) +
                                       v * (splat(0.021861229f) + v * splat(-0.004054058f)))))));
    F8 atanT = splat(0.7853982f) + u * poly;
    F8 r = splat(1.5707964f) - signOne8(x) * atanT;
    // From 1 outwards the square root above has no usable value, so both ends are set outright.
    // This also absorbs a w that rounding pushed slightly past 1.
    r = sel(x <= splat(-1.0f), splat(kPi), r);
    return sel(x >= splat(1.0f), splat(0.0f), r);
}

// h is half the scaled angle and k the reciprocal length of the vector part; k = 0 marks a lane
// whose power is the identity.
struct Power8 {
    F8 h, k;
};

// False where a lane's angle needs fmod: the caller takes the four lanes.
inline bool powerPrep8(const Q8& q, F8 t, Power8* out) {
    const float twoPi = kPi - (-kPi);
    F8 angle = splat(2.0f) * acos8(q.v[3]) + splat(kPi);
    I8 low = (angle >= splat(0.0f)) & (angle < splat(twoPi));
    I8 high = (angle >= splat(twoPi)) & (angle < splat(twoPi + twoPi));
    // A NaN angle fails both range tests, so it is sent back to the caller too.
    if (anyLane(~(low | high))) return false;
    // Brings the angle into -pi to pi, the shorter way round. For w = -0.5 the angle is 4.189 +
    // 3.142 = 7.330; less 6.283 and then 3.142 it becomes -2.094, so 240 degrees one way is taken
    // as 120 the other.
    F8 wrapped = sel(high, angle - splat(twoPi), angle);
    wrapped = sel(wrapped < splat(0.0f), wrapped + splat(twoPi), wrapped);
    wrapped -= splat(kPi);
    F8 a = t * wrapped;
    F8 n2 = q.v[0] * q.v[0] + q.v[1] * q.v[1] + q.v[2] * q.v[2];
    // With almost no rotation, or t = 0, there is no axis worth dividing by, and recipSqrt8 may
    // have produced NaN.
    I8 none = abs8(n2 * a) < splat(1.1754944e-38f);
    *out = Power8{sel(none, splat(0.0f), a * splat(0.5f)), sel(none, splat(0.0f), recipSqrt8(n2))};
    return true;
}

// s and c are the sine and cosine of p.h. The vector part is rescaled to length s, and identity
// lanes become (0, 0, 0, 1) whatever s and c hold.
inline Q8 powerFinish8(const Q8& q, const Power8& p, F8 s, F8 c) {
    F8 sk = s * p.k;
    I8 id = p.k == splat(0.0f);
    return Q8{{sel(id, splat(0.0f), q.v[0] * sk), sel(id, splat(0.0f), q.v[1] * sk),
               sel(id, splat(0.0f), q.v[2] * sk), sel(id, splat(1.0f), c)}};
}

struct Stage {
    Q8 a, sw, tw;
    Power8 ps, pt;
};

// False for opposite axes or an angle that needs fmod in any lane.
template <int Axis>
inline bool swingAndTwist8(F8 t, const Q8& a, const Q8& b, Stage* st) {
    // Splits b into tw * a * sw, where sw is the rotation taking a's axis u to b's axis v. Its
    // cross product and dot product use the halfway vector h, so they are already the sine and
    // cosine of the half angle.
    V8 u = axisOf8<Axis>(a);
    V8 v = axisOf8<Axis>(b);
    normalize8(u);
    normalize8(v);
    V8 h{{u.v[0] + v.v[0], u.v[1] + v.v[1], u.v[2] + v.v[2]}};
    normalize8(h);
    F8 g = u.v[0] * h.v[0] + u.v[1] * h.v[1] + u.v[2] * h.v[2];
    // Opposite axes sum to zero, h stays zero and no swing direction is defined.
    if (anyLane(g == splat(0.0f))) return false;
    Q8 sw{{u.v[1] * h.v[2] - u.v[2] * h.v[1], u.v[2] * h.v[0] - u.v[0] * h.v[2],
           u.v[0] * h.v[1] - u.v[1] * h.v[0], g}};
    Q8 p = mulQ(a, sw);
    F8 p2 = p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2] + p.v[3] * p.v[3];
    // Conjugate over squared length: the true inverse even when p is not quite of unit length.
    Q8 pInv{{-p.v[0] / p2, -p.v[1] / p2, -p.v[2] / p2, p.v[3] / p2}};
    Q8 tw = mulQ(b, pInv);
    st->a = a;
    st->sw = sw;
    st->tw = tw;
    return powerPrep8(tw, t, &st->pt) && powerPrep8(sw, t, &st->ps);
}

// Rows of four floats to columns, for two 4 x 4 blocks at once.
inline void transpose(__m128* r) { _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]); }

// Eight quaternions (x y z w each) into lanes.
inline Q8 gather(const float* q) {
    // lo takes quaternions 0 to 3 and hi 4 to 7, so after the transposes lane i of r.v[c] is
    // component c of quaternion i.
    __m128 lo[4], hi[4];
    for (int i = 0; i < 4; ++i) {
        lo[i] = _mm_loadu_ps(q + 4 * i);
        hi[i] = _mm_loadu_ps(q + 16 + 4 * i);
    }
    transpose(lo);
    transpose(hi);
    Q8 r;
    for (int c = 0; c < 4; ++c) r.v[c] = _mm256_set_m128(hi[c], lo[c]);
    return r;
}

inline void scatter(const Q8& r, float* q) {
    __m128 lo[4], hi[4];
    for (int c = 0; c < 4; ++c) {
        lo[c] = _mm256_castps256_ps128(r.v[c]);
        hi[c] = _mm256_extractf128_ps(r.v[c], 1);
    }
    transpose(lo);
    transpose(hi);
    for (int i = 0; i < 4; ++i) {
        _mm_storeu_ps(q + 4 * i, lo[i]);
        _mm_storeu_ps(q + 16 + 4 * i, hi[i]);
    }
}

template <int Axis>
bool block(int groups, const float* t, const float* a, const float* b, float* out) {
    // Room for two groups, the most that xlerpBlockWide passes. Both are loaded and checked before
    // the first store, which is why a false return leaves out untouched and out may be a or b.
    Stage st[2];
    for (int g = 0; g < groups; ++g) {
        F8 tl = _mm256_loadu_ps(t + 8 * g);
        if (!swingAndTwist8<Axis>(tl, gather(a + 32 * g), gather(b + 32 * g), &st[g])) return false;
    }
    F8 s[2][2], c[2][2];
    for (int g = 0; g < groups; ++g) {
        for (int i = 0; i < 8; ++i) {
            // Index 0 is the twist and 1 the swing.
            s[g][0][i] = __builtin_sinf(st[g].pt.h[i]);
            c[g][0][i] = __builtin_cosf(st[g].pt.h[i]);
            s[g][1][i] = __builtin_sinf(st[g].ps.h[i]);
            c[g][1][i] = __builtin_cosf(st[g].ps.h[i]);
        }
    }
    for (int g = 0; g < groups; ++g) {
        // Twist power on the left, swing power on the right, as in the split: t = 0 gives a, and t
        // = 1 gives b up to rounding and sign.
        Q8 r = mulQ(mulQ(powerFinish8(st[g].tw, st[g].pt, s[g][0], c[g][0]), st[g].a),
                    powerFinish8(st[g].sw, st[g].ps, s[g][1], c[g][1]));
        scatter(r, out + 32 * g);
    }
    return true;
}

}  // namespace

bool xlerpBlockWide(int n, const float* t, const float* a, const float* b, int axis, float* out) {
    if (n != 8 && n != 16) return false;
    switch (axis) {
        case 0:
            return block<0>(n / 8, t, a, b, out);
        case 1:
            return block<1>(n / 8, t, a, b, out);
        default:
            return block<2>(n / 8, t, a, b, out);
    }
}

#else

bool xlerpBlockWide(int, const float*, const float*, const float*, int, float*) { return false; }

#endif

}  // namespace bent
