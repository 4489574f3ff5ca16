#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "elem/resdata/LevelResource.h"
#include "main/nav/Heap.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"
#include "reswrite/LevelWriter.h"

// A navigation mesh of 10,000 cells (a field of 50 by 100 unit squares):
// 1,000 path searches between random points, timed one by one for their
// mean and slowest, taking turns with a plain A* over the same cells (the
// same step cost and estimate, searching from the destination towards the
// start as the game's does), whose open list is the standard library's
// priority queue with stale entries skipped instead of moved; and the cell
// under a point found by walking from the cell of the point before (how a
// moving critter keeps its cell), against the brute-force scan of every
// cell (findNearestCell) over the same points in the same run.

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

// Each run puts the field's mesh in place (another benchmark's level may
// have set its own) and the one it found back afterwards.
class FieldMesh {
public:
    FieldMesh() : previous_(Mesh::s_data), field_(field()) {
        Mesh::setup(twig::LevelResource::at(field_.bytes.bytes.data())->getNavMeshData());
    }
    ~FieldMesh() { Mesh::setup(previous_); }
    FieldMesh(const FieldMesh&) = delete;
    FieldMesh& operator=(const FieldMesh&) = delete;

    Field& operator*() const { return field_; }

private:
    static Field& field() {
        static Field f;
        return f;
    }

    const twig::nav::MeshData* previous_;
    Field& field_;
};

// A* as one would write it over the mesh's cells: the search's state in
// arrays by cell index, stamped per search, and a binary heap of (total,
// cell) in which a cell whose cost fell is pushed again and its older
// entries are skipped when they come up. Same rule as the game's: a step
// across a cell costs the distance between the mid-points of the side it
// was entered by and the side it leaves by (nothing inside the cell the
// search starts from), the estimate is the largest axis distance from the
// cell's centre to the goal, and a cell is closed when expanded.
class PlainAStar {
public:
    // The route's cost from start to dest, or a negative value for none.
    float search(const game::nav::Cell* start, const Vec3f& goal, const game::nav::Cell* dest,
                 unsigned allowed, unsigned destAllowed) {
        const size_t n = Mesh::s_cells.size();
        if (stamp_.size() != n) {
            stamp_.assign(n, 0);
            closed_.assign(n, 0);
            cost_.assign(n, 0.0f);
            estimate_.assign(n, 0.0f);
            entry_.assign(n, 0);
            search_ = 0;
        }
        if (dest == nullptr || !game::nav::isAllowed(dest->getAttribute(), destAllowed))
            return -1.0f;
        ++search_;
        open_ = Queue();
        const int destIndex = Mesh::indexOf(dest), startIndex = Mesh::indexOf(start);
        reach(destIndex, 0.0f, 0.0f, 3);
        open_.push({0.0f, destIndex});
        while (!open_.empty()) {
            const Entry top = open_.top();
            open_.pop();
            const size_t c = size_t(top.second);
            if (closed_[c] || top.first != cost_[c] + estimate_[c]) continue;
            if (top.second == startIndex) return cost_[c];
            closed_[c] = 1;
            const game::nav::Cell& cell = Mesh::s_cells[c];
            for (int k = 0; k < 3; ++k) {
                const int next = cell.getNeighborIndex(k);
                if (next < 0) continue;
                const game::nav::Cell& nc = Mesh::s_cells[size_t(next)];
                if (!game::nav::isAllowed(nc.getAttribute(), allowed)) continue;
                float step = cost_[c];
                if (entry_[c] != 3 && entry_[c] != k)
                    step += cell.midPointDistances[3 - entry_[c] - k];
                const size_t m = size_t(next);
                if (stamp_[m] == search_) {
                    if (closed_[m] || !(step < cost_[m])) continue;
                    cost_[m] = step;
                } else {
                    reach(next, step, heuristic(nc.centre, goal), 0);
                }
                entry_[m] = sideOf(nc, top.second);
                open_.push({cost_[m] + estimate_[m], next});
            }
        }
        return -1.0f;
    }

private:
    using Entry = std::pair<float, int>;
    using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

    static float heuristic(const Vec3f& c, const Vec3f& g) {
        return std::max(std::fabs(g.x - c.x), std::max(std::fabs(g.y - c.y), std::fabs(g.z - c.z)));
    }
    static uint8_t sideOf(const game::nav::Cell& c, int neighbour) {
        return c.getNeighborIndex(0) == neighbour ? 0 : c.getNeighborIndex(1) == neighbour ? 1 : 2;
    }
    void reach(int i, float cost, float estimate, uint8_t entry) {
        const size_t c = size_t(i);
        stamp_[c] = search_;
        closed_[c] = 0;
        cost_[c] = cost;
        estimate_[c] = estimate;
        entry_[c] = entry;
    }

    std::vector<uint32_t> stamp_;
    std::vector<uint8_t> closed_, entry_;
    std::vector<float> cost_, estimate_;
    uint32_t search_ = 0;
    Queue open_;
};

double microsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// The game's search and the plain one take turns, search by search; the
// routes' costs are compared (ties may be broken differently, so equal
// costs, not equal cells, are what must agree).
void BM_NavPathSearch(benchmark::State& state) {
    FieldMesh mesh;
    Field& f = *mesh;
    std::vector<game::nav::Cell*> a, b;
    for (int i = 0; i < kSearches; ++i) {
        a.push_back(Mesh::findNearestCell(f.from[size_t(i)], 1));
        b.push_back(Mesh::findNearestCell(f.to[size_t(i)], 1));
    }
    PlainAStar plain;
    double total = 0, slowest = 0, touched = 0, plainTotal = 0, plainSlowest = 0;
    double worstCostGap = 0;
    long count = 0, disagreements = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSearches; ++i) {
            game::nav::Path p;
            auto t0 = std::chrono::steady_clock::now();
            int ok = Mesh::buildPath(&p, a[size_t(i)], f.from[size_t(i)], b[size_t(i)],
                                     f.to[size_t(i)], 1, 1);
            double us = microsSince(t0);
            benchmark::DoNotOptimize(ok);
            const float cost = ok ? a[size_t(i)]->costSoFar : -1.0f;
            if (count < kSearches)
                for (const game::nav::Cell& c : Mesh::s_cells)
                    touched += c.session == game::nav::Heap::s_seshID;
            t0 = std::chrono::steady_clock::now();
            const float plainCost =
                plain.search(a[size_t(i)], f.from[size_t(i)], b[size_t(i)], 1, 1);
            double plainUs = microsSince(t0);
            benchmark::DoNotOptimize(plainCost);
            if ((cost < 0) != (plainCost < 0))
                ++disagreements;
            else if (cost >= 0)
                worstCostGap = std::max(worstCostGap, double(std::fabs(cost - plainCost)));
            total += us;
            slowest = std::max(slowest, us);
            plainTotal += plainUs;
            plainSlowest = std::max(plainSlowest, plainUs);
            ++count;
        }
    }
    state.counters["mean_us"] = total / double(count);
    state.counters["slowest_us"] = slowest;
    state.counters["cells_reached"] = touched / kSearches;
    state.counters["plain_mean_us"] = plainTotal / double(count);
    state.counters["plain_slowest_us"] = plainSlowest;
    state.counters["game_over_plain"] = total / plainTotal;
    // Searches where one found a route and the other did not, and the
    // largest difference in route cost where both did.
    state.counters["disagreements"] = double(disagreements);
    state.counters["worst_cost_gap"] = worstCostGap;
}
BENCHMARK(BM_NavPathSearch)->Unit(benchmark::kMillisecond);

void BM_NavPointQueryWalk(benchmark::State& state) {
    FieldMesh mesh;
    Field& f = *mesh;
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
    FieldMesh mesh;
    Field& f = *mesh;
    for (auto _ : state)
        for (const Vec3f& p : f.walk) benchmark::DoNotOptimize(Mesh::findNearestCell(p, 1));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NavPointQueryBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace
