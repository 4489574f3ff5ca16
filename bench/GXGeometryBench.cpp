/*
 * Times four ways of feeding one grid of triangles to the GX geometry code. Each benchmark calls
 * setup for the state and the counting sink, builds its vertex data before the timed loop, zeroes
 * the triangle count and submits the whole grid once an iteration. finish then turns the count
 * into triangles a frame and takes the sink out. The call log is cleared inside each loop, so that
 * cost falls on all four alike.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXGeometry.h"
#include "platform/gx/GXInternal.h"
#include "reswrite/DisplayListWriter.h"

// The vertex pipeline on the benchmark frame's load: 10,000 lit, textured
// triangles (a 100 x 50 grid of quads in view, one light, one coordinate),
// as immediate-mode triangles, as a display list of the same triangles, and
// as indexed strips in a display list, where shared vertices are
// transformed once. The triangles go to a sink that only counts them.

namespace {

// Counts of quads; the grid has one more vertex than that each way. Sent directly it is 100 * 50 *
// 6 = 30,000 vertices, which still fits the 16-bit count of GXBegin; indexed it is 101 * 51 =
// 5,151.
constexpr int kCols = 100, kRows = 50;

int s_tris = 0;
// Gives the sink a use for the vertex it is handed; finish passes the sum to DoNotOptimize, so the
// reads can't be dropped.
float s_sum = 0.0f;

void countingSink(const gx::RasterVertex& a, const gx::RasterVertex&, const gx::RasterVertex&, int,
                  int) {
    ++s_tris;
    s_sum += a.x;
}

struct GridVertex {
    float x, y, z, nx, ny, nz, s, t;
    uint8_t rgba[4];
};

// Takes i from 0 to kCols and j from 0 to kRows, both ends included, so u and v run from 0 to 1.
// The normal has unit length (0.36 + 0.64 = 1).
GridVertex gridVertex(int i, int j) {
    float u = static_cast<float>(i) / kCols, v = static_cast<float>(j) / kRows;
    return {-4 + 8 * u, -3 + 6 * v, -5 - u, 0.0f, 0.6f, 0.8f, u, v, {200, 180, 160, 255}};
}

void setup(bool indexed) {
    gx::initGeometryState();
    GXClearVtxDesc();
    // The choice holds for all four attributes: either the stream carries the values themselves,
    // or a 16-bit index for each into the arrays given to GXSetArray.
    GXAttrType t = indexed ? GX_INDEX16 : GX_DIRECT;
    GXSetVtxDesc(GX_VA_POS, t);
    GXSetVtxDesc(GX_VA_NRM, t);
    GXSetVtxDesc(GX_VA_CLR0, t);
    GXSetVtxDesc(GX_VA_TEX0, t);
    Mtx44 p = {{1.8f, 0, 0, 0}, {0, 2.4f, 0, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetNumChans(1);
    // The material colour is taken from the vertex and the ambient from the register set next, so
    // lighting needs the CLR0 attribute in the stream.
    GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanAmbColor(GX_COLOR0A0, {40, 40, 40, 255});
    GXLightObj l;
    GXInitLightPos(&l, 0, 5, 0);
    GXInitLightDir(&l, 0, -1, 0);
    GXInitLightColor(&l, {255, 255, 255, 255});
    GXInitLightSpot(&l, 80.0f, GX_SP_COS);
    GXInitLightDistAttn(&l, 10.0f, 0.5f, GX_DA_GENTLE);
    GXLoadLightObjImm(&l, GX_LIGHT0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    // With culling off the winding can't drop a triangle, so lists and strips can be compared by
    // the same count.
    GXSetCullMode(GX_CULL_NONE);
    gx::setTriangleSink(countingSink);
}

// The order must be that of the vertex descriptor: position, normal, colour, coordinate. One
// vertex takes 12 + 12 + 4 + 8 = 36 bytes, the size BM_GXImmediateVertexBytes steps by.
void putVertex(reswrite::DisplayListWriter& w, const GridVertex& v) {
    w.f32(v.x), w.f32(v.y), w.f32(v.z);
    w.f32(v.nx), w.f32(v.ny), w.f32(v.nz);
    w.rgba8(v.rgba[0], v.rgba[1], v.rgba[2], v.rgba[3]);
    w.f32(v.s), w.f32(v.t);
}

// Calls f with grid corners, six times a quad, so shared corners are repeated. Quad (0, 0) gives
// (0,0), (0,1), (1,0), then (1,0), (0,1), (1,1).
template <class F>
void quads(F&& f) {
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i) {
            // Two clockwise triangles of the quad (i, j).
            const int c[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (const auto& k : c) f(i + k[0], j + k[1]);
        }
}

void finish(benchmark::State& state) {
    state.counters["tris/frame"] = static_cast<double>(s_tris) / state.iterations();
    gx::setTriangleSink(nullptr);
    benchmark::DoNotOptimize(s_sum);
}

void BM_GXImmediateTriangles(benchmark::State& state) {
    setup(false);
    std::vector<GridVertex> verts;
    quads([&](int i, int j) { verts.push_back(gridVertex(i, j)); });
    // The library may run this function several times with different iteration counts, and the
    // static count would carry over.
    s_tris = 0;
    for (auto _ : state) {
        gx::clearCallLog();
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(verts.size()));
        for (const GridVertex& v : verts) {
            GXPosition3f32(v.x, v.y, v.z);
            GXNormal3f32(v.nx, v.ny, v.nz);
            GXColor4u8(v.rgba[0], v.rgba[1], v.rgba[2], v.rgba[3]);
            GXTexCoord2f32(v.s, v.t);
        }
        GXEnd();
    }
    finish(state);
}
BENCHMARK(BM_GXImmediateTriangles)->Unit(benchmark::kMillisecond);

// The same vertices handed over as their big-endian bytes, one call a
// vertex, as rancid's immediate primitives send them.
void BM_GXImmediateVertexBytes(benchmark::State& state) {
    setup(false);
    reswrite::DisplayListWriter w;
    quads([&](int i, int j) { putVertex(w, gridVertex(i, j)); });
    const std::vector<uint8_t>& bytes = w.bytes();
    constexpr uint32_t kVertexBytes = 36;
    const uint32_t count = static_cast<uint32_t>(bytes.size() / kVertexBytes);
    s_tris = 0;
    for (auto _ : state) {
        gx::clearCallLog();
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(count));
        for (uint32_t v = 0; v < count; ++v)
            GXVertexBytes(bytes.data() + kVertexBytes * v, kVertexBytes);
        GXEnd();
    }
    finish(state);
}
BENCHMARK(BM_GXImmediateVertexBytes)->Unit(benchmark::kMillisecond);

void BM_GXDisplayListTriangles(benchmark::State& state) {
    setup(false);
    reswrite::DisplayListWriter w;
    w.begin(GX_TRIANGLES, GX_VTXFMT0, kCols * kRows * 6);
    quads([&](int i, int j) { putVertex(w, gridVertex(i, j)); });
    // GX takes display lists in whole 32-byte blocks, so the list is padded before its size is
    // read.
    w.pad();
    s_tris = 0;
    for (auto _ : state) {
        gx::clearCallLog();
        GXCallDisplayList(w.bytes().data(), static_cast<uint32_t>(w.bytes().size()));
    }
    finish(state);
}
BENCHMARK(BM_GXDisplayListTriangles)->Unit(benchmark::kMillisecond);

void BM_GXDisplayListIndexedStrips(benchmark::State& state) {
    setup(true);
    // Big-endian arrays of the grid's vertices, one row after another.
    std::vector<uint8_t> pos, nrm, clr, tex;
    // Appends the float's bits, highest byte first: 1.0f becomes 3F 80 00 00.
    auto be = [](std::vector<uint8_t>& a, float f) {
        uint32_t u;
        __builtin_memcpy(&u, &f, 4);
        for (int b = 0; b < 4; ++b) a.push_back(static_cast<uint8_t>(u >> (24 - 8 * b)));
    };
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kCols; ++i) {
            GridVertex v = gridVertex(i, j);
            be(pos, v.x), be(pos, v.y), be(pos, v.z);
            be(nrm, v.nx), be(nrm, v.ny), be(nrm, v.nz);
            clr.insert(clr.end(), v.rgba, v.rgba + 4);
            be(tex, v.s), be(tex, v.t);
        }
    // The last argument is the stride in bytes. GX keeps the pointers and reads the arrays as the
    // list is drawn, so the vectors must neither grow nor go away before the loop ends.
    GXSetArray(GX_VA_POS, pos.data(), 12);
    GXSetArray(GX_VA_NRM, nrm.data(), 12);
    GXSetArray(GX_VA_CLR0, clr.data(), 4);
    GXSetArray(GX_VA_TEX0, tex.data(), 8);
    reswrite::DisplayListWriter w;
    for (int j = 0; j < kRows; ++j) {
        // One strip a row: 202 vertices make 200 triangles, and 50 rows make the same 10,000 as
        // the lists.
        w.begin(GX_TRIANGLESTRIP, GX_VTXFMT0, (kCols + 1) * 2);
        for (int i = 0; i <= kCols; ++i)
            for (int r : {j + 1, j}) {
                // Must match the order in which the arrays were filled, 101 vertices a row. For j
                // = 0 and i = 2 the strip takes vertex 103, then vertex 2.
                uint16_t n = static_cast<uint16_t>(r * (kCols + 1) + i);
                // The four arrays run in parallel, so position, normal, colour and coordinate
                // share one index: 8 bytes a vertex in the list instead of 36.
                for (int a = 0; a < 4; ++a) w.u16(n);
            }
    }
    w.pad();
    s_tris = 0;
    for (auto _ : state) {
        gx::clearCallLog();
        GXCallDisplayList(w.bytes().data(), static_cast<uint32_t>(w.bytes().size()));
    }
    finish(state);
}
BENCHMARK(BM_GXDisplayListIndexedStrips)->Unit(benchmark::kMillisecond);

}  // namespace
