// Things moving through the thing tree, each sweeping a sphere against a
// level of 50,000 faces in meshes of 256, beside the same sweep tested
// against every face.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "SavedWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/geometry/Intersect.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "reswrite/CollisionWriter.h"

namespace {

using bent::BoundingBox;
using bent::Vec3f;

constexpr int kThings = 2000;
// Must stay below the 0.55 that walkers are set above the ground, or they would start out touching
// it.
constexpr float kRadius = 0.5f;
constexpr float kStep = 0.2f;
// 200 x 125 quads of two faces; patches of 16 x 8 quads hold 256 faces.
constexpr int kQuadsX = 200, kQuadsY = 125, kPatchX = 16, kPatchY = 8;

// The one source of ground level: terrain() samples it at whole coordinates, and the walkers are
// placed and lifted by it. Between vertices the faces are flat, so they only approximate this
// value there.
float height(float x, float y) { return 0.6f * std::sin(x * 0.31f) * std::cos(y * 0.23f); }

std::vector<reswrite::CollisionMeshDesc> terrain() {
    std::vector<reswrite::CollisionMeshDesc> meshes;
    for (int py = 0; py < kQuadsY; py += kPatchY)
        for (int px = 0; px < kQuadsX; px += kPatchX) {
            reswrite::CollisionMeshDesc m;
            m.classBits = 0x1;
            // The last patches are cut to what is left: at px = 192 only 8 quads remain across, at
            // py = 120 only 5 remain down.
            int w = std::min(kPatchX, kQuadsX - px), h = std::min(kPatchY, kQuadsY - py);
            // Inclusive bounds, as w quads need w + 1 vertices. Neighbouring patches each store
            // their shared border, so the surface has no gaps.
            for (int j = 0; j <= h; ++j)
                for (int i = 0; i <= w; ++i) {
                    float x = float(px + i), y = float(py + j);
                    m.vertices.push_back(Vec3f(x, y, height(x, y)));
                }
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    // Vertices lie row by row, w + 1 to a row. A full patch has 17 x 9 = 153 of
                    // them, which fits the 8-bit index; a patch with more than 256 would wrap it.
                    auto at = [&](int a, int b) { return static_cast<uint8_t>(b * (w + 1) + a); };
                    // Both faces share the diagonal from (i, j) to (i + 1, j + 1) and wind
                    // counter-clockwise seen from above.
                    m.faces.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}, 0});
                    m.faces.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}, 0});
                }
            meshes.push_back(m);
        }
    return meshes;
}

struct Walker : mud::Thing {
    Vec3f pos, heading;
};

// The world of the benchmark, built once.
struct Level {
    Level() {
        // Static, because the stack allocator is handed this memory and the constructor returns
        // long before the benchmarks end.
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        std::vector<reswrite::CollisionMeshDesc> meshes = terrain();
        for (const auto& m : meshes) faces += static_cast<int>(m.faces.size());
        meshCount = static_cast<int>(meshes.size());
        reswrite::Blob blob = reswrite::makeCollisionSection(meshes);
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up to 32: 100 bytes become 128.
        bytes.reset(
            static_cast<uint8_t*>(std::aligned_alloc(32, (blob.size() + 31) & ~size_t{31})));
        std::memcpy(bytes.get(), blob.bytes.data(), blob.size());
        twig::CollisionSectionResource::validate(bytes.get(), blob.size());
        section = twig::CollisionSectionResource::at(bytes.get());

        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        mud::g_sim = &sim;
        map = mud::mapCreate(section);
        // A fixed seed gives the same walkers on each run with the same C library.
        srand(7);
        for (int i = 0; i < kThings; ++i) {
            Walker* w = new Walker();
            float a = float(rand()) / float(RAND_MAX) * 6.2831853f;
            // x falls in 2..197 and y in 2..122, inside the edges at which frame() turns a walker
            // back.
            w->pos = Vec3f(2 + float(rand() % (kQuadsX - 4)), 2 + float(rand() % (kQuadsY - 4)), 0);
            w->pos.z = height(w->pos.x, w->pos.y) + 0.55f;
            // The heading is a whole frame's displacement, not a unit direction: 0.2 across and
            // 0.04 down, so a walker sinks until it meets the ground.
            w->heading = Vec3f(std::cos(a), std::sin(a), -0.2f) * kStep;
            walkers.push_back(w);
        }
        saved.restore();
    }
    ~Level() {
        benchworld::Entered in(&sim, map);
        for (Walker* w : walkers) delete w;
        cleaner.purge();
    }

    mud::MovingSphereCollisionData sweepOf(const Walker* w) const {
        mud::MovingSphereCollisionData d;
        d.mover = const_cast<Walker*>(w);
        // The mask matches the classBits that terrain() gives its meshes; the two have to change
        // together.
        d.radius = kRadius;
        d.mask = 0x1;
        d.start = d.sphereStart = w->pos;
        d.end = d.sphereEnd = w->pos + w->heading;
        return d;
    }

