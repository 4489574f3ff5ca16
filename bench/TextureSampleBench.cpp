// The texture sampler in the rasteriser's inner loop: nearest, bilinear and
// trilinear samples of a 256x256 texture along a rotated, scaled sweep,
// against a plain float bilinear sampler on the same texels and coordinates;
// and decoding a texture on first use.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/gx/GXTexture.h"
#include "platform/gx/TextureFormat.h"
#include "platform/gx/TextureUnit.h"

namespace {

constexpr int kSize = 256;
// One sweep of 256 x 256 sample points.
constexpr int kSamples = 64 * 1024;

struct Fixture {
    Fixture() {
        // Nine levels, from 256 down to 1 texel wide. Each is filled with its own scrambled
        // colours at full alpha, not filtered down from the one above.
        for (int k = 0, n = kSize; n >= 1; ++k, n /= 2) {
            std::vector<uint32_t> level(static_cast<size_t>(n) * n);
            for (size_t i = 0; i < level.size(); ++i)
                level[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF000000u;
            levels.push_back(std::move(level));
        }
        unit.valid = true;
        unit.numLevels = static_cast<int>(levels.size());
        // The unit stores raw pointers into levels, so those vectors must stay alive and
        // unchanged. A copy of the unit reads the same texels.
        for (int k = 0; k < unit.numLevels; ++k)
            unit.levels[k] = gx::TexLevel{levels[k].data(), kSize >> k, kSize >> k};
        unit.wrapS = GX_REPEAT;
        unit.wrapT = GX_CLAMP;
        // The index of the last level, the 1 x 1 one.
        unit.maxLod = 8.0f;
        for (int i = 0; i < kSamples; ++i) {
            float x = static_cast<float>(i % 256) / 256.0f,
                  y = static_cast<float>(i / 256) / 256.0f;
            // Turned by about 37 degrees (0.8, 0.6) and scaled by 1.3. s runs from about -0.68 to
            // 1.14 and t from -0.05 to 1.77, so the sweep also exercises repeating and clamping.
            s.push_back(1.3f * (0.8f * x - 0.6f * y) + 0.1f);
            t.push_back(1.3f * (0.6f * x + 0.8f * y) - 0.05f);
        }
    }
    std::vector<std::vector<uint32_t>> levels;
    gx::TexUnit unit{};
    std::vector<float> s, t;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void run(benchmark::State& state, uint32_t minFilter, uint32_t magFilter, float lod) {
    Fixture& f = fixture();
    // A copy, so the filters set here don't leak into the next benchmark through the shared
    // fixture.
    gx::TexUnit u = f.unit;
    u.minFilter = minFilter;
    u.magFilter = magFilter;
    for (auto _ : state) {
        uint32_t acc = 0;
        for (int i = 0; i < kSamples; ++i) acc += gx::sampleTexture(u, f.s[i], f.t[i], lod);
        // Summing the samples and keeping the sum stops the compiler from dropping the calls;
        // unsigned overflow just wraps.
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_SampleNearest(benchmark::State& state) { run(state, GX_NEAR, GX_NEAR, -1.0f); }
void BM_SampleBilinear(benchmark::State& state) { run(state, GX_LINEAR, GX_LINEAR, -1.0f); }
// A level of detail of 1.5 lies halfway between levels 1 and 2, so both the 128 and the 64 wide
// level have to be read and mixed.
void BM_SampleTrilinear(benchmark::State& state) { run(state, GX_LIN_MIP_LIN, GX_LINEAR, 1.5f); }

// The peer: bilinear in floats, channel by channel, as a first version would.
void BM_SampleBilinearFloatPeer(benchmark::State& state) {
    Fixture& f = fixture();
    const uint32_t* tex = f.levels[0].data();
    for (auto _ : state) {
        uint32_t acc = 0;
        for (int i = 0; i < kSamples; ++i) {
            // Texel centres lie at half positions, hence the 0.5: s = 0.5 gives 127.5, an even mix
            // of texels 127 and 128.
            float x = f.s[i] * kSize - 0.5f, y = f.t[i] * kSize - 0.5f;
            // Floor rather than a cast, which would round negative values towards zero: -0.25 must
            // give texel -1 with a fraction of 0.75.
            float fx = std::floor(x), fy = std::floor(y);
            int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            float ax = x - fx, ay = y - fy;
            // s repeats and t clamps, as the fixture's unit is set. In C++ % keeps the sign, so
            // the size is added and the remainder taken again: -1 becomes 255.
            int xs[2] = {((x0 % kSize) + kSize) % kSize, (((x0 + 1) % kSize) + kSize) % kSize};
            int ys[2] = {y0 < 0 ? 0 : (y0 >= kSize ? kSize - 1 : y0),
                         y0 + 1 < 0 ? 0 : (y0 + 1 >= kSize ? kSize - 1 : y0 + 1)};
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                auto ch = [&](int xi, int yi) {
                    return static_cast<float>((tex[ys[yi] * kSize + xs[xi]] >> (8 * c)) & 0xFF);
                };
                float top = ch(0, 0) + (ch(1, 0) - ch(0, 0)) * ax;
                float bottom = ch(0, 1) + (ch(1, 1) - ch(0, 1)) * ax;
                // Adding 0.5 rounds to nearest. A blend of bytes is at most 255, so the result
                // can't spill into the next channel.
                out |= static_cast<uint32_t>(top + (bottom - top) * ay + 0.5f) << (8 * c);
            }
            acc += out;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void decode(benchmark::State& state, uint32_t format) {
    Fixture& f = fixture();
    std::vector<uint8_t> mem(gx::texLevelBytes(kSize, kSize, format));
    // Encoding happens once, before the loop, so only decoding is timed.
    gx::encodeTexels(f.levels[0].data(), kSize, kSize, format, mem.data());
    std::vector<uint32_t> out(kSize * kSize);
    for (auto _ : state) {
        gx::decodeTexels(mem.data(), kSize, kSize, format, nullptr, 0, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_DecodeRGBA8(benchmark::State& state) { decode(state, GX_TF_RGBA8); }
void BM_DecodeCMPR(benchmark::State& state) { decode(state, GX_TF_CMPR); }

}  // namespace

// The float peer is registered right after the bilinear sampler it is compared with, which puts
// their results side by side.
BENCHMARK(BM_SampleNearest);
BENCHMARK(BM_SampleBilinear);
BENCHMARK(BM_SampleBilinearFloatPeer);
BENCHMARK(BM_SampleTrilinear);
BENCHMARK(BM_DecodeRGBA8);
BENCHMARK(BM_DecodeCMPR);
