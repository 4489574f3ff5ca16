#pragma once

#include <cmath>

// The fast square root's rule for 0, negatives and infinity needs IEEE
// arithmetic.
#if defined(__FAST_MATH__)
#error "the engine's math must not be built with -ffast-math"
#endif

namespace bent {

// Named single-precision constants shared by the math code.
inline constexpr float floatN1_0 = -1.0f;
inline constexpr float float0_0 = 0.0f;
inline constexpr float float0_5 = 0.5f;
inline constexpr float float1_0 = 1.0f;
inline constexpr float float2_0 = 2.0f;
inline constexpr float float3_0 = 3.0f;
inline constexpr float float4_0 = 4.0f;
inline constexpr float float8_0 = 8.0f;
inline constexpr float float16_0 = 16.0f;
inline constexpr float float32_0 = 32.0f;
inline constexpr float float64_0 = 64.0f;
inline constexpr float float128_0 = 128.0f;
inline constexpr float float256_0 = 256.0f;
inline constexpr float float512_0 = 512.0f;
inline constexpr float float1024_0 = 1024.0f;
inline constexpr float float2048_0 = 2048.0f;
inline constexpr float float4096_0 = 4096.0f;
inline constexpr float float8192_0 = 8192.0f;
inline constexpr float float16384_0 = 16384.0f;
inline constexpr float float32768_0 = 32768.0f;
inline constexpr float float65536_0 = 65536.0f;

// 1/sqrt(x): an estimate refined by one Newton-Raphson step. The estimate is
// the exact IEEE value so results repeat on every processor.
inline float fastRecipSqrt(float x) {
    float y0 = 1.0f / std::sqrt(x);
    return float0_5 * y0 * (float3_0 - x * y0 * y0);
}

// x * (1/sqrt(x)); where that is not a non-negative number (0, negatives,
// infinity) the result is x itself, so the root of 0 is 0.
inline float fastSqrt(float x) {
    float r = x * fastRecipSqrt(x);
    return r >= 0.0f ? r : x;
}

// Moves *value towards target at rate per second for dt seconds without
// overshooting; returns the integral of the value over the interval.
float integrate_damper(float* value, float target, float dt, float rate);

// The smallest power of two strictly greater than n: 1 for 0, 0 for a
// negative n and for n >= 2^30 (whose next power does not fit an int).
int nextPowerOf2(int n);

}  // namespace bent
