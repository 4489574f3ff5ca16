// Skinning 60 bodies of 2,000 vertices with 40 bones, half the vertices in
// one-bone groups and half in two-bone groups of 50: the back end's kernels
// against a plain one-vertex-at-a-time loop doing the same blend on the
// same data. Items are vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/rancid/skinning/Skinning.h"

namespace {

constexpr int kBodies = 60;
constexpr int kVertices = 2000;
constexpr int kBones = 40;
constexpr int kGroupSize = 50;
// Coordinates are 16-bit fixed point with 10 fraction bits, so 1.0 is stored as 1024.
constexpr int kFrac = 10;

// One body's data. A vertex is 12 bytes: six big-endian 16-bit values, a position and then a
// direction. The groups hold raw pointers into source, out and weights, so those vectors must not
// be resized once the groups exist.
struct Body {
    std::vector<uint8_t> source, out, weights;
    std::vector<rancid::SkinGroup1> one;
    std::vector<rancid::SkinGroup2> two;
    std::vector<bent::Mat4f> bones;
};

// Built once from a fixed seed and shared, so both benchmarks skin identical data. They write only
// to out, and so every iteration starts from the same source.
std::vector<Body>& bodies() {
    static std::vector<Body> s = [] {
        std::vector<Body> all(kBodies);
        std::mt19937 rng(11);
        // Up to 3000 is about 2.9 units. Even with the farthest bone offset, -7.8 units, results
        // stay within about 13,200 either way, so this data never reaches the 16-bit limits.
        std::uniform_int_distribution<int> v(-3000, 3000);
        std::uniform_real_distribution<float> a(0.0f, 6.28f);
        for (Body& b : all) {
            b.source.resize(kVertices * 12);
            b.out.resize(kVertices * 12);
            for (int i = 0; i < kVertices * 6; ++i)
                bent::storeBE16(b.source.data() + 2 * i,
                                static_cast<uint16_t>(static_cast<int16_t>(v(rng))));
            b.weights.resize(kVertices);
            for (int i = 0; i < kVertices / 2; ++i) {
                // A pair of weights sums to 255, such as 64 and 191. There are pairs for the 1,000
                // two-bone vertices only, which fills the 2,000 bytes.
                uint8_t w = static_cast<uint8_t>(rng());
                b.weights[2 * i] = w;
                b.weights[2 * i + 1] = static_cast<uint8_t>(255 - w);
            }
            for (int k = 0; k < kBones; ++k) {
                bent::Mat4f m;
                // The axis has length 1 (0.36 + 0.64), as a pure rotation needs.
                m.loadRotate(bent::Vec3f(0.0f, 0.6f, 0.8f), a(rng));
                m.setTranslation(bent::Vec3f(0.1f * k, 0.5f, -0.2f * k));
                b.bones.push_back(m);
            }
            int groups = kVertices / kGroupSize;
            for (int g = 0; g < groups; ++g) {
                int first = g * kGroupSize;
                // Of the 40 groups, 0 to 19 take vertices 0 to 999 with one bone, and 20 to 39
                // take the rest with two.
                if (g < groups / 2) {
                    rancid::SkinGroup1 r = {};
                    r.source = b.source.data() + 12 * first;
                    r.destination = b.out.data() + 12 * first;
                    r.bone = static_cast<uint16_t>(g % kBones);
                    r.count = kGroupSize;
                    b.one.push_back(r);
                } else {
                    rancid::SkinGroup2 r = {};
                    // Weights are indexed from the first two-bone vertex, not from the start of
                    // the body: group 21 starts at vertex 1050, so k is 50 and its weights start
                    // at byte 100.
                    int k = first - kVertices / 2;
                    r.source = b.source.data() + 12 * first;
                    r.destination = b.out.data() + 12 * first;
                    r.weights = b.weights.data() + 2 * k;
                    r.boneA = static_cast<uint16_t>(g % kBones);
                    // Never the same as boneA: that would need 6g + 3 to be a multiple of 40, and
                    // it is odd. Group 20 blends bones 20 and 23.
                    r.boneB = static_cast<uint16_t>((g * 7 + 3) % kBones);
                    r.count = kGroupSize;
                    b.two.push_back(r);
                }
            }
        }
        return all;
    }();
    return s;
}

// Fills the one global matrix palette, so it must run again before each body is skinned. Both
// benchmarks call it inside the timed loop and bear the same cost.
void loadPalette(const Body& b) {
    rancid::beginSkinMatrices(kBones);
    for (int k = 0; k < kBones; ++k) rancid::setSkinMatrix(k, b.bones[static_cast<size_t>(k)]);
    rancid::endSkinMatrices();
}

void BM_SkinningKernels(benchmark::State& state) {
    std::vector<Body>& all = bodies();
    for (auto _ : state) {
        for (Body& b : all) {
            loadPalette(b);
            // The header only points at the body's group lists and is cheap to rebuild; zeroing it
            // first leaves no field unset.
            rancid::SkinHeader h = {};
            h.count1 = static_cast<uint16_t>(b.one.size());
            h.count2 = static_cast<uint16_t>(b.two.size());
            h.fracBits = kFrac;
            h.list1 = b.one.data();
            h.list2 = b.two.data();
            rancid::SKNIt(rancid::s_skinMatrix, &h);
            benchmark::DoNotOptimize(b.out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBodies * kVertices);
}
BENCHMARK(BM_SkinningKernels);

// The plain loop: each vertex converted to floats, transformed, blended and
// stored back one at a time.
inline float load(const uint8_t* p, float scale) {
    // The high byte comes first. Going through uint16_t to int16_t restores the sign: bytes FF 38
    // give -200, which scaled by 1/1024 is about -0.195.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1])) * scale;
}
inline void store(uint8_t* p, float v, float scale) {
    v *= scale;
    // Clamping has to come before the cast, because converting an out-of-range float to int is
    // undefined. The comparisons are written so that a NaN fails the first one and becomes -32768.
    v = v > -32768.0f ? v : -32768.0f;
    v = v < 32767.0f ? v : 32767.0f;
    int i = static_cast<int>(v);
    p[0] = static_cast<uint8_t>(static_cast<uint32_t>(i) >> 8);
    p[1] = static_cast<uint8_t>(i);
}
// The matrix is twelve floats: three columns of three, then the translation. The position takes
// the translation and the direction in v[3..5] doesn't. The output must not overlap v, which is
// read again for each component.
void transform(const float* m, const float* v, float* o) {
    for (int c = 0; c < 3; ++c) {
        o[c] = ((v[0] * m[c] + v[1] * m[3 + c]) + v[2] * m[6 + c]) + m[9 + c];
        o[3 + c] = (v[3] * m[c] + v[4] * m[3 + c]) + v[5] * m[6 + c];
    }
}

void BM_SkinningScalarLoop(benchmark::State& state) {
    std::vector<Body>& all = bodies();
    // Both scales are exact powers of two, 1/1024 and 1024, so scaling adds no rounding error of
    // its own.
    const float in = std::ldexp(1.0f, -kFrac), outScale = std::ldexp(1.0f, kFrac);
    for (auto _ : state) {
        for (Body& b : all) {
            loadPalette(b);
            for (const rancid::SkinGroup1& g : b.one) {
                const float* m = rancid::s_skinMatrix[g.bone];
                const uint8_t* s = static_cast<const uint8_t*>(g.source);
                uint8_t* d = static_cast<uint8_t*>(g.destination);
                for (int i = 0; i < g.count; ++i, s += 12, d += 12) {
                    float v[6], o[6];
                    for (int k = 0; k < 6; ++k) v[k] = load(s + 2 * k, in);
                    transform(m, v, o);
                    for (int k = 0; k < 6; ++k) store(d + 2 * k, o[k], outScale);
                }
            }
            for (const rancid::SkinGroup2& g : b.two) {
                const float* ma = rancid::s_skinMatrix[g.boneA];
                const float* mb = rancid::s_skinMatrix[g.boneB];
                const uint8_t* s = static_cast<const uint8_t*>(g.source);
                uint8_t* d = static_cast<uint8_t*>(g.destination);
                for (int i = 0; i < g.count; ++i, s += 12, d += 12) {
                    float v[6], oa[6], ob[6];
                    for (int k = 0; k < 6; ++k) v[k] = load(s + 2 * k, in);
                    // The vertex goes through both matrices and the two results are blended,
                    // position and direction alike.
                    transform(ma, v, oa);
                    transform(mb, v, ob);
                    // Dividing by 256 is exact in floats: a weight of 64 becomes 0.25.
                    float w0 = g.weights[2 * i] / 256.0f, w1 = g.weights[2 * i + 1] / 256.0f;
                    for (int k = 0; k < 6; ++k) store(d + 2 * k, w0 * oa[k] + w1 * ob[k], outScale);
                }
            }
            benchmark::DoNotOptimize(b.out.data());
        }
        benchmark::ClobberMemory();
    }
    // An iteration skins all the bodies, 120,000 vertices, and both benchmarks count them alike.
    state.SetItemsProcessed(state.iterations() * kBodies * kVertices);
}
BENCHMARK(BM_SkinningScalarLoop);

}  // namespace
