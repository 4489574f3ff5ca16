#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "elem/resdata/LevelResource.h"
#include "main/nav/Heap.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"
#include "reswrite/LevelWriter.h"

// A navigation mesh of 10,000 cells (a field of 50 by 100 unit squares):
// 1,000 path searches between random points, timed one by one for their
// mean and slowest; and the cell under a point found by walking from the
// cell of the point before (how a moving critter keeps its cell), against
// the brute-force scan of every cell (findNearestCell) over the same
// points in the same run.

namespace {

using bent::Vec3f;
using game::nav::Mesh;

constexpr int kWide = 50, kLong = 100, kSearches = 1000, kPoints = 1000;

struct Field {
    Field() {
        std::vector<Vec3f> corners;
        std::vector<uint32_t> kinds;
        for (int y = 0; y < kLong; ++y)
            for (int x = 0; x < kWide; ++x) {
                const float fx = float(x), fy = float(y);
                corners.insert(corners.end(), {Vec3f(fx, fy, 0), Vec3f(fx, fy + 1, 0),
                                               Vec3f(fx + 1, fy, 0), Vec3f(fx + 1, fy, 0),
                                               Vec3f(fx, fy + 1, 0), Vec3f(fx + 1, fy + 1, 0)});
                kinds.insert(kinds.end(), {0, 0});
            }
        reswrite::LevelDesc d;
        d.cells.resize(1);
        d.navMesh = reswrite::buildNavMesh(corners, kinds);
        bytes = reswrite::makeLevel(d);
        Mesh::setup(twig::LevelResource::at(bytes.bytes.data())->getNavMeshData());
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kSearches; ++i) {
            from.push_back(Vec3f(next() * kWide, next() * kLong, 0));
            to.push_back(Vec3f(next() * kWide, next() * kLong, 0));
        }
        // A wandering walk of unit steps.
        Vec3f p(kWide * 0.5f, kLong * 0.5f, 0);
        for (int i = 0; i < kPoints; ++i) {
            p.x += next() * 2 - 1, p.y += next() * 2 - 1;
            p.x = p.x < 0.5f ? 0.5f : (p.x > kWide - 0.5f ? kWide - 0.5f : p.x);
            p.y = p.y < 0.5f ? 0.5f : (p.y > kLong - 0.5f ? kLong - 0.5f : p.y);
            walk.push_back(p);
        }
    }
    reswrite::Blob bytes;
    std::vector<Vec3f> from, to, walk;
};

Field& field() {
    static Field f;
    return f;
}

void BM_NavPathSearch(benchmark::State& state) {
    Field& f = field();
    std::vector<game::nav::Cell*> a, b;
    for (int i = 0; i < kSearches; ++i) {
        a.push_back(Mesh::findNearestCell(f.from[size_t(i)], 1));
        b.push_back(Mesh::findNearestCell(f.to[size_t(i)], 1));
    }
    double total = 0, slowest = 0, touched = 0;
    long count = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSearches; ++i) {
            game::nav::Path p;
            auto t0 = std::chrono::steady_clock::now();
            int ok = Mesh::buildPath(&p, a[size_t(i)], f.from[size_t(i)], b[size_t(i)],
                                     f.to[size_t(i)], 1, 1);
            double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count();
            benchmark::DoNotOptimize(ok);
            if (count < kSearches)
                for (const game::nav::Cell& c : Mesh::s_cells)
                    touched += c.session == game::nav::Heap::s_seshID;
            total += us;
            slowest = us > slowest ? us : slowest;
            ++count;
        }
    }
    state.counters["mean_us"] = total / double(count);
    state.counters["slowest_us"] = slowest;
    state.counters["cells_reached"] = touched / kSearches;
}
BENCHMARK(BM_NavPathSearch)->Unit(benchmark::kMillisecond);

void BM_NavPointQueryWalk(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        game::nav::Cell* c = Mesh::findNearestCell(f.walk[0], 1);
        bent::Vec2f at(f.walk[0].x, f.walk[0].y);
        for (const Vec3f& p : f.walk) {
            bent::Vec2f to(p.x, p.y);
            game::nav::Cell* n = Mesh::findNextCell(c, at, &to, 1);
            if (n != nullptr) c = n, at = to;
            benchmark::DoNotOptimize(c);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NavPointQueryWalk)->Unit(benchmark::kMicrosecond);

void BM_NavPointQueryBruteForce(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state)
        for (const Vec3f& p : f.walk) benchmark::DoNotOptimize(Mesh::findNearestCell(p, 1));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NavPointQueryBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace
