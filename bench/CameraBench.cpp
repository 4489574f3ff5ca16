// The player camera's update with its collision against the sample rooms,
// against a peer that issues the same collision queries alone: for every
// tick of the camera's run the peer replays the wall-avoidance box and the
// line-of-sight casts the position solver makes there (the three candidate
// checks too where the line is blocked).
#ifdef TANDREL_BENCH_GAME

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SavedWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/LevelResource.h"
#include "gltf/LevelImporter.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/TandrelCamStack.h"
#include "reswrite/CollisionWriter.h"

namespace {

// Comes to about 0.0334 seconds, so the reciprocal given to the scheduler and to beginUpdate is
// 29.97 ticks per second.
constexpr float kTick = 2.0f / 59.94f;

// A thing walking a figure through the rooms, round the doorways' corners.
class Walker : public mud::Thing {
public:
    bent::Vec3f getPos() const override { return cellPosition; }
    bent::Quat4f getOrient() const override { return orient; }
    // The pose depends on the tick number alone, so a run can be replayed exactly. x swings
    // between -3.5 and 3.5 and y between 3 and 27 at a slower rate, while z stays 1. Tick 100
    // gives t = 3 and a position of about (0.49, 25.75, 1).
    void at(int tick) {
        const float t = tick * 0.03f;
        const bent::Vec3f p(3.5f * std::sin(t), 15.0f + 12.0f * std::sin(t * 0.37f), 1.0f);
        orient = mud::coords::orient(-t, 0.0f, 0.0f);
        moveCellPosition(p);
    }
    bent::Quat4f orient;
};

// The world both camera benchmarks run in. The saved state is the first member, so it is built
// before the constructor body replaces the current simulation, and it is destroyed last, after the
// simulation, tree and camera stack declared below it.
struct Rooms {
    Rooms() {
        // Static, so the buffer handed to the thread's stack allocator is made once and stays in
        // place when a Rooms ends and the next benchmark builds another.
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        scheduler.secondsPerTick = kTick;
        scheduler.ticksPerSecond = 1.0f / kTick;
        sim.gameScheduler = &scheduler;
        sim.menuScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        sim.cameraStack = &stack;
        mud::g_sim = &sim;
        mud::beginUpdate(kTick, 1.0f / kTick);
        gltf::GltfScene scene;
        std::string error;
        scene.load(std::string(TANDREL_CONTENT_DIR) + "/rooms_english.res/rooms.level", &error);
        gltf::ImportedLevel level;
        gltf::importLevel(scene, &level, &error);
        levelBytes = reswrite::makeLevel(level.desc).bytes;
        collision =
            reswrite::makeCollisionSection(
                reswrite::splitIntoMeshes(level.collisionTriangles, gltf::kLevelCollisionClass))
                .bytes;
        // The resource is viewed in place through a pointer, so the bytes are copied into 32-bit
        // words to give them word alignment. Dividing by 4 and adding 1 leaves room for a partial
        // last word: 10 bytes take 3 words, and 8 bytes also take 3, the last one spare and zero.
        levelAligned.resize(levelBytes.size() / 4 + 1);
        std::memcpy(levelAligned.data(), levelBytes.data(), levelBytes.size());
        collisionAligned.resize(collision.size() / 4 + 1);
        std::memcpy(collisionAligned.data(), collision.data(), collision.size());
        renderer.cellPortalGraph = &graph;
        graph.initializeGraph(twig::LevelResource::at(levelAligned.data()), 16);
        sim.renderer = &renderer;
        mud::mapCreate(twig::CollisionSectionResource::at(collisionAligned.data()));
        walker.reset(new Walker);
        // The warp names the starting cell outright. The call to at(0) then moves the walker on to
        // (0, 15, 1) by position alone, so the warp has to come first.
        walker->warpCellPosition(bent::Vec3f(0, 3, 1), sim.getCell(0));
        walker->at(0);
        camera.reset(new game::PlayerCamera);
        camera->setFocus(walker.get());
        camera->activate();
    }
    ~Rooms() {
        // The camera holds the walker as its focus, so it goes before the walker does. The purge
        // follows both, while the simulation and tree are still alive, and endUpdate closes the
        // update begun in the constructor.
        camera.reset();
        walker.reset();
        cleaner.purge();
        renderer.cellPortalGraph = nullptr;
        mud::endUpdate();
    }

    benchworld::SavedWorld saved;
    bent::Scheduler scheduler;
    mud::Sim sim;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    game::TandrelCamStack stack;
    mud::CellPortalGraph graph;
    mud::Renderer renderer;
    std::vector<uint8_t> levelBytes, collision;
    std::vector<uint32_t> levelAligned, collisionAligned;
    std::unique_ptr<Walker> walker;
    std::unique_ptr<game::PlayerCamera> camera;
};

constexpr int kTicks = 512;

void BM_PlayerCameraUpdate(benchmark::State& state) {
    Rooms rooms;
    int tick = 0;
    for (auto _ : state) {
        // The increment comes before the remainder, so the ticks run 1 to 511, then 0, and round
        // again. At the wrap the walker jumps from about (1.29, 8.11) to (0, 15), and the camera
        // has to follow that jump too.
        rooms.walker->at(++tick % kTicks);
        rooms.camera->update(kTick);
        benchmark::DoNotOptimize(rooms.camera->position);
    }
}
BENCHMARK(BM_PlayerCameraUpdate);

// The queries of each tick of the same run, recorded first.
void BM_PlayerCameraQueriesAlone(benchmark::State& state) {
    Rooms rooms;
    struct Tick {
        bent::Vec3f target, desired;
    };
    std::vector<Tick> ticks;
    // The camera runs here, outside the timed loop, so that only the queries are measured. Each
    // entry pairs the walker's position with the position the camera wanted on that same tick.
    for (int i = 1; i <= kTicks; ++i) {
        rooms.walker->at(i);
        rooms.camera->update(kTick);
        ticks.push_back({rooms.walker->getPos(), rooms.camera->desiredPosition});
    }
    const unsigned mask = game::PlayerCamera::kCollisionMask;
    const game::PlayerCamera* self = rooms.camera.get();
    size_t i = 0;
    for (auto _ : state) {
        const Tick& t = ticks[i++ % ticks.size()];
        mud::SimCollisionResult box;
        const bent::Vec3f half(0.5f, 0.5f, 0.1f);
        rooms.tree.collideBox(self, bent::BoundingBox(t.desired - half, t.desired + half), mask,
                              &box);
        mud::SimCollisionResult seg;
        // A clear line costs this one cast. A blocked one tries points 0.5, 1 and 4 above the
        // desired position and stops at the first that is clear from the target, clear from the
        // desired position and clear back down to it. The worst case is therefore ten casts: this
        // one and three for each candidate.
        if (rooms.tree.collideSegment(self, t.target, t.desired, mask, &seg)) {
            for (float z : {0.5f, 1.0f, 4.0f}) {
                const bent::Vec3f c = t.desired + bent::Vec3f(0, 0, z);
                mud::SimCollisionResult r;
                if (rooms.tree.collideSegment(self, t.target, c, mask, &r)) continue;
                if (rooms.tree.collideSegment(self, t.desired, c, mask, &r)) continue;
                if (!rooms.tree.collideSegment(self, c, t.desired, mask, &r)) break;
            }
        }
        benchmark::DoNotOptimize(seg.time);
    }
}
BENCHMARK(BM_PlayerCameraQueriesAlone);

}  // namespace

#endif
