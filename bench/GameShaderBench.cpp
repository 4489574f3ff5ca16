/*
 * Measures what reusing a material's state saves when many meshes share few materials. drawLevel
 * opens a rancid scene, switches the reuse option, builds a level in memory and draws all its
 * meshes once an iteration. The two benchmarks differ only in the option's value. The scene is
 * made before the level and closed after the level is gone.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/render/Renderer.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/resdata/RenderMeshData.h"
#include "reswrite/GameShaderWriter.h"
#include "reswrite/MeshWriter.h"
#include "reswrite/RenderMeshWriter.h"
#include "reswrite/SurfaceWriter.h"

// 1,000 level meshes (one small triangle each) sharing 10 materials, listed
// and drawn in handle order as the opaque pass draws them: with the shared
// material's state reused for the meshes that follow one of the same
// handle, against a full material set-up for every mesh.
namespace {

constexpr int kMeshes = 1000;
constexpr int kMaterials = 10;

// Holds rancid up with one scene open for its whole life, so the iterations all draw into the same
// scene and its start and end are not timed.
struct Frame {
    Frame() {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        options.set(rancid::DisplayOptions::DISPLAY_NTSC);
        rancid::initializeRancid(options, 1.0f);
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        // One unit is one pixel, and the triangles at depth 1 lie between the near and far planes.
        rancid::setOrthoProjectionAndFrustum(0, 640, 0, 480, 0.5f, 100.0f);
        rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
    }
    ~Frame() {
        rancid::endScene(false);
        rancid::uninitializeRancid();
    }
    rancid::DisplayOptions options;
};

// Puts the level together in a growing blob, so places in it are kept as offsets; addresses are
// formed only after the finished bytes have been copied to mem.
struct Level {
    Level() {
        reswrite::Blob b;
        std::vector<size_t> materials;
        for (int m = 0; m < kMaterials; ++m) {
            reswrite::GameShaderDesc d;
            d.textureCount = 1;
            d.flags = 0x30;
            size_t at = reswrite::putAligned(b, reswrite::makeGameShader(d), 32);
            reswrite::Picture p;
            p.width = p.height = 4;
            // Sixteen equal texels for the 4 x 4 picture, in a colour of the material's own:
            // 0xFF204080 for the first, 0xFF2050A0 for the second.
            p.rgba.assign(16, 0xFF204080u + static_cast<uint32_t>(m) * 0x1020u);
            size_t s = reswrite::putAligned(b, reswrite::makeSurface({p}, {}), 32);
            // The texture link can be filled in only now, since the surface's offset is known once
            // it has been placed behind the shader.
            b.selfRel(at + reswrite::gameShaderTextureField(0), s);
            materials.push_back(at);
        }
        std::vector<size_t> records;
        for (int i = 0; i < kMeshes; ++i) {
            // Forty meshes a row, 16 pixels apart: mesh 41 starts at (16, 16) and the last, 999,
            // at (624, 384), so all fit the 640 x 480 view.
            float x = static_cast<float>(i % 40) * 16, y = static_cast<float>(i / 40) * 16;
            std::vector<reswrite::MeshVertex> v = {
                {{x, y, -1}, {0, 0, 1}, {255, 255, 255, 255}, {0, 0}, {0, 0}},
                {{x + 3, y, -1}, {0, 0, 1}, {255, 255, 255, 255}, {1, 0}, {1, 0}},
                {{x, y + 3, -1}, {0, 0, 1}, {255, 255, 255, 255}, {0, 1}, {0, 1}}};
            reswrite::Blob mesh =
                reswrite::makeRenderMesh(v, {0, 1, 2}, reswrite::DisplayListMeshDesc());
            // Materials go round in turn, 100 meshes to each, so neighbours in creation order
            // never share one; the sort in frame brings them together.
            size_t at = reswrite::putRenderMesh(b, mesh, materials[i % kMaterials]);
            reswrite::RenderMeshRecordDesc r;
            r.boxMax[0] = r.boxMax[1] = r.boxMax[2] = 1.0f;
            r.lods.push_back({at, 1000.0f});
            records.push_back(reswrite::putRenderMeshRecord(b, r));
        }
        // An alignment of 64 keeps the 32-byte alignment that shaders and surfaces were given
        // inside the blob.
        mem = static_cast<uint8_t*>(
            bent::bent_aligned_malloc(64, static_cast<unsigned>(b.size()), -2, __FILE__, __LINE__));
        std::memcpy(mem, b.bytes.data(), b.size());
        for (size_t r : records) {
            auto* m = new mud::RenderMeshInstance();
            m->init(*twig::RenderMeshData::at(mem + r), &renderer, false);
            instances.emplace_back(m);
        }
    }
    ~Level() {
        // Cleared by hand because members are destroyed only after this body, when the memory the
        // instances were set up from would already be freed.
        instances.clear();
        bent::bent_aligned_free(mem);
    }

    // One opaque pass: set-up of what is out of date, then drawing in
    // handle order.
    void frame() {
        ++mud::g_currentFrame;
        for (auto& m : instances) {
            mud::RenderableInfo info = {m.get(), m->getShaderHandle(), 1.0f, 1.0f};
            m->setupRender(info);
        }
        // Sorted once, in the first iteration, and kept for the later ones; this relies on the
        // handles staying as they are.
        if (order.empty()) {
            for (auto& m : instances) order.push_back(m.get());
            std::sort(order.begin(), order.end(),
                      [](mud::RenderMeshInstance* a, mud::RenderMeshInstance* b) {
                          // Highest handle first. Only the grouping matters for reuse, and the
                          // comparison must stay strict, as std::sort requires.
                          return a->getShaderHandle() > b->getShaderHandle();
                      });
        }
        // The lowest int stands for no mesh drawn yet, so the first mesh doesn't pass for a
        // repeat.
        int prev = 0x80000000;
        for (mud::RenderMeshInstance* m : order) {
            int h = m->getShaderHandle();
            // Must be set before renderSelf. With a handle for each of the ten materials it is
            // true for 990 of the 1,000 meshes, in both benchmarks.
            mud::g_handleIDMatches = h == prev;
            mud::RenderableInfo info = {m, h, 1.0f, 1.0f};
            m->renderSelf(mud::RENDER_PASS_OPAQUE, info);
            prev = h;
        }
    }

    mud::Renderer renderer;
    uint8_t* mem;
    std::vector<std::unique_ptr<mud::RenderMeshInstance>> instances;
    // Borrowed pointers in drawing order; instances owns the meshes.
    std::vector<mud::RenderMeshInstance*> order;
};

void drawLevel(benchmark::State& state, int reuse) {
    Frame f;
    bent::DebugOptionShared* option = bent::DebugOption::findShared("renderer/reuse shaders");
    // The option is shared by the whole process, so its old value is put back for the benchmarks
    // that follow.
    int was = option->value;
    option->set(reuse);
    Level level;
    for (auto _ : state) {
        level.frame();
        benchmark::ClobberMemory();
    }
    option->set(was);
    state.SetItemsProcessed(state.iterations() * kMeshes);
}

void BM_SharedMaterialsReused(benchmark::State& state) { drawLevel(state, 1); }
void BM_SharedMaterialsSetUpEachMesh(benchmark::State& state) { drawLevel(state, 0); }

BENCHMARK(BM_SharedMaterialsReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedMaterialsSetUpEachMesh)->Unit(benchmark::kMillisecond);

}  // namespace
