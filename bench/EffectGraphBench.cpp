/*
 * Times effect graphs and moving platforms inside a private simulation. The graphs share one
 * resource and one driver, and a tick advances the driver and then runs the scheduler for one
 * frame. The bare tick advances the same driver but updates the nodes of the same graphs directly,
 * which gives the comparison its baseline. The platform benchmark uses the same kind of world but
 * sets the scheduler's frame fields by hand instead of running it.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "SavedWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"

// 200 live effect graphs of 20 transforms each, whose drivers move them
// every tick, against a bare loop over the same node updates; and 50
// moving, turning platforms each carrying 10 things.

namespace {

using bent::Mat4f;
using bent::Vec3f;

constexpr int kGraphs = 200;
constexpr int kNodesPerGraph = 20;
constexpr int kPlatforms = 50;
constexpr int kRiders = 10;

// Moves its effect a little every tick.
class MovingDriver : public mud::EffectDriver {
public:
    // The origin depends on the tick alone. It turns by 0.001 radians a tick without wrapping,
    // while x runs from 0 to 99 and starts over: tick 250 gives 0.25 radians and x = 50.
    void getEffectOrigin(Mat4f* m) const override {
        m->loadRotate(Vec3f(0, 0, 1), 0.001f * static_cast<float>(tick));
        m->setTranslation(Vec3f(static_cast<float>(tick % 100), 0, 0));
    }
    void getEffectCells(twig::CellSet*) const override {}
    int tick = 0;
};

// A binary tree of transforms: node i hangs below (i - 1) / 2.
std::vector<uint8_t> effectBytes() {
    reswrite::NodeGraphDesc d;
    for (int i = 0; i < kNodesPerGraph; ++i) {
        reswrite::NodeDesc n;
        n.type = "transform";
        n.name = "t" + std::to_string(i);
        n.values = {1, 1, 0.5f, 0, 0, 0, 0.1f, 1, 1, 1};
        // The root has parent -1, nodes 1 and 2 hang below node 0, and node 19 below node 9. A
        // parent's index is always lower than its child's, so a walk in index order reaches the
        // parent first.
        n.typeData = reswrite::transformData(i == 0 ? -1 : (i - 1) / 2);
        d.nodes.push_back(n);
    }
    return reswrite::makeNodeGraph(d).bytes;
}

// Makes its simulation the current one for as long as it lives. The saved state is the first
// member, so it is taken before that change and destroyed last.
struct World {
    World() {
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        scheduler.secondsPerTick = 1.0f / 29.97f;
        scheduler.ticksPerSecond = 29.97f;
        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        mud::g_sim = &sim;
    }
    ~World() {
        // Marks the graphs that are still live as done before the purge, as no further tick will
        // come to end them.
        for (mud::EffectGraph* g : sim.liveEffectGraphs) g->addFlag(mud::NodeGraph::FLAG_DONE);
        sim.purge();
    }
    void tick() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }

    benchworld::SavedWorld saved;
    bent::Scheduler scheduler;
    mud::Sim sim;
    mud::ThingTree tree;
};

// The world is declared first, so it is built before the handles that start effects in it and
// destroyed after them.
struct Effects {
    Effects() : bytes(effectBytes()) {
        for (int i = 0; i < kGraphs; ++i) {
            handles.emplace_back(new mud::EffectHandle());
            handles.back()->init(twig::NodeGraphResource::at(bytes.data()), nullptr,
                                 twig::CellSet(), 0, &driver, nullptr, &world.scheduler, 9);
            // One handle left empty makes this false for good, and the benchmarks then skip with
            // an error instead of timing fewer graphs.
            ok = ok && !handles.back()->empty();
        }
    }
    void tick() {
        // The driver moves before the frame runs, so the graphs meet a new origin on every tick.
        ++driver.tick;
        world.tick();
    }
    // What the graphs do, without them: the driver's origin, then every
    // node's update in index order.
    void bareTick() {
        ++driver.tick;
        for (auto& h : handles) {
            mud::EffectGraph* g = h->getNodeGraph();
            Mat4f m;
            driver.getEffectOrigin(&m);
            // The origin is written straight into the graph, and each node is then told that its
            // parent's transform changed. That has the whole tree updated, as a moved origin calls
            // for.
            g->origin.worldTransform = m;
            for (int i = 0; i < kNodesPerGraph; ++i)
                g->getNode(i)->updateNode(mud::Node::kChangedParentTransform);
        }
    }

    World world;
    MovingDriver driver;
    std::vector<uint8_t> bytes;
    std::vector<std::unique_ptr<mud::EffectHandle>> handles;
    bool ok = true;
};

void BM_EffectGraphsTick(benchmark::State& state) {
    Effects e;
    if (!e.ok) {
        state.SkipWithError("effects did not build");
        return;
    }
    for (auto _ : state) {
        e.tick();
        benchmark::ClobberMemory();
    }
    // An item is one node update, 200 times 20 or 4,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kGraphs * kNodesPerGraph);
}
BENCHMARK(BM_EffectGraphsTick)->Unit(benchmark::kMicrosecond);

// Both in one loop, tick by tick, so that the machine's load falls on both
// alike; the ratio is the figure that counts.
void BM_EffectGraphsVsBareLoop(benchmark::State& state) {
    Effects e;
    if (!e.ok) {
        state.SkipWithError("effects did not build");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration graphTime{}, bareTime{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        e.tick();
        benchmark::ClobberMemory();
        // One reading ends the graph tick and starts the bare one, so the two spans meet with no
        // gap. The driver advances in each half, so it moves two ticks per iteration and neither
        // half sees an origin that stood still.
        Clock::time_point t1 = Clock::now();
        e.bareTick();
        benchmark::ClobberMemory();
        Clock::time_point t2 = Clock::now();
        graphTime += t1 - t0;
        bareTime += t2 - t1;
    }
    double graph = std::chrono::duration<double, std::micro>(graphTime).count();
    double bare = std::chrono::duration<double, std::micro>(bareTime).count();
    state.counters["graph_us"] = graph / double(state.iterations());
    state.counters["bare_us"] = bare / double(state.iterations());
    // Taken from the totals, since the iteration count would cancel out.
    state.counters["ratio"] = graph / bare;
}
BENCHMARK(BM_EffectGraphsVsBareLoop)->Unit(benchmark::kMicrosecond);

// 50 platforms over a floor section, turning and moving every tick; ten
// riders on each sweep down with carrying and stand where they touch.
void BM_PlatformsCarryingThings(benchmark::State& state) {
    World world;
    reswrite::CollisionMeshDesc m;
    m.classBits = 0x8000;
    m.vertices = {Vec3f(-10, -10, 0), Vec3f(10, -10, 0), Vec3f(10, 10, 0), Vec3f(-10, 10, 0)};
    m.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
    reswrite::Blob section = reswrite::makeCollisionSection({m});
    bent::MallocAllocator allocator;
    mud::PlatformInit init;
    init.collideWith = 0x7FFFFFFF;
    // Every platform is made from this one init and so from the same section bytes. The section
    // and the allocator are declared before the platforms and therefore outlive them.
    init.collision = twig::CollisionSectionResource::at(section.bytes.data());
    init.allocator = &allocator;
    std::vector<std::unique_ptr<mud::Platform>> platforms;
    std::vector<std::unique_ptr<mud::Thing>> riders;
    std::vector<Vec3f> at;
    twig::GroundType g;
    g.flags = 0xC050;
    for (int p = 0; p < kPlatforms; ++p) {
        platforms.emplace_back(new mud::Platform(init));
        platforms.back()->setGroundType(g);
        for (int r = 0; r < kRiders; ++r) {
            riders.emplace_back(new mud::Thing());
            // Riders stand in two rows of five, with x from -2 to 2 about the platform's centre
            // and y at 0 or 1. Rider 7 of platform 3 starts at (300, 1). Platforms are 100 apart
            // and 20 wide, so they do not overlap.
            at.push_back(Vec3f(100.0f * static_cast<float>(p) + static_cast<float>(r % 5) - 2.0f,
                               static_cast<float>(r / 5), 1.001f));
        }
    }
    unsigned frame = 10;
    long hits = 0;
    for (auto _ : state) {
        world.scheduler.currentFrame = frame;
        world.scheduler.nextFrame = frame + 1;
        world.scheduler.frameSeconds = 1.0f / 29.97f;
        for (int p = 0; p < kPlatforms; ++p) {
            Mat4f xf;
            xf.loadRotate(Vec3f(0, 0, 1), 0.01f * static_cast<float>(frame));
            // The platform creeps by 0.01 a frame and drops back by 0.99 whenever the frame number
            // reaches a multiple of 100, while its turn keeps growing.
            xf.setTranslation(Vec3f(
                100.0f * static_cast<float>(p) + 0.01f * static_cast<float>(frame % 100), 0, 0));
            platforms[static_cast<size_t>(p)]->setMatrix(xf);
            for (int r = 0; r < kRiders; ++r) {
                size_t i = static_cast<size_t>(p * kRiders + r);
                mud::MovingSphereCollisionData d;
                d.mover = riders[i].get();
                d.carry = 1.0f;
                d.radius = 1.0f;
                d.mask = 0x8000;
                d.start = d.sphereStart = at[i];
                // The centre goes from 1.001 down to 0.501. With a radius of 1 the sphere's lowest
                // point passes from just above the floor to about half a unit below it, so a rider
                // over the platform meets it on the way.
                d.end = d.sphereEnd = at[i] - Vec3f(0, 0, 0.5f);
                mud::SimCollisionResult out;
                if (platforms[static_cast<size_t>(p)]->collideMovingSphere(d, &out)) {
                    // The contact point becomes the next starting place, and the height is set
                    // back to 1.001 so that each sweep begins with the same small gap. A rider
                    // that misses keeps its old place.
                    at[i] = Vec3f(out.point.x, out.point.y, 1.001f);
                    ++hits;
                }
            }
        }
        ++frame;
        benchmark::ClobberMemory();
    }
    // The share of sweeps that touched a platform; 1 means that no rider was ever missed.
    state.counters["carried"] = double(hits) / double(state.iterations() * kPlatforms * kRiders);
    state.SetItemsProcessed(state.iterations() * kPlatforms * kRiders);
    // Riders are freed before the platforms that carried them, and both while the world is still
    // the current one.
    riders.clear();
    platforms.clear();
}
BENCHMARK(BM_PlatformsCarryingThings)->Unit(benchmark::kMicrosecond);

}  // namespace
