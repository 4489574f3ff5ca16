#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "elem/bent/geometry/BooTree.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/bent/memory/StackMem.h"

#if TANDREL_HAVE_BOX2D
#include <box2d/b2_dynamic_tree.h>
#endif

// 10,000 boxes of about a unit in a cube of 100 units, moved by small random
// steps and queried by boxes of 8 units, in the box tree, in Box2D's dynamic
// tree (2D, with fattened boxes: a reference point, not a like-for-like
// rival) and by brute force over all boxes. A frame moves a tenth of the
// boxes (a different tenth each frame) and runs 1,000 queries, as a level
// with many things at rest and many questions asked of them does; moving
// every box and 100 queries are timed on their own.

namespace {

constexpr int kBoxes = 10000;
constexpr int kQueries = 1000;
constexpr int kMovedShare = 10;  // one box in this many moves in a frame
constexpr float kWorld = 100.0f;
constexpr float kStep = 0.05f;
constexpr float kQuerySize = 8.0f;

// The same scene for every contender.
struct Scene {
    std::vector<bent::BoundingBox> boxes;
    std::vector<bent::BoundingBox> queries;
    std::vector<bent::Vec3f> steps;  // one frame's moves, reused every frame

    Scene() {
        bent::RandomStream rs;
        auto r = [&rs](float lo, float hi) {
            return lo + (hi - lo) * (static_cast<float>(rs.uniform32u()) * (1.0f / 4294967296.0f));
        };
        for (int i = 0; i < kBoxes; ++i) {
            bent::Vec3f lo(r(0, kWorld), r(0, kWorld), r(0, kWorld));
            boxes.emplace_back(lo, lo + bent::Vec3f(r(0.2f, 1.5f), r(0.2f, 1.5f), r(0.2f, 1.5f)));
            steps.emplace_back(r(-kStep, kStep), r(-kStep, kStep), r(-kStep, kStep));
        }
        for (int i = 0; i < kQueries; ++i) {
            bent::Vec3f lo(r(0, kWorld), r(0, kWorld), r(0, kWorld));
            queries.emplace_back(lo, lo + bent::Vec3f(kQuerySize, kQuerySize, kQuerySize));
        }
    }
};

const Scene& scene() {
    static const Scene s;
    return s;
}

// The game's 64 KB scratch region.
void initScratch() {
    static char* region = new char[0x10000];
    bent::stackAllocInitThread(region, 0x10000);
}

// Every box one step further; the step changes sign every 50 frames so the
// boxes stay in the world.
bent::Vec3f stepFor(int i, int frame) {
    return (frame / 50) % 2 == 0 ? scene().steps[i] : -scene().steps[i];
}

struct BooWorld {
    bent::BooTreeBase tree;
    std::unique_ptr<bent::BooLeaf[]> leaves{new bent::BooLeaf[kBoxes]};
    int frame = 0;

    BooWorld() {
        for (int i = 0; i < kBoxes; ++i) {
            leaves[i].box = scene().boxes[i];
            tree.addLeaf(&leaves[i]);
        }
    }
    ~BooWorld() {
        for (int i = 0; i < kBoxes; ++i) tree.removeLeaf(&leaves[i]);
    }
    void move(int share = 1) {
        for (int i = frame % share; i < kBoxes; i += share) {
            bent::Vec3f d = stepFor(i, frame / share);
            const bent::BoundingBox& b = leaves[i].box;
            leaves[i].setBooBounds(bent::BoundingBox(b.min + d, b.max + d));
        }
        ++frame;
    }
    int query(int n = kQueries) {
        int found = 0;
        bent::StackArray<bent::BooLeaf*> out;
        for (int k = 0; k < n; ++k) found += tree.getOverlaps(scene().queries[k], out);
        return found;
    }
};

struct BruteWorld {
    std::vector<bent::BoundingBox> boxes = scene().boxes;
    std::vector<int> hits;
    int frame = 0;

