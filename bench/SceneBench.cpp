// A level of 8 x 8 rooms joined by doorways, 2,000 drawables, and a camera
// walking through it: the cell-portal traversal with list building beside
// listing every drawable in the view frustum without portals, and the
// whole frame drawn both ways.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/render/Renderer.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/LevelResource.h"
#include "reswrite/LevelWriter.h"
#include "reswrite/MeshWriter.h"

namespace {

using bent::Vec3f;

constexpr int kRooms = 8;
constexpr float kRoom = 20.0f;
constexpr int kDrawables = 2000;
// One lap of the camera's circle takes 240 frames, 1.5 degrees each; the benchmarks wrap their
// frame counter with it.
constexpr int kPathFrames = 240;

// A 1 x 1 x 1 box drawn as its two upright faces across x and y.
class Crate : public mud::Renderable {
public:
    // The mesh is built in world coordinates, like the box, so drawing needs no matrix per crate.
    explicit Crate(const Vec3f& at) : box(at, at + Vec3f(1, 1, 1)) {
        std::vector<reswrite::MeshVertex> vs;
        const float x0 = at.x, y0 = at.y, z0 = at.z;
        // The first four corners are the face at y0 and the last four the face at x0; the index
        // list below cuts each into two triangles.
        const float c[8][3] = {{x0, y0, z0},         {x0 + 1, y0, z0}, {x0 + 1, y0, z0 + 1},
                               {x0, y0, z0 + 1},     {x0, y0, z0},     {x0, y0 + 1, z0},
                               {x0, y0 + 1, z0 + 1}, {x0, y0, z0 + 1}};
        for (const auto& p : c)
            vs.push_back({{p[0], p[1], p[2]}, {0, 0, 1}, {180, 120, 60, 255}, {0, 0}, {0, 0}});
        mesh = reswrite::makeVertexMesh(vs, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, 4).bytes;
    }
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    void renderSelf(int) override {
        // The bytes are used in place as a primitive, so the vector has to stay alive and
        // unresized for as long as the crate may be drawn.
        rancid::RenderParams p = {rancid::RenderParams::IMMEDIATE,
                                  reinterpret_cast<const twig::MeshPrimitive*>(mesh.data())};
        rancid::renderPrimitive(p);
    }
    bent::BoundingBox box;
    std::vector<uint8_t> mesh;
};

// Cells are numbered row by row, so room (3, 2) is cell 19. The grid pushes its rooms in this same
// order, and crate placement undoes it with % and /, so all three must agree.
int cellAt(int i, int j) { return j * kRooms + i; }

reswrite::LevelDesc grid() {
    reswrite::LevelDesc d;
    for (int j = 0; j < kRooms; ++j)
        for (int i = 0; i < kRooms; ++i) d.cells.push_back({"room"});
    // A doorway 4 wide and 4 high in the middle of every inner wall.
    for (int j = 0; j < kRooms; ++j)
        for (int i = 0; i < kRooms; ++i) {
            // The wall towards higher x, the wall towards higher y, and the room's centre. Room
            // (0, 0) has its walls at 20 and its centre at 10, so its doorways run from 8 to 12.
            float x = (i + 1) * kRoom, y = (j + 1) * kRoom;
            float cx = i * kRoom + kRoom / 2, cy = j * kRoom + kRoom / 2;
            // A room describes just the doorways on its two higher sides. Each inner wall is thus
            // described once, and the outer walls stay closed: 2 * 8 * 7 = 112 portals.
            if (i + 1 < kRooms) {
                reswrite::LevelPortalDesc p;
                // The front is the neighbour at higher x. The corners are ordered so that, by the
                // right-hand rule, the normal points along +x into that front room.
                p.front = uint16_t(cellAt(i + 1, j)), p.back = uint16_t(cellAt(i, j));
                p.vertices = {Vec3f(x, cy - 2, 0), Vec3f(x, cy + 2, 0), Vec3f(x, cy + 2, 4),
                              Vec3f(x, cy - 2, 4)};
                d.portals.push_back(p);
            }
            if (j + 1 < kRooms) {
                reswrite::LevelPortalDesc p;
                p.front = uint16_t(cellAt(i, j + 1)), p.back = uint16_t(cellAt(i, j));
                // The corners go up before they go across, unlike the other wall, which keeps the
                // normal pointing along +y into the front room.
                p.vertices = {Vec3f(cx - 2, y, 0), Vec3f(cx - 2, y, 4), Vec3f(cx + 2, y, 4),
                              Vec3f(cx + 2, y, 0)};
                d.portals.push_back(p);
            }
        }
    return d;
}

// The display, level, renderer and crates that the four benchmarks share. The constructor opens
// one rancid scene, and it stays open through all of them until the destructor ends it.
struct Scene {
    Scene() {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        options.set(rancid::DisplayOptions::DISPLAY_NTSC);
        rancid::initializeRancid(options, 1.0f);
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        // The 1.2 by 0.9 window has the 4:3 shape of the 640 x 480 viewport. The depth of 400 is
        // more than the 226 diagonal of the 160 x 160 level.
        rancid::setPerspProjectionAndFrustum(-0.6f, 0.6f, -0.45f, 0.45f, 0.5f, 400.0f);
        level = reswrite::makeLevel(grid()).bytes;
        twig::LevelResource::validate(level.data(), level.size());
        renderer.initializeRenderer(twig::LevelResource::at(level.data()), kDrawables + 64);
        bent::RandomStream random;
        // A fixed seed index puts the crates in the same places in every run, so that timings can
        // be compared.
        random.initSeedIndex(7);
        for (int k = 0; k < kDrawables; ++k) {
            // Crates are dealt out to the rooms in turn: 2,000 over 64 rooms gives 32 to each of
            // the first 16 and 31 to the rest.
            int c = k % (kRooms * kRooms);
            // The corner lies 1 to 17.99 into a 20 wide room and the crate is 1 wide, so it ends
            // at 18.99 at most. No crate touches a wall, and registering it with a single cell is
            // enough.
            float x = (c % kRooms) * kRoom + 1 + (random.uniform32u() % 1700) * 0.01f;
            float y = (c / kRooms) * kRoom + 1 + (random.uniform32u() % 1700) * 0.01f;
            crates.emplace_back(new Crate(Vec3f(x, y, 0)));
            renderer.cellPortalGraph->registerRenderable(crates.back().get(),
                                                         twig::CellID{uint16_t(c)});
        }
        // Static, so the shader object outlives this constructor. Crates set no shader of their
        // own and are drawn with this one: vertex colour alone, without textures, and with both
        // sides of a face visible.
        static rancid::PixelShader ps;
        ps.stageCount = 1;
        ps.textureCount = 0;
        ps.stages[0].colorArg1 = ps.stages[0].alphaArg1 = rancid::ARG_DIFFUSE;
        ps.stages[0].colorOp = ps.stages[0].alphaOp = rancid::OP_SELECT_ARG1;
        ps.alphaFunc = 0;
        ps.flags |= rancid::PixelShader::FLAG_NO_CULL;
        ps.setShader(false);
    }
    // Teardown runs in the reverse order of the constructor: the crates go while the renderer they
    // were registered with is still initialised, and rancid is shut down last.
    ~Scene() {
        crates.clear();
        renderer.uninitializeRenderer();
        rancid::endScene(false);
        rancid::uninitializeRancid();
    }
    // Frame f of a walk round the grid, looking along the way and a little
    // to the side; returns the camera's cell.
    mud::Cell* place(int f) {
        float a = 6.2831853f * f / kPathFrames;
        // A circle of radius 55 round the middle of the level keeps x and y between 25 and 135,
        // inside the grid, at a height below the tops of the doorways.
        Vec3f eye(80 + 55 * std::cos(a), 80 + 55 * std::sin(a), 2);
        // The direction of travel is a quarter turn ahead of the angle; the sine swings the view
        // up to 0.4 radians to either side, three times a lap.
        float heading = a + 1.5707963f + 0.4f * std::sin(3 * a);
        // The quaternion joins a quarter turn about x, which points a camera looking down -z along
        // +y with z up, to a turn of 2h about z. A heading of a quarter turn is already +y, hence
        // the subtraction.
        float h = (heading - 1.5707963f) * 0.5f, s = 0.70710678f;
        rancid::setViewMatrixFromCamera(
            bent::Quat4f(s * std::cos(h), s * std::sin(h), s * std::sin(h), s * std::cos(h)), eye);
        // The eye is never negative, so the cast rounds down. Frame 0 stands at (135, 80), which
        // is column 6, row 4 and cell 38.
        int i = int(eye.x / kRoom), j = int(eye.y / kRoom);
        return renderer.cellPortalGraph->getCell(cellAt(i, j));
    }
    // Every drawable in the view frustum, as a renderer without portals
    // lists them.
    void listAll() {
        // Clearing keeps the capacity, so once the list has grown to its largest it no longer
        // allocates. Call place() first, since the frustum and the eye are read from the view it
        // sets.
        all.clear();
        const bent::ClipFrustum& f = rancid::getWorldFrustum();
        const Vec3f eye = rancid_internals::g_cameraMatrix.getTranslation();
        for (const auto& c : crates)
            if (f.overlaps(c->box))
                all.push_back({c.get(), -1, bent::distance(eye, c->box.min), 0.0f});
    }

