#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "GameStart.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/content/WaterMesh.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
#include "platform/gx/RasterThreads.h"

#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

using bent::Vec3f;

constexpr float kFrameSeconds = 2.0f * 1001.0f / 60000.0f;

// A camera that stays where it is put, looking at a point.
class Watcher : public mud::Camera {
public:
    Watcher(const Vec3f& eye, const Vec3f& at, mud::Cell* cell) {
        warp(eye, mud::coords::orient(at - eye, 0.0f), cell);
    }
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override { keepFinitePose(); }
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
};

// The wing of the sample level, seen from beside its pool; the pool's water
// platform, or null with the benchmark skipped.
game::WaterMesh* atThePool(benchmark::State& state, Watcher** watcher) {
    if (!benchgame::startGame(state)) return nullptr;
    game::postLevelSwitch("loc/levels/rooms", "wing");
    game::gameUpdate(1);
    game::GameLevel* level = game::BaseLevel::activeLevel != nullptr
                                 ? game::BaseLevel::activeLevel->isGameLevel()
                                 : nullptr;
    mud::Node* node = level != nullptr ? mud::g_sim->levelGraph->getNodeByName("water") : nullptr;
    mud::PlatformNode* p = node != nullptr ? node->isPlatformNode() : nullptr;
    auto* pool = p != nullptr ? static_cast<game::WaterMesh*>(p->getPlatform()) : nullptr;
    game::Critter* child = level != nullptr ? level->getSquad()->getActivePlayer() : nullptr;
    if (pool == nullptr || child == nullptr || pool->vertexCount() == 0) {
        state.SkipWithError("the wing's pool is not there");
        return nullptr;
    }
    const Vec3f eye(30.0f, 25.0f, 1.2f), at(34.0f, 29.75f, 0.4f);
    mud::Cell* from = child->getThingCell();
    *watcher =
        new Watcher(eye, at, from != nullptr ? from->getNextCell(child->getPos(), eye) : nullptr);
    (*watcher)->activate();
    return pool;
}

void drawnFrame() {
    game::gameUpdate(1);
    game::gameRenderFrame(kFrameSeconds);
}

// A whole frame of the wing with the pool in view, its waves moving.
void BM_PoolFrame(benchmark::State& state) {
    Watcher* watcher = nullptr;
    game::WaterMesh* pool = atThePool(state, &watcher);
    if (pool == nullptr) return;
    gx::setRasterThreads(1);
    for (int i = 0; i < 30; ++i) drawnFrame();
    if (!pool->wantsAnimation()) state.SkipWithError("the pool does not move");
    for (auto _ : state) drawnFrame();
    delete watcher;
}
BENCHMARK(BM_PoolFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the water neither moved nor drawn: what the surface
// costs is the difference.
void BM_PoolFrameWithoutWater(benchmark::State& state) {
    Watcher* watcher = nullptr;
    game::WaterMesh* pool = atThePool(state, &watcher);
    if (pool == nullptr) return;
    gx::setRasterThreads(1);
    bent::DebugOptionShared* water = bent::DebugOption::findShared("enable water");
    // Out of its cells, the surface is not listed for drawing.
    mud::Cell* cells[mud::RenderMeshInstance::kMaxCells];
    const int n = pool->meshCount > 0 ? pool->meshInstances[0].cellCount : 0;
    for (int i = 0; i < n; ++i) cells[i] = pool->meshInstances[0].cells[i];
    for (int i = 0; i < pool->meshCount; ++i) pool->meshInstances[i].setCells(nullptr, 0);
    if (water != nullptr) water->set(0);
    for (int i = 0; i < 30; ++i) drawnFrame();
    if (pool->wantsAnimation()) state.SkipWithError("the pool is still drawn");
    for (auto _ : state) drawnFrame();
    if (water != nullptr) water->set(1);
    for (int i = 0; i < pool->meshCount; ++i) pool->meshInstances[i].setCells(cells, n);
    delete watcher;
}
BENCHMARK(BM_PoolFrameWithoutWater)->Unit(benchmark::kMicrosecond);

// The surface's own work of one frame: the waves over each distinct vertex,
// then every vertex of the arrays written.
void BM_PoolWaves(benchmark::State& state) {
    Watcher* watcher = nullptr;
    game::WaterMesh* pool = atThePool(state, &watcher);
    if (pool == nullptr) return;
    for (auto _ : state) pool->animate(kFrameSeconds);
    state.counters["vertices"] = pool->vertexCount();
    state.counters["moved"] = static_cast<double>(pool->points.size());
    delete watcher;
}
// The same frame with the surface drawn but still ("enable water" 0): the
// waves' share is the difference to the moving one.
void BM_PoolFrameStill(benchmark::State& state) {
    bent::DebugOptionShared* water = bent::DebugOption::findShared("enable water");
    if (water == nullptr) {
        state.SkipWithError("no water switch");
        return;
    }
    water->set(0);
    BM_PoolFrame(state);
    water->set(1);
}
BENCHMARK(BM_PoolFrameStill)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PoolWaves)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