    BruteWorld() { hits.reserve(kBoxes); }
    void move(int share = 1) {
        for (int i = frame % share; i < kBoxes; i += share) {
            bent::Vec3f d = stepFor(i, frame / share);
            boxes[i] = bent::BoundingBox(boxes[i].min + d, boxes[i].max + d);
        }
        ++frame;
    }
    int query(int n = kQueries) {
        int found = 0;
        for (int k = 0; k < n; ++k) {
            const bent::BoundingBox& q = scene().queries[k];
            hits.clear();
            for (int i = 0; i < kBoxes; ++i)
                if (q.overlaps(boxes[i])) hits.push_back(i);
            found += static_cast<int>(hits.size());
        }
        return found;
    }
};

#if TANDREL_HAVE_BOX2D
b2AABB flat(const bent::BoundingBox& b) {
    b2AABB a;
    a.lowerBound.Set(b.min.x, b.min.y);
    a.upperBound.Set(b.max.x, b.max.y);
    return a;
}

struct Box2DWorld {
    b2DynamicTree tree;
    std::vector<int32> proxies;
    std::vector<bent::BoundingBox> boxes = scene().boxes;
    int frame = 0;

    struct Collector {
        std::vector<int32>* out;
        bool QueryCallback(int32 id) {
            out->push_back(id);
            return true;
        }
    };
    std::vector<int32> hits;

    Box2DWorld() {
        hits.reserve(kBoxes);
        for (int i = 0; i < kBoxes; ++i)
            proxies.push_back(tree.CreateProxy(flat(boxes[i]), nullptr));
    }
    void move(int share = 1) {
        for (int i = frame % share; i < kBoxes; i += share) {
            bent::Vec3f d = stepFor(i, frame / share);
            boxes[i] = bent::BoundingBox(boxes[i].min + d, boxes[i].max + d);
            tree.MoveProxy(proxies[i], flat(boxes[i]), b2Vec2(d.x, d.y));
        }
        ++frame;
    }
    int query(int n = kQueries) {
        int found = 0;
        Collector c{&hits};
        for (int k = 0; k < n; ++k) {
            hits.clear();
            tree.Query(&c, flat(scene().queries[k]));
            found += static_cast<int>(hits.size());
        }
        return found;
    }
};
#endif

template <class World>
void insertAll(benchmark::State& state) {
    initScratch();
    scene();
    for (auto _ : state) {
        std::unique_ptr<World> w(new World);
        benchmark::DoNotOptimize(w.get());
        state.PauseTiming();  // the teardown is not part of it
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

template <class World>
void moveAll(benchmark::State& state) {
    initScratch();
    World w;
    for (auto _ : state) w.move();
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

template <class World>
void queryAll(benchmark::State& state) {
    initScratch();
    World w;
    for (int i = 0; i < 20; ++i) w.move();  // a tree that has been lived in
    int found = 0;
    for (auto _ : state) {
        found = w.query(100);
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits/query"] = static_cast<double>(found) / 100;
    state.SetItemsProcessed(state.iterations() * 100);
}

// One frame: a tenth of the boxes move, then the 1,000 queries run.
template <class World>
void frame(benchmark::State& state) {
    initScratch();
    World w;
    for (auto _ : state) {
        w.move(kMovedShare);
        int found = w.query();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_TEMPLATE(insertAll, BooWorld)->Name("BooTree/Insert10k")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(moveAll, BooWorld)->Name("BooTree/Move10k")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(queryAll, BooWorld)->Name("BooTree/Query100")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(frame, BooWorld)->Name("BooTree/Frame")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(moveAll, BruteWorld)->Name("Brute3D/Move10k")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(queryAll, BruteWorld)->Name("Brute3D/Query100")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(frame, BruteWorld)->Name("Brute3D/Frame")->Unit(benchmark::kMicrosecond);
#if TANDREL_HAVE_BOX2D
BENCHMARK_TEMPLATE(insertAll, Box2DWorld)->Name("Box2D/Insert10k")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(moveAll, Box2DWorld)->Name("Box2D/Move10k")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(queryAll, Box2DWorld)->Name("Box2D/Query100")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(frame, Box2DWorld)->Name("Box2D/Frame")->Unit(benchmark::kMicrosecond);
#endif