    rancid::DisplayOptions options;
    std::vector<uint8_t> level;
    mud::Renderer renderer;
    std::vector<std::unique_ptr<Crate>> crates;
    mud::RenderList all;
};

// Built on the first call, which each benchmark makes before its timed loop, so setup isn't
// measured.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_SceneVisibilityPortals(benchmark::State& state) {
    Scene& s = scene();
    int f = 0;
    double listed = 0;
    for (auto _ : state) {
        mud::Cell* cell = s.place(f++ % kPathFrames);
        s.renderer.setupFrame(cell);
        // Summed to give the mean number of opaque entries per frame, which shows how much each
        // method lets through beside how long it takes.
        listed += s.renderer.frameLists.lists[mud::LIST_OPAQUE].size();
        benchmark::DoNotOptimize(s.renderer.frameLists.lists[0].data());
    }
    state.counters["listed"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SceneVisibilityPortals);

void BM_SceneVisibilityFrustumOnly(benchmark::State& state) {
    Scene& s = scene();
    int f = 0;
    double listed = 0;
    for (auto _ : state) {
        s.place(f++ % kPathFrames);
        s.listAll();
        listed += s.all.size();
        benchmark::DoNotOptimize(s.all.data());
    }
    state.counters["listed"] = benchmark::Counter(listed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SceneVisibilityFrustumOnly);

void BM_SceneFramePortals(benchmark::State& state) {
    Scene& s = scene();
    int f = 0;
    for (auto _ : state) {
        mud::Cell* cell = s.place(f++ % kPathFrames);
        rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        s.renderer.setupFrame(cell);
        mud::Renderer::doRenderPass(mud::RENDER_PASS_OPAQUE,
                                    s.renderer.frameLists.lists[mud::LIST_OPAQUE]);
        // Waits until the drawing has finished, so that its cost falls inside the iteration that
        // issued it.
        GXDrawDone();
    }
}
BENCHMARK(BM_SceneFramePortals)->Unit(benchmark::kMillisecond);

void BM_SceneFrameFrustumOnly(benchmark::State& state) {
    Scene& s = scene();
    int f = 0;
    for (auto _ : state) {
        s.place(f++ % kPathFrames);
        rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        s.listAll();
        // The same pass as in the portal version, so the two frames differ in how the list was
        // made and in what it holds.
        mud::Renderer::doRenderPass(mud::RENDER_PASS_OPAQUE, s.all);
        GXDrawDone();
    }
}
BENCHMARK(BM_SceneFrameFrustumOnly)->Unit(benchmark::kMillisecond);

}  // namespace
