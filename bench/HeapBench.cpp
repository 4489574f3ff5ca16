#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

#include "elem/bent/memory/Heap.h"

// Mixed small allocations, freed in a scattered order, through bent_malloc
// and bent_free against the C library's malloc and free taken under the same
// kind of uncontended lock (the heaps are guarded by one).

namespace {

constexpr int kLive = 1024;
constexpr int kSteps = 8192;

struct Pattern {
    std::vector<unsigned> sizes;
    std::vector<int> slots;
    Pattern() {
        std::mt19937 rng(12345);
        for (int i = 0; i < kSteps; ++i) {
            // Mostly tiny, some up to half a kilobyte.
            unsigned r = rng() % 100;
            sizes.push_back(r < 60   ? 8 + rng() % 56
                            : r < 90 ? 64 + rng() % 192
                                     : 256 + rng() % 256);
            slots.push_back(static_cast<int>(rng() % kLive));
        }
    }
};

const Pattern& pattern() {
    static Pattern p;
    return p;
}

template <class Alloc, class Free>
void run(benchmark::State& state, Alloc alloc, Free release) {
    const Pattern& p = pattern();
    std::vector<void*> live(kLive, nullptr);
    for (int i = 0; i < kLive; ++i) live[i] = alloc(p.sizes[i]);
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            void*& slot = live[p.slots[i]];
            release(slot);
            void* fresh = alloc(p.sizes[i]);
            benchmark::DoNotOptimize(fresh);
            slot = fresh;
        }
    }
    for (void* q : live) release(q);
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_BentMallocFree(benchmark::State& state) {
    run(
        state, [](unsigned n) { return bent::bent_malloc(n, -2, __FILE__, __LINE__); },
        [](void* q) { bent::bent_free(q); });
}
BENCHMARK(BM_BentMallocFree);

void BM_BentMallocFreeFromHeap(benchmark::State& state) {
    std::vector<unsigned char> block(8 << 20);
    MallocHeap heap(static_cast<unsigned>(block.size()), block.data());
    bent::registerHeap(0, &heap);
    bent::setCurrentHeap(0);
    run(
        state, [](unsigned n) { return bent::bent_malloc(n, -1, __FILE__, __LINE__); },
        [](void* q) { bent::bent_free(q); });
    bent::setCurrentHeap(-2);
    bent::unregisterHeap(0);
}
BENCHMARK(BM_BentMallocFreeFromHeap);

std::mutex s_lock;

void BM_LockedLibcMallocFree(benchmark::State& state) {
    run(
        state,
        [](unsigned n) {
            std::lock_guard<std::mutex> g(s_lock);
            return std::malloc(n);
        },
        [](void* q) {
            std::lock_guard<std::mutex> g(s_lock);
            std::free(q);
        });
}
BENCHMARK(BM_LockedLibcMallocFree);

}  // namespace