    // One frame: every thing steps through the tree and sweeps its move.
    int frame() {
        int hits = 0;
        for (Walker* w : walkers) {
            mud::MovingSphereCollisionData d = sweepOf(w);
            mud::SimCollisionResult r;
            if (map->collideMovingSphere(d, &r)) {
                ++hits;
                // The hit time is a fraction of the move, and the walker goes only nine tenths of
                // the way to the contact: a hit at 0.5 moves it by 0.45 of its heading.
                w->pos = w->pos + w->heading * (r.time * 0.9f);
                // A quarter turn to the left keeps the horizontal speed; the fall is set afresh.
                w->heading = Vec3f(-w->heading.y, w->heading.x, -0.2f * kStep);
            } else {
                w->pos = d.end;
            }
            // Turn back at the edges of the terrain.
            if (w->pos.x < 2 || w->pos.x > kQuadsX - 2) w->heading.x = -w->heading.x;
            if (w->pos.y < 2 || w->pos.y > kQuadsY - 2) w->heading.y = -w->heading.y;
            // A walker that has sunk too close to the ground, or below it, is put back at its
            // starting clearance.
            if (w->pos.z < height(w->pos.x, w->pos.y) + 0.3f)
                w->pos.z = height(w->pos.x, w->pos.y) + 0.55f;
            w->setBooBounds(BoundingBox(w->pos - Vec3f(kRadius, kRadius, kRadius),
                                        w->pos + Vec3f(kRadius, kRadius, kRadius)));
        }
        return hits;
    }

    // The same sweep against every face, with the same acceptance.
    bool sweepAllFaces(const mud::MovingSphereCollisionData& d,
                       twig::TwigCollisionResult* out) const {
        Vec3f move = d.end - d.start;
        // A depth of -1 lets a contact at exactly time 1 win the tie below even if its depth is 0.
        float bestTime = 1.0f, bestDepth = -1.0f, r = d.radius;
        bool hit = false;
        for (int m = 0; m < meshCount; ++m) {
            const twig::CollisionMesh* mesh = section->getMesh(m);
            for (int f = 0; f < mesh->getFaceCount(); ++f) {
                Vec3f c[3];
                mesh->getCorners(mesh->getFace(f), c);
                twig::TwigCollisionResult contact;
                if (!bent::collideMovingSphereTriangle(c, d.start, r, move, bestTime, &contact))
                    continue;
                // The earliest contact wins, and of two at the same time the deeper.
                if (contact.time < bestTime ||
                    (contact.time == bestTime && contact.depth > bestDepth)) {
                    *out = contact;
                    bestTime = contact.time;
                    bestDepth = contact.depth;
                    // Later faces meet a sphere smaller by the accepted depth, 0.5 less 0.1 giving
                    // 0.4, so the order of the faces can affect the result.
                    r -= contact.depth;
                    hit = true;
                }
            }
        }
        return hit;
    }

    // Declared ahead of the section and map that refer into it, so it is freed after the other
    // members are gone. It came from aligned_alloc, hence free rather than delete.
    std::unique_ptr<uint8_t, decltype(&std::free)> bytes{nullptr, &std::free};
    const twig::CollisionSectionResource* section = nullptr;
    int faces = 0, meshCount = 0;
    // Kept from run to run: left once made, entered per run.
    benchworld::SavedWorld saved;
    bent::Scheduler scheduler;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Sim sim;
    Map* map = nullptr;
    std::vector<Walker*> walkers;
};

Level& level() {
    // Built on first use and shared by both benchmarks, so the second finds the walkers where the
    // first left them.
    static Level l;
    return l;
}

void BM_ThingTreeFrame(benchmark::State& state) {
    Level& l = level();
    benchworld::Entered in(&l.sim, l.map);
    int hits = 0;
    for (auto _ : state) hits += l.frame();
    state.SetItemsProcessed(state.iterations() * kThings);
    state.counters["faces"] = l.faces;
    state.counters["hits_per_frame"] = double(hits) / double(state.iterations());
    // Things per second, inverted, gives seconds per thing: a frame of 1 ms over 2000 things shows
    // as 500n.
    state.counters["ns_per_thing"] =
        benchmark::Counter(double(state.iterations()) * kThings,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThingTreeFrame)->Unit(benchmark::kMillisecond);

// The same sample of sweeps both ways, timed side by side.
void BM_SweepTreeVersusAllFaces(benchmark::State& state) {
    Level& l = level();
    benchworld::Entered in(&l.sim, l.map);
    constexpr int kSample = 40;
    std::vector<mud::MovingSphereCollisionData> sample;
    // The stride spreads the sample over the walkers without repeats, the last index being 39 * 37
    // = 1443. The sweeps are copied once, so each iteration poses the same queries.
    for (int i = 0; i < kSample; ++i) sample.push_back(l.sweepOf(l.walkers[i * 37 % kThings]));
    double treeNs = 0, allNs = 0;
    int disagree = 0;
    for (auto _ : state) {
        for (const auto& d : sample) {
            auto t0 = std::chrono::steady_clock::now();
            mud::SimCollisionResult a;
            bool viaTree = l.map->collideMovingSphere(d, &a);
            auto t1 = std::chrono::steady_clock::now();
            twig::TwigCollisionResult b;
            bool viaAll = l.sweepAllFaces(d, &b);
            auto t2 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
            // Times are compared exactly, and only when both sides hit. The count runs over all
            // iterations, so one differing sweep adds one per iteration.
            if (viaTree != viaAll || (viaTree && a.time != b.time)) ++disagree;
            treeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
            allNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        }
    }
    double n = double(state.iterations()) * kSample;
    state.counters["tree_ns_per_query"] = treeNs / n;
    state.counters["all_faces_ns_per_query"] = allNs / n;
    state.counters["speedup"] = allNs / treeNs;
    state.counters["disagreements"] = disagree;
}
BENCHMARK(BM_SweepTreeVersusAllFaces)->Unit(benchmark::kMillisecond);

}  // namespace
