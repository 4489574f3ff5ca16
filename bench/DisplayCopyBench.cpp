// The display copy of a 640x480 frame as the game makes it (its render
// mode's deflicker filter, clearing the frame buffer) and, beside it, the
// copy through the pass-through filter without a clear: the filter and the
// clear should cost little over the plain conversion to YUV.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

void fillFrame() {
    uint32_t seed = 0x9E3779B9u;
    uint32_t* efb = gx::efbColorBuffer();
    for (int i = 0; i < gx::kEfbWidth * kHeight; ++i) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        efb[i] = seed | 0xFF000000u;
    }
}

void copyFrame(benchmark::State& state, bool asTheGame) {
    GXInit(nullptr, 0);
    fillFrame();
    GXSetDispCopySrc(0, 0, kWidth, kHeight);
    GXSetDispCopyDst(kWidth, kHeight);
    GXSetDispCopyYScale(1.0f);
    GXSetDispCopyGamma(GX_GM_1_0);
    const GXRenderModeObj& rm = asTheGame ? GXNtsc480IntDf : GXNtsc480Int;
    GXSetCopyFilter(rm.aa, rm.sample_pattern, asTheGame ? 1 : 0, rm.vfilter);
    std::vector<uint8_t> xfb(static_cast<size_t>(kWidth) * kHeight * 2);
    for (auto _ : state) {
        GXCopyDisp(xfb.data(), asTheGame ? 1 : 0);
        benchmark::DoNotOptimize(xfb.data());
    }
}

void BM_DisplayCopyAsTheGame(benchmark::State& state) { copyFrame(state, true); }
void BM_DisplayCopyUnfiltered(benchmark::State& state) { copyFrame(state, false); }
BENCHMARK(BM_DisplayCopyAsTheGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayCopyUnfiltered)->Unit(benchmark::kMillisecond);

}  // namespace
