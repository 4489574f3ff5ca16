#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/geometry/VertexFormats.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "elem/resdata/RenderMeshResource.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXGeometry.h"
#include "reswrite/MeshWriter.h"

// 1,000 display-list meshes of 200 triangles, each with its own material
// and world matrix: the set-up alone (shader, matrices, arrays and formats;
// no GXCallDisplayList) against the whole draw with rasterising.
namespace {

constexpr int kMeshes = 1000;

// The back end started with a frame begun and a pixel projection.
struct Frame {
    Frame() {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        options.set(rancid::DisplayOptions::DISPLAY_NTSC);
        rancid::initializeRancid(options, 1.0f);
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        rancid::setOrthoProjectionAndFrustum(0, 640, 0, 480, 0.5f, 100.0f);
        rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
    }
    ~Frame() {
        rancid::endScene(false);
        rancid::uninitializeRancid();
    }
    rancid::DisplayOptions options;
};

struct Bytes {
    explicit Bytes(const std::vector<uint8_t>& b) {
        mem = static_cast<uint8_t*>(
            bent::bent_aligned_malloc(64, static_cast<unsigned>(b.size()), -2, __FILE__, __LINE__));
        std::memcpy(mem, b.data(), b.size());
    }
    ~Bytes() { bent::bent_aligned_free(mem); }
    uint8_t* data() const { return mem; }
    uint8_t* mem;
};

reswrite::MeshVertex vtx(float x, float y) {
    reswrite::MeshVertex v = {{x, y, -1}, {0, 0, 1}, {200, 80, 40, 255}, {0, 0}, {0, 0}};
    return v;
}

struct Scene {
    Scene() {
        std::vector<reswrite::MeshVertex> vs;
        std::vector<uint16_t> idx;
        for (int i = 0; i < 101; ++i) {
            vs.push_back(vtx(float(i % 2) * 4.0f, float(i / 2) * 0.5f));
        }
        reswrite::DisplayListMeshDesc d;
        d.primType = 5;  // a strip of 202 vertices: 200 triangles
        idx.resize(202);
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint16_t>(i % 101);
        mesh = new Bytes(reswrite::makeRenderMesh(vs, idx, d).bytes);
        shaders.resize(kMeshes);
        for (int i = 0; i < kMeshes; ++i) {
            rancid::PixelShader& ps = shaders[i];
            ps.alphaFunc = 0;
            ps.flags = 0x04020021u | rancid::PixelShader::FLAG_NO_CULL;
            ps.stageCount = 1;
            rancid::PixelShaderStage& s = ps.stages[0];
            s.colorArg1 = s.alphaArg1 = rancid::ARG_DIFFUSE;
            s.colorOp = s.alphaOp = rancid::OP_MODULATE;
            s.colorArg2 = s.alphaArg2 = rancid::ARG_FACTOR;
            ps.stages[0].factorEnabled = 1.0f;
            ps.stages[0].factor = bent::Color4f(float(i % 7) / 8.0f, 0.5f, 0.25f, 1.0f);
            bent::Mat4f w = bent::Mat4f::identity;
            w.setRow(3, bent::Vec3f(float(i % 32) * 20.0f, float(i / 32) * 15.0f, 0.0f));
            worlds.push_back(w);
        }
    }
    ~Scene() { delete mesh; }
    const twig::MeshPrimitive* primitive() const {
        return reinterpret_cast<const twig::RenderMeshResource*>(mesh->data())->getPrimitive();
    }
    Bytes* mesh;
    std::vector<rancid::PixelShader> shaders;
    std::vector<bent::Mat4f> worlds;
};

void BM_PrimitiveSetUpOnly(benchmark::State& state) {
    Frame frame;
    Scene scene;
    const twig::MeshPrimitive* p = scene.primitive();
    for (auto _ : state) {
        for (int i = 0; i < kMeshes; ++i) {
            rancid::setWorldMatrix(scene.worlds[i]);
            scene.shaders[i].setShader(false);
            rancid::setVertexOffsetScale(bent::Vec4f(0, 0, 0, 1));
            rancid_internals::updateAnythingThatUsesLocalVertexOffset();
            const void* list = p->getDisplayList();
            uint32_t bytes = p->getDisplayListSize();
            rancid_internals::setupVertexFormatDisplayList(
                static_cast<const twig::GameCubeDisplayList*>(p->getVertices()), &list, &bytes);
            benchmark::DoNotOptimize(list);
        }
    }
    state.counters["per_draw_us"] =
        benchmark::Counter(state.iterations() * double(kMeshes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrimitiveSetUpOnly)->Unit(benchmark::kMillisecond);

void BM_PrimitiveDrawWithRaster(benchmark::State& state) {
    Frame frame;
    Scene scene;
    rancid::RenderParams params = {rancid::RenderParams::DISPLAY_LIST, scene.primitive()};
    for (auto _ : state) {
        for (int i = 0; i < kMeshes; ++i) {
            rancid::setWorldMatrix(scene.worlds[i]);
            scene.shaders[i].setShader(false);
            rancid::renderPrimitive(params);
        }
        GXDrawDone();
    }
    state.counters["per_draw_us"] =
        benchmark::Counter(state.iterations() * double(kMeshes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrimitiveDrawWithRaster)->Unit(benchmark::kMillisecond);

// A frame of the debug overlay's batch as the game pays for it: 5,000
// screen quads (10,000 triangles) through rancid's immediate drawing, which
// batches them and hands each vertex's bytes to the vertex path. The
// triangles go to a sink that only counts them, so this is the vertex side.
int s_overlayTris = 0;
float s_overlaySum = 0.0f;

void overlaySink(const gx::RasterVertex& a, const gx::RasterVertex&, const gx::RasterVertex&, int,
                 int) {
    ++s_overlayTris;
    s_overlaySum += a.x;
}

void BM_ImmediateOverlayBatch(benchmark::State& state) {
    Frame frame;
    rancid::drawing::setupShader(bent::Color4f(1, 1, 1, 1), nullptr, 0.0f, 0);
    gx::setTriangleSink(overlaySink);
    s_overlayTris = 0;
    for (auto _ : state) {
        for (int q = 0; q < 5000; ++q) {
            float x = float(q % 100) * 6.0f, y = float(q / 100) * 9.0f;
            rancid::drawing::drawQuad(x, y, 5.0f, 8.0f);
        }
        rancid::drawing::flush();
    }
    state.counters["tris/frame"] = double(s_overlayTris) / double(state.iterations());
    gx::setTriangleSink(nullptr);
    benchmark::DoNotOptimize(s_overlaySum);
}
BENCHMARK(BM_ImmediateOverlayBatch)->Unit(benchmark::kMillisecond);

}  // namespace
