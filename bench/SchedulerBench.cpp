#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "elem/bent/core/Scheduler.h"

// One frame of 10,000 self-rescheduling tasks over the 32 buckets, against
// a bare loop of the same task bodies.

namespace {

constexpr int kTasks = 10000;

struct Work {
    unsigned counter = 0;
    void body() { benchmark::DoNotOptimize(++counter); }
};

struct Ticking : bent::Task {
    Ticking(bent::Scheduler* s, int bucket) : Task(s, bucket) {}
    void updateTask() override {
        work.body();
        scheduleNextFrame();
    }
    Work work;
};

struct Bare {
    virtual ~Bare() = default;
    virtual void update() = 0;
};
struct BareTicking : Bare {
    void update() override { work.body(); }
    Work work;
};

void BM_SchedulerFrame(benchmark::State& state) {
    bent::Scheduler s;
    s.secondsPerTick = 1.0f / 30;
    s.ticksPerSecond = 30;
    std::vector<std::unique_ptr<Ticking>> tasks;
    // Made bucket by bucket, as systems start their tasks together.
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back(std::make_unique<Ticking>(&s, i * 32 / kTasks));
        tasks.back()->scheduleSoon();
    }
    for (auto _ : state) s.runTo(s.currentFrame + 1, 1.0f);
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_SchedulerFrame);

void BM_BareLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Bare>> tasks;
    for (int i = 0; i < kTasks; ++i) tasks.push_back(std::make_unique<BareTicking>());
    for (auto _ : state)
        for (auto& t : tasks) t->update();
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_BareLoop);

}  // namespace
