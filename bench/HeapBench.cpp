/*
 * Replays one fixed sequence of frees and allocations through different allocators. A table of
 * live blocks is filled first; each step then empties one slot and refills it, so the number of
 * live blocks stays steady while their sizes and places change. The separate benchmarks go through
 * run, while the last one alternates timed rounds between two allocators, each with its own table.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "elem/bent/memory/Heap.h"

// Mixed small allocations, freed in a scattered order, through bent_malloc
// and bent_free against the C library's malloc and free as any program
// calls them.

namespace {

constexpr int kLive = 1024;
constexpr int kSteps = 8192;

struct Pattern {
    std::vector<unsigned> sizes;
    std::vector<int> slots;
    Pattern() {
        // The fixed seed gives each allocator, and each run of the program, the same sizes and
        // slots.
        std::mt19937 rng(12345);
        for (int i = 0; i < kSteps; ++i) {
            // Mostly tiny, some up to half a kilobyte.
            unsigned r = rng() % 100;
            // About 60% of sizes are 8 to 63 bytes, 30% are 64 to 255 and 10% are 256 to 511. A
            // roll of 95, say, lands in the last group.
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

// The allocator comes in as a pair of callables whose types are template parameters, so the
// compiler can inline them into the loop.
template <class Alloc, class Free>
void run(benchmark::State& state, Alloc alloc, Free release) {
    const Pattern& p = pattern();
    std::vector<void*> live(kLive, nullptr);
    for (int i = 0; i < kLive; ++i) live[i] = alloc(p.sizes[i]);
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            void*& slot = live[p.slots[i]];
            // Releasing before allocating keeps the live count from passing kLive and lets the
            // allocator reuse the block just freed.
            release(slot);
            void* fresh = alloc(p.sizes[i]);
            benchmark::DoNotOptimize(fresh);
            slot = fresh;
        }
    }
    // Every block goes back before run returns; the heap benchmark relies on this, as its heap is
    // unregistered and destroyed soon after.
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
    // The storage is declared before the heap built on it, so it is destroyed after it. At most
    // 1024 blocks of 511 bytes are live, under 512 KiB of the 8 MiB before the heap's own
    // overhead.
    std::vector<unsigned char> block(8 << 20);
    MallocHeap heap(static_cast<unsigned>(block.size()), block.data());
    bent::registerHeap(0, &heap);
    bent::setCurrentHeap(0);
    run(
        state, [](unsigned n) { return bent::bent_malloc(n, -1, __FILE__, __LINE__); },
        [](void* q) { bent::bent_free(q); });
    // The current heap is switched away from 0 before heap 0 is unregistered.
    bent::setCurrentHeap(-2);
    bent::unregisterHeap(0);
}
BENCHMARK(BM_BentMallocFreeFromHeap);

// glibc as a program uses it: its own per-thread caches, no lock added.
void BM_LibcMallocFree(benchmark::State& state) {
    run(
        state, [](unsigned n) { return std::malloc(n); }, [](void* q) { std::free(q); });
}
BENCHMARK(BM_LibcMallocFree);

// The two take turns, 21 rounds of the pattern ten times over, so both see
// the same machine; the medians and their ratio are reported.
template <class Alloc, class Free>
double roundMs(std::vector<void*>& live, Alloc alloc, Free release) {
    // Fetched before the clock starts, so building the pattern is never timed. A round is 10 *
    // 8192 = 81,920 free and allocate pairs, and the live table carries over to the next round.
    const Pattern& p = pattern();
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < 10; ++r) {
        for (int i = 0; i < kSteps; ++i) {
            void*& slot = live[p.slots[i]];
            release(slot);
            void* fresh = alloc(p.sizes[i]);
            benchmark::DoNotOptimize(fresh);
            slot = fresh;
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BentAgainstLibcTakingTurns(benchmark::State& state) {
    const Pattern& p = pattern();
    auto bentAlloc = [](unsigned n) { return bent::bent_malloc(n, -2, __FILE__, __LINE__); };
    auto bentFree = [](void* q) { bent::bent_free(q); };
    auto libcAlloc = [](unsigned n) { return std::malloc(n); };
    auto libcFree = [](void* q) { std::free(q); };
    // Separate tables, because a block must go back to the allocator that made it.
    std::vector<void*> ours(kLive), theirs(kLive);
    for (int i = 0; i < kLive; ++i) {
        ours[i] = bentAlloc(p.sizes[i]);
        theirs[i] = libcAlloc(p.sizes[i]);
    }
    for (auto _ : state) {
        std::vector<double> a, b;
        for (int round = 0; round < 21; ++round) {
            a.push_back(roundMs(ours, bentAlloc, bentFree));
            b.push_back(roundMs(theirs, libcAlloc, libcFree));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // With 21 sorted times, index 10 is the true median, which a few disturbed rounds barely
        // move. The ratio is libc time over bent time: 12 ms against 10 ms gives 1.2, so above 1
        // means bent is faster.
        state.counters["bent_ms"] = a[a.size() / 2];
        state.counters["libc_ms"] = b[b.size() / 2];
        state.counters["speed_vs_libc"] = b[b.size() / 2] / a[a.size() / 2];
    }
    for (int i = 0; i < kLive; ++i) {
        bentFree(ours[i]);
        libcFree(theirs[i]);
    }
}
BENCHMARK(BM_BentAgainstLibcTakingTurns)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
