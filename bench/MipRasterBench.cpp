// A floor in perspective under a 256x256 map with its mip chain, filled by
// the rasteriser on one thread: sampled trilinear on eight lanes, against
// the same frame on the map's first level alone (bilinear, the peer the
// mips add to) and trilinear on four lanes (the one-lane sampler).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "OwnProcess.h"
#include "platform/gx/GX.h"
#include "platform/gx/Raster.h"
#include "platform/gx/RasterThreads.h"
#include "platform/gx/TextureUnit.h"
#include "platform/os/OS.h"

namespace {

constexpr int kSize = 256, kLevels = 9;

enum Mode { kFirstLevel = 0, kTrilinear = 1, kTrilinearFourLanes = 2 };

// The map in the arena, encoded once per process.
void* mapMemory() {
    static void* mem = nullptr;
    if (mem != nullptr) return mem;
    uint32_t bytes = GXGetTexBufferSize(kSize, kSize, GX_TF_RGBA8, 1, kLevels - 1);
    uint8_t* hi = static_cast<uint8_t*>(OSGetArenaHi());
    uint8_t* at = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(hi) - bytes) &
                                             ~static_cast<uintptr_t>(31));
    OSSetArenaHi(at);
    mem = at;
    std::vector<uint32_t> texels(kSize * kSize);
    for (int k = 0; k < kLevels; ++k) {
        int n = kSize >> k;
        for (int i = 0; i < n * n; ++i)
            texels[i] = (static_cast<uint32_t>(i + k) * 2654435761u) | 0xFF000000u;
        gx::encodeTexels(texels.data(), n, n, GX_TF_RGBA8, at);
        at += GXGetTexBufferSize(static_cast<uint16_t>(n), static_cast<uint16_t>(n), GX_TF_RGBA8, 0,
                                 0);
    }
    return mem;
}

void setUp(Mode mode) {
    GXInit(nullptr, 0);
    GXTexObj tex;
    bool mips = mode != kFirstLevel;
    GXInitTexObj(&tex, mapMemory(), kSize, kSize, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, mips);
    GXInitTexObjLOD(&tex, mips ? GX_LIN_MIP_LIN : GX_LINEAR, GX_LINEAR, 0,
                    mips ? static_cast<float>(kLevels - 1) : 0.0f, 0, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetScissor(0, 0, 640, 528);
}

// A floor point at sideways x and distance d, the map repeating every four
// units: window position, 1/w and the coordinates times it.
gx::RasterVertex floorVertex(float x, float d) {
    gx::RasterVertex v{};
    const float f = 400.0f, eye = 2.0f, horizon = 120.0f;
    v.x = 320.0f + f * x / d;
    v.y = horizon + f * eye / d;
    v.z = 0.5f;
    v.invW = 1.0f / d;
    v.eyeZ = -d;
    for (int c = 0; c < 4; ++c) v.color[0][c] = v.color[1][c] = 255;
    v.tex[0][0] = x / 4.0f * v.invW;
    v.tex[0][1] = d / 4.0f * v.invW;
    v.tex[0][2] = v.invW;
    return v;
}

void drawFloor() {
    const int rows = 24, cols = 16;
    for (int r = 0; r < rows; ++r) {
        float d0 = 1.5f * std::pow(1.2f, static_cast<float>(r));
        float d1 = 1.5f * std::pow(1.2f, static_cast<float>(r + 1));
        for (int c = 0; c < cols; ++c) {
            float x0 = (static_cast<float>(c) / cols - 0.5f) * 2.0f * d1,
                  x1 = (static_cast<float>(c + 1) / cols - 0.5f) * 2.0f * d1;
            gx::RasterVertex a = floorVertex(x0, d0), b = floorVertex(x1, d0),
                             e = floorVertex(x1, d1), g = floorVertex(x0, d1);
            gx::rasterTriangle(a, b, e, 1, 1);
            gx::rasterTriangle(a, e, g, 1, 1);
        }
    }
    gx::rasterFinish();
}

void mipFloor(benchmark::State& state, benchfork::Report& report) {
    const Mode mode = static_cast<Mode>(state.range(0));
    gx::setRasterThreads(1);
    gx::setRasterWideLanes(mode != kTrilinearFourLanes);
    setUp(mode);
    drawFloor();  // decodes the map
    std::vector<double> ms;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        drawFloor();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
}

void BM_RasterMipFloor(benchmark::State& state) { benchfork::inOwnProcess(state, mipFloor); }
BENCHMARK(BM_RasterMipFloor)
    ->Arg(kFirstLevel)
    ->Arg(kTrilinear)
    ->Arg(kTrilinearFourLanes)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
