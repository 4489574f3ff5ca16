#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

#include "OpaqueObjects.h"
#include "elem/bent/core/Dispatcher.h"

// One dispatcher pass over 1,000 threads of one frame each, whose update does
// one unit of work and yields, against a bare loop of the same number of real
// virtual update calls on plain objects. A plain walk of the dispatcher's
// ring calling each top frame, with no dispatching, shows what following the
// ring's links costs by itself.

namespace {

struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;
    static time_point now() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(ts.tv_sec * 1000000000LL + ts.tv_nsec));
    }
};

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

// Both in one loop, pass by pass, so that the machine's load falls on both
// alike.
void BM_DispatcherVsBare(benchmark::State& state) {
    Dispatching disp;
    BareLoop bare;
    // The thread's processor time: on a shared machine, time spent
    // preempted falls on neither side.
    using Clock = ThreadClock;
    Clock::duration dispTime{}, bareTime{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        disp.run();
        benchmark::ClobberMemory();
        Clock::time_point t1 = Clock::now();
        bare.run();
        benchmark::ClobberMemory();
        Clock::time_point t2 = Clock::now();
        dispTime += t1 - t0;
        bareTime += t2 - t1;
    }
    auto ns = [&](Clock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / double(state.iterations());
    };
    state.counters["dispatcher_ns"] = ns(dispTime);
    state.counters["bare_ns"] = ns(bareTime);
    state.counters["ratio"] = ns(dispTime) / ns(bareTime);
}
BENCHMARK(BM_DispatcherVsBare);

}  // namespace
