#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace bent {

// Four floats side by side in one vector register. Each operation is the
// scalar one per lane (no fused multiply-add, no reordering), so code
// written on lanes gives every lane the scalar code's bits.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

inline F4 splat(float v) { return F4{v, v, v, v}; }

inline F4 load4(const float* p) {
    F4 r;
    std::memcpy(&r, p, sizeof r);
    return r;
}

inline void store4(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

inline I4 bitsOf(F4 v) {
    I4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

inline F4 fromBits(I4 v) {
    F4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

// Lanes of a where m is set, else of b.
inline F4 sel(I4 m, F4 a, F4 b) { return fromBits((m & bitsOf(a)) | (~m & bitsOf(b))); }

inline bool anyLane(I4 m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

inline F4 sqrt4(F4 v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    F4 r;
    for (int i = 0; i < 4; ++i) r[i] = std::sqrt(v[i]);
    return r;
#endif
}

inline F4 abs4(F4 v) {
    return fromBits(bitsOf(v) & I4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}

// copysign(1, v).
inline F4 signOne4(F4 v) {
    const int32_t s = int32_t(0x80000000u), one = 0x3f800000;
    return fromBits((bitsOf(v) & I4{s, s, s, s}) | I4{one, one, one, one});
}

// fastRecipSqrt per lane, in its order of operations.
inline F4 recipSqrt4(F4 x) {
    F4 y0 = splat(1.0f) / sqrt4(x);
    return splat(0.5f) * y0 * (splat(3.0f) - x * y0 * y0);
}

// Rows to columns: r[i][j] becomes r[j][i].
inline void transpose4(F4& a, F4& b, F4& c, F4& d) {
#if defined(__SSE__)
    __m128 t0 = _mm_unpacklo_ps(a, b), t1 = _mm_unpacklo_ps(c, d);
    __m128 t2 = _mm_unpackhi_ps(a, b), t3 = _mm_unpackhi_ps(c, d);
    a = _mm_movelh_ps(t0, t1);
    b = _mm_movehl_ps(t1, t0);
    c = _mm_movelh_ps(t2, t3);
    d = _mm_movehl_ps(t3, t2);
#else
    F4 r[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        a[i] = r[i][0];
        b[i] = r[i][1];
        c[i] = r[i][2];
        d[i] = r[i][3];
    }
#endif
}

}  // namespace bent
