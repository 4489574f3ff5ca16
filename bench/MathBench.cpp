/*
 * Times matrix, vector and quaternion operations over arrays built before the timed loop. Results
 * go to a separate output array, so each iteration works on the same unchanged inputs.
 * DoNotOptimize exposes that array and ClobberMemory makes the compiler treat its writes as
 * observed, so the stores cannot be removed.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

// The per-frame math of every thing, bone and particle: matrix products,
// point transforms and normalisation, each over a batch of 1024.

namespace {

constexpr int kCount = 1024;

std::vector<bent::Mat4f> matrices() {
    std::vector<bent::Mat4f> v(kCount);
    for (int i = 0; i < kCount; ++i) {
        // Axis and angle both vary with i, so the matrices differ: i = 100 turns by 1 radian about
        // (1, 50, 2).
        v[i].loadRotate(bent::Vec3f(1.0f, 0.5f * i, 2.0f), 0.01f * i);
        v[i].setTranslation(bent::Vec3f(float(i), -1.0f, 0.5f));
    }
    return v;
}

std::vector<bent::Vec3f> vectors() {
    std::vector<bent::Vec3f> v(kCount);
    // For example, i = 0 gives (0, 1, 0) and i = 10 gives (1, -9, 0).
    for (int i = 0; i < kCount; ++i) v[i] = bent::Vec3f(0.1f * i, 1.0f - i, (i % 7) * 0.0f);
    return v;
}

void BM_Mat4fConcat(benchmark::State& state) {
    std::vector<bent::Mat4f> a = matrices();
    std::vector<bent::Mat4f> out(kCount);
    bent::Mat4f parent = a[17];
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) out[i] = a[i] * parent;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Mat4fConcat);

void BM_Mat4fTransformPoint(benchmark::State& state) {
    std::vector<bent::Vec3f> v = vectors();
    std::vector<bent::Vec3f> out(kCount);
    // A copy, since the vector returned by matrices() is gone after this statement.
    bent::Mat4f m = matrices()[5];
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) m.transformPoint(v[i], &out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Mat4fTransformPoint);

void BM_Vec3fNormalize(benchmark::State& state) {
    std::vector<bent::Vec3f> v = vectors();  // some are zero: left unchanged
    std::vector<bent::Vec3f> out(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) out[i] = v[i].normalized();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Vec3fNormalize);

void BM_Quat4fLerp(benchmark::State& state) {
    std::vector<bent::Quat4f> q(kCount);
    // Eight rotations repeat through the array, with angles from 0 to 0.07. The matrices are
    // rebuilt for each element, but outside the timed loop.
    for (int i = 0; i < kCount; ++i) q[i].setFromMatrix(matrices()[i % 8]);
    std::vector<bent::Quat4f> out(kCount);
    for (auto _ : state) {
        // Each step blends neighbours, so 1024 quaternions give 1023 results and the last output
        // stays unwritten; the item count below uses kCount - 1 to match.
        for (int i = 0; i + 1 < kCount; ++i) out[i] = bent::lerp(0.3f, q[i], q[i + 1]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kCount - 1));
}
BENCHMARK(BM_Quat4fLerp);

}  // namespace
