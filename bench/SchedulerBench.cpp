#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "OpaqueObjects.h"
#include "ThreadClock.h"
#include "elem/bent/core/Scheduler.h"

// One frame of 10,000 tasks that each do one unit of work and reschedule
// themselves for the next frame, spread over the 32 buckets (made bucket by
// bucket, as systems start their tasks together). Beside it, the same work
// without scheduling (a loop of real virtual calls on the same number of
// objects) and the timer queue a user would otherwise write: a binary heap
// keyed by due frame, bucket and serial, rescheduling the same 10,000 tasks.

namespace {

constexpr int kTasks = 10000;

int bucketOf(int i) { return i * 32 / kTasks; }

struct Ticking : bent::Task {
    Ticking(bent::Scheduler* s, int bucket) : Task(s, bucket) {}
    void updateTask() override {
        work.body();
        scheduleNextFrame();
    }
    opaque::Work work;
};

struct SchedulerFrame {
    SchedulerFrame() {
        s.secondsPerTick = 1.0f / 29.97f;
        s.ticksPerSecond = 29.97f;
        for (int i = 0; i < kTasks; ++i) {
            tasks.push_back(std::make_unique<Ticking>(&s, bucketOf(i)));
            tasks.back()->scheduleSoon();
        }
    }
    void run() { s.runTo(s.currentFrame + 1, 1.0f); }

    bent::Scheduler s;
    std::vector<std::unique_ptr<Ticking>> tasks;
};

// The work alone: one virtual call per object, which the compiler cannot
// see through.
struct BareLoop {
    BareLoop() {
        for (int i = 0; i < kTasks; ++i) objects.emplace_back(opaque::makeUpdatable());
    }
    void run() {
        for (auto& o : objects) o->update();
    }
    std::vector<std::unique_ptr<opaque::Updatable>> objects;
};

// A binary-heap timer queue: each frame pops the entries due, in order of
// bucket and creation, runs them and pushes them back for the next frame.
struct HeapTimerQueue {
    struct Entry {
        uint32_t frame;
        uint32_t bucket;
        uint32_t serial;
        opaque::Updatable* task;
        bool operator>(const Entry& o) const {
            if (frame != o.frame) return frame > o.frame;
            if (bucket != o.bucket) return bucket > o.bucket;
            return serial > o.serial;
        }
    };
    using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

    HeapTimerQueue() {
        std::vector<Entry> storage;
        storage.reserve(kTasks + 1);  // no allocation while running
        queue = Queue(std::greater<Entry>(), std::move(storage));
        for (int i = 0; i < kTasks; ++i) {
            objects.emplace_back(opaque::makeUpdatable());
            queue.push({frame, uint32_t(bucketOf(i)), uint32_t(i), objects.back().get()});
        }
    }
    void run() {
        while (!queue.empty() && queue.top().frame == frame) {
            Entry e = queue.top();
            queue.pop();
            e.task->update();
            e.frame = frame + 1;
            queue.push(e);
        }
        ++frame;
    }

    uint32_t frame = 1;
    std::vector<std::unique_ptr<opaque::Updatable>> objects;
    Queue queue;
};

template <class Contender>
void frames(benchmark::State& state) {
    Contender c;
    for (auto _ : state) {
        c.run();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK_TEMPLATE(frames, SchedulerFrame)->Name("Scheduler/Frame10k");
BENCHMARK_TEMPLATE(frames, BareLoop)->Name("Scheduler/BareVirtualLoop10k");
BENCHMARK_TEMPLATE(frames, HeapTimerQueue)->Name("Scheduler/HeapTimerQueue10k");

// All three in one loop, a batch of frames each in turn, so that the
// machine's load falls on them alike; the ratios are the figures that count
// (aim: scheduler at most 3x the bare loop, heap queue well above the
// scheduler).
void BM_SchedulerVsBareAndHeap(benchmark::State& state) {
    constexpr int kBatch = 16;
    SchedulerFrame sched;
    BareLoop bare;
    HeapTimerQueue heap;
    using benchclock::timeBatch;
    benchclock::ThreadClock::duration schedTime{}, bareTime{}, heapTime{};
    for (auto _ : state) {
        timeBatch(schedTime, kBatch, [&] {
            sched.run();
            benchmark::ClobberMemory();
        });
        timeBatch(bareTime, kBatch, [&] {
            bare.run();
            benchmark::ClobberMemory();
        });
        timeBatch(heapTime, kBatch, [&] {
            heap.run();
            benchmark::ClobberMemory();
        });
    }
    const double frames = double(state.iterations()) * kBatch;
    auto ns = [&](benchclock::ThreadClock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / frames;
    };
    state.SetItemsProcessed(int64_t(frames) * kTasks);
    state.counters["scheduler_ns"] = ns(schedTime);
    state.counters["bare_ns"] = ns(bareTime);
    state.counters["heap_ns"] = ns(heapTime);
    state.counters["sched_vs_bare"] = ns(schedTime) / ns(bareTime);
    state.counters["heap_vs_sched"] = ns(heapTime) / ns(schedTime);
}
BENCHMARK(BM_SchedulerVsBareAndHeap);

}  // namespace
