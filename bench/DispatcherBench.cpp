#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "OpaqueObjects.h"
#include "ThreadClock.h"
#include "elem/bent/core/Dispatcher.h"

// One dispatcher pass over 1,000 threads of one frame each, whose update does
// one unit of work and yields, against a bare loop of the same number of real
// virtual update calls on plain objects. A plain walk of the dispatcher's
// ring calling each top frame, with no dispatching, shows what following the
// ring's links costs by itself.

namespace {

constexpr int kThreads = 1000;

struct Dispatching {
    Dispatching() {
        for (int i = 0; i < kThreads; ++i) d.spawn(opaque::makeYieldingFrame());
    }
    void run() { d.updateDispatcher(); }
    bent::Dispatcher d;
};

struct RingWalk : Dispatching {
    void run() {
        for (bent::Circular* n = d.next; n != &d; n = n->next)
            benchmark::DoNotOptimize(static_cast<bent::DispatchThread*>(n)->topFrame->update());
    }
};

struct BareLoop {
    BareLoop() {
        for (int i = 0; i < kThreads; ++i) objects.emplace_back(opaque::makeYieldingPlainFrame());
    }
    void run() {
        for (auto& o : objects) benchmark::DoNotOptimize(o->update());
    }
    std::vector<std::unique_ptr<opaque::Frame>> objects;
};

template <class Contender>
void passes(benchmark::State& state) {
    Contender c;
    for (auto _ : state) {
        c.run();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kThreads);
}
BENCHMARK_TEMPLATE(passes, Dispatching)->Name("Dispatcher/Pass1k");
BENCHMARK_TEMPLATE(passes, RingWalk)->Name("Dispatcher/RingWalkOnly1k");
BENCHMARK_TEMPLATE(passes, BareLoop)->Name("Dispatcher/BareVirtualLoop1k");

// Both in one loop, a batch of passes each in turn, so that the machine's
// load falls on both alike.
void BM_DispatcherVsBare(benchmark::State& state) {
    constexpr int kBatch = 64;
    Dispatching disp;
    BareLoop bare;
    using benchclock::timeBatch;
    benchclock::ThreadClock::duration dispTime{}, bareTime{};
    for (auto _ : state) {
        timeBatch(dispTime, kBatch, [&] {
            disp.run();
            benchmark::ClobberMemory();
        });
        timeBatch(bareTime, kBatch, [&] {
            bare.run();
            benchmark::ClobberMemory();
        });
    }
    const double passCount = double(state.iterations()) * kBatch;
    auto ns = [&](benchclock::ThreadClock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / passCount;
    };
    state.SetItemsProcessed(int64_t(passCount) * kThreads);
    state.counters["dispatcher_ns"] = ns(dispTime);
    state.counters["bare_ns"] = ns(bareTime);
    state.counters["ratio"] = ns(dispTime) / ns(bareTime);
}
BENCHMARK(BM_DispatcherVsBare);

}  // namespace
