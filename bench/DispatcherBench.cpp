#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "elem/bent/core/Dispatcher.h"

// One dispatcher pass over 1,000 threads of one frame each, against a bare
// loop of the same virtual update calls. A plain walk of the same ring, with
// no dispatching, shows what following the ring's links costs by itself.

namespace {

constexpr int kThreads = 1000;

struct Work {
    unsigned counter = 0;
    void body() { benchmark::DoNotOptimize(++counter); }
};

struct Behaviour : bent::DispatchFrame {
    int update() override {
        work.body();
        return bent::DISPATCH_YIELD;
    }
    Work work;
};

struct Bare {
    virtual ~Bare() = default;
    virtual int update() = 0;
};
struct BareBehaviour : Bare {
    int update() override {
        work.body();
        return bent::DISPATCH_YIELD;
    }
    Work work;
};

void BM_DispatcherPass(benchmark::State& state) {
    bent::Dispatcher d;
    for (int i = 0; i < kThreads; ++i) d.spawn(new Behaviour);
    for (auto _ : state) d.updateDispatcher();
    state.SetItemsProcessed(state.iterations() * kThreads);
}
BENCHMARK(BM_DispatcherPass);

void BM_RingWalkOnly(benchmark::State& state) {
    bent::Dispatcher d;
    for (int i = 0; i < kThreads; ++i) d.spawn(new Behaviour);
    for (auto _ : state) {
        for (bent::Circular* n = d.next; n != &d; n = n->next)
            benchmark::DoNotOptimize(static_cast<bent::DispatchThread*>(n)->topFrame->update());
    }
    state.SetItemsProcessed(state.iterations() * kThreads);
}
BENCHMARK(BM_RingWalkOnly);

void BM_BareVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Bare>> objects;
    for (int i = 0; i < kThreads; ++i) objects.push_back(std::make_unique<BareBehaviour>());
    for (auto _ : state) {
        for (auto& o : objects) benchmark::DoNotOptimize(o->update());
    }
    state.SetItemsProcessed(state.iterations() * kThreads);
}
BENCHMARK(BM_BareVirtualLoop);

}  // namespace
