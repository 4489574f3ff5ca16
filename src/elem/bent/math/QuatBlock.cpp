/*
 * Runs the axis blend of Quat4f.cpp on many quaternions at once, with their components held in
 * lanes. xlerpBlock tries the wide routine in spans of 16 and 8, pads the tail to eight, and uses
 * blockOf4 for what the wide routine refuses or cannot run. block gathers and prepares its groups,
 * takes sines and cosines, then multiplies and stores. The operations keep the scalar code's
 * order, because the results must match it to the bit.
 */
#include "elem/bent/math/QuatBlock.h"

#include <cmath>

#include "elem/bent/math/Lanes.h"
#include "elem/bent/math/QuatBlockWide.h"

namespace bent {

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kNextAxis[3] = {1, 2, 0};
constexpr int kPrevAxis[3] = {2, 0, 1};

struct Q4 {
    F4 v[4];  // x, y, z, w lanes
};

struct V4 {
    F4 v[3];
};

// Terms are grouped as in Quat4f's operator*; regrouping them could change the rounding.
inline Q4 mulQ(const Q4& a, const Q4& b) {
    const F4 &ax = a.v[0], &ay = a.v[1], &az = a.v[2], &aw = a.v[3];
    const F4 &bx = b.v[0], &by = b.v[1], &bz = b.v[2], &bw = b.v[3];
    return Q4{{aw * bx + bw * ax + (ay * bz - az * by), aw * by + bw * ay + (az * bx - ax * bz),
               aw * bz + bw * az + (ax * by - ay * bx), aw * bw - (ax * bx + ay * by + az * bz)}};
}

template <int Axis>
inline V4 axisOf4(const Q4& q) {
    constexpr int p = kPrevAxis[Axis];
    constexpr int n = kNextAxis[Axis];
    V4 r;
    r.v[Axis] = splat(1.0f) - splat(2.0f) * (q.v[p] * q.v[p] + q.v[n] * q.v[n]);
    r.v[n] = splat(2.0f) * (q.v[p] * q.v[3] + q.v[n] * q.v[Axis]);
    r.v[p] = splat(2.0f) * (q.v[p] * q.v[Axis] - q.v[n] * q.v[3]);
    return r;
}

// Vec3f::normalize: a zero vector is left as it is.
inline void normalize4(V4& a) {
    F4 l2 = a.v[0] * a.v[0] + a.v[1] * a.v[1] + a.v[2] * a.v[2];
    // Both choices are computed in all lanes; the select then gives a zero vector's lane a factor
    // of 1.
    F4 k = sel(l2 != splat(0.0f), recipSqrt4(l2), splat(1.0f));
    for (F4& c : a.v) c *= k;
}

inline F4 acos4(F4 x) {
    F4 t = abs4(x) * recipSqrt4(splat(1.0f) - x * x);
    F4 u = (t - splat(1.0f)) / (t + splat(1.0f));
    F4 v = u * u;
    F4 poly = splat(0.99999934f) +
              v * (splat(-0.33329856f) +
                   v * (splat(0.19946536f) +
                        v * (splat(-0.13908534f) +
                             v * (splat(0.09642004f) +
                                  v * (splat(-0.055909887f) +
                                       v * (splat(0.021861229f) + v * splat(-0.004054058f)))))));
    F4 atanT = splat(0.7853982f) + u * poly;
    F4 r = splat(1.5707964f) - signOne4(x) * atanT;
    // Lanes cannot return early, so the formula also runs on lanes at or past the ends and these
    // selects overwrite them. A NaN passes neither test and stays NaN.
    r = sel(x <= splat(-1.0f), splat(kPi), r);
    return sel(x >= splat(1.0f), splat(0.0f), r);
}

// Quat4f::powf of four quaternions, each by its own t, in two halves
// around the sines and cosines: the half angle h and 1/|v| (0: identity).
struct Power4 {
    F4 h, k;
};

inline Power4 powerPrep4(const Q4& q, F4 t) {
    const float twoPi = kPi - (-kPi);
    F4 angle = splat(2.0f) * acos4(q.v[3]) + splat(kPi);
    // The wrap: one subtraction where exact, fmod elsewhere (NaN).
    I4 low = (angle >= splat(0.0f)) & (angle < splat(twoPi));
    I4 high = (angle >= splat(twoPi)) & (angle < splat(twoPi + twoPi));
    // For w = -0.5 the sum is 4.189 + 3.142 = 7.330, a high lane: it wraps to 1.047 and ends as
    // -2.094 once pi comes off.
    F4 wrapped = sel(high, angle - splat(twoPi), angle);
    I4 other = ~(low | high);
    if (anyLane(other)) {
        for (int i = 0; i < 4; ++i) {
            if (other[i]) wrapped[i] = std::fmod(angle[i], twoPi);
        }
    }
    wrapped = sel(wrapped < splat(0.0f), wrapped + splat(twoPi), wrapped);
    wrapped -= splat(kPi);
    F4 a = t * wrapped;
    F4 n2 = q.v[0] * q.v[0] + q.v[1] * q.v[1] + q.v[2] * q.v[2];
    // Marks lanes with no axis or no turn; their k of 0 is what powerFinish4 reads as the
    // identity.
    I4 none = abs4(n2 * a) < splat(1.1754944e-38f);
    return Power4{sel(none, splat(0.0f), a * splat(0.5f)), sel(none, splat(0.0f), recipSqrt4(n2))};
}

inline Q4 powerFinish4(const Q4& q, const Power4& p, F4 s, F4 c) {
    F4 sk = s * p.k;
    I4 id = p.k == splat(0.0f);
    return Q4{{sel(id, splat(0.0f), q.v[0] * sk), sel(id, splat(0.0f), q.v[1] * sk),
               sel(id, splat(0.0f), q.v[2] * sk), sel(id, splat(1.0f), c)}};
}

// The swing sw and the twist tw of four blends, and the first halves of
// their powers by t.
struct Stage {
    Q4 a, sw, tw;
    Power4 ps, pt;
};

template <int Axis>
inline void swingAndTwist4(F4 t, const Q4& a, const Q4& b, Stage* st) {
    V4 u = axisOf4<Axis>(a);
    V4 v = axisOf4<Axis>(b);
    normalize4(u);
    normalize4(v);
    V4 h{{u.v[0] + v.v[0], u.v[1] + v.v[1], u.v[2] + v.v[2]}};
    normalize4(h);
    F4 g = u.v[0] * h.v[0] + u.v[1] * h.v[1] + u.v[2] * h.v[2];
    I4 opposite = g == splat(0.0f);
    // Opposite axes cancel in the sum, so h stays zero and g is 0. These lanes get a perpendicular
    // h but keep g at 0, the w of a half turn.
    if (anyLane(opposite)) {
        for (int i = 0; i < 4; ++i) {
            if (!opposite[i]) continue;
            Vec3f o = orthogonalVector(Vec3f(u.v[0][i], u.v[1][i], u.v[2][i]));
            o.normalize();
            h.v[0][i] = o.x;
            h.v[1][i] = o.y;
            h.v[2][i] = o.z;
        }
    }
    Q4 sw{{u.v[1] * h.v[2] - u.v[2] * h.v[1], u.v[2] * h.v[0] - u.v[0] * h.v[2],
           u.v[0] * h.v[1] - u.v[1] * h.v[0], g}};
    Q4 p = mulQ(a, sw);
    F4 p2 = p.v[0] * p.v[0] + p.v[1] * p.v[1] + p.v[2] * p.v[2] + p.v[3] * p.v[3];
    Q4 pInv{{-p.v[0] / p2, -p.v[1] / p2, -p.v[2] / p2, p.v[3] / p2}};
    Q4 tw = mulQ(b, pInv);
    st->a = a;
    st->sw = sw;
    st->tw = tw;
    st->pt = powerPrep4(tw, t);
    st->ps = powerPrep4(sw, t);
}

// Up to four quaternions into lanes; missing ones are the identity.
inline Q4 gather(const Quat4f* q, int m) {
    F4 r[4];
    // Slots from m on are filled without reading q, so a short last group does not touch memory
    // past the input. The transpose then turns four quaternions into x, y, z and w lanes.
    for (int i = 0; i < 4; ++i) r[i] = i < m ? load4(&q[i].x) : F4{0.0f, 0.0f, 0.0f, 1.0f};
    transpose4(r[0], r[1], r[2], r[3]);
    return Q4{{r[0], r[1], r[2], r[3]}};
}

// Up to four groups of four lanes go through each stage together, so that
// the long chain of one group overlaps the others'.
template <int Axis>
void block(int n, const float* t, const Quat4f* a, const Quat4f* b, Quat4f* out) {
    constexpr int kGroups = 4;
    Stage st[kGroups];
    // One pass covers up to 16 blends. With n = 21 the first takes four full groups, the second a
    // full group and one with m = 1. A pass reads its inputs before it stores, so out may be a or
    // b.
    for (int base = 0; base < n; base += 4 * kGroups) {
        int groups = 0;
        for (; groups < kGroups && base + 4 * groups < n; ++groups) {
            int at = base + 4 * groups;
            int m = n - at < 4 ? n - at : 4;
            F4 tl = splat(0.0f);
            for (int i = 0; i < m; ++i) tl[i] = t[at + i];
            swingAndTwist4<Axis>(tl, gather(a + at, m), gather(b + at, m), &st[groups]);
        }
        F4 s[kGroups][2], c[kGroups][2];
        for (int g = 0; g < groups; ++g) {
            // The library sine and cosine run lane by lane, as the scalar power calls them, to
            // give the same bits. Index 0 is the twist, 1 the swing.
            for (int i = 0; i < 4; ++i) {
                s[g][0][i] = std::sin(st[g].pt.h[i]);
                c[g][0][i] = std::cos(st[g].pt.h[i]);
                s[g][1][i] = std::sin(st[g].ps.h[i]);
                c[g][1][i] = std::cos(st[g].ps.h[i]);
            }
        }
        for (int g = 0; g < groups; ++g) {
            Q4 r = mulQ(mulQ(powerFinish4(st[g].tw, st[g].pt, s[g][0], c[g][0]), st[g].a),
                        powerFinish4(st[g].sw, st[g].ps, s[g][1], c[g][1]));
            transpose4(r.v[0], r.v[1], r.v[2], r.v[3]);
            int at = base + 4 * g;
            int m = n - at < 4 ? n - at : 4;
            // Padding lanes are dropped here, so nothing is written past out[n - 1].
            for (int i = 0; i < m; ++i) store4(&out[at + i].x, r.v[i]);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Chosen at start-up from the processor's features; setQuatBlockWideLanes can change it later.
bool s_wideLanes = __builtin_cpu_supports("avx2");
#else
bool s_wideLanes = false;
#endif

void blockOf4(int n, const float* t, const Quat4f* a, const Quat4f* b, int axis, Quat4f* out) {
    // Turns the run-time axis into a template argument, which fixes the lane indices; values other
    // than 0 and 1 mean axis 2.
    switch (axis) {
        case 0:
            block<0>(n, t, a, b, out);
            break;
        case 1:
            block<1>(n, t, a, b, out);
            break;
        default:
            block<2>(n, t, a, b, out);
            break;
    }
}

}  // namespace

void xlerpBlock(int n, const float* t, const Quat4f* a, const Quat4f* b, int axis, Quat4f* out) {
    int done = 0;
    if (s_wideLanes) {
        for (; done + 8 <= n;) {
            // For n = 29 this takes 16, then 8, and leaves 5 for the padded tail. After a false
            // return the same span is redone from a and b, so when out is one of them the refused
            // call must have left it unwritten.
            const int m = n - done >= 16 ? 16 : 8;
            if (!xlerpBlockWide(m, t + done, &a[done].x, &b[done].x, axis, &out[done].x))
                blockOf4(m, t + done, a + done, b + done, axis, out + done);
            done += m;
        }
    }
    if (done < n && s_wideLanes) {
        // The last few padded to eight with blends of the identity, which
        // never need a rare lane's fallback.
        const int m = n - done;
        // Zero t and default quaternions make the unused slots identity blends; out8 keeps their
        // results out of the caller's array.
        float t8[8] = {};
        Quat4f a8[8], b8[8], out8[8];
        for (int i = 0; i < m; ++i) {
            t8[i] = t[done + i];
            a8[i] = a[done + i];
            b8[i] = b[done + i];
        }
        if (xlerpBlockWide(8, t8, &a8[0].x, &b8[0].x, axis, &out8[0].x)) {
            for (int i = 0; i < m; ++i) out[done + i] = out8[i];
            return;
        }
    }
    // Takes what is left when wide lanes are off or the padded call returned false; n <= 0 does
    // nothing.
    if (done < n) blockOf4(n - done, t + done, a + done, b + done, axis, out + done);
}

bool setQuatBlockWideLanes(bool on) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    // The result is the state in effect, not the request: asking for true without AVX2 gives
    // false.
    s_wideLanes = on && __builtin_cpu_supports("avx2");
#else
    (void)on;
#endif
    return s_wideLanes;
}

}  // namespace bent
