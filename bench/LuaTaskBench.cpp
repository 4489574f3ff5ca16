#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "ThreadClock.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTask.h"
#include "elem/mud/script/LuaTaskRef.h"
#include "elem/mud/script/NodeReference.h"

// One frame of 1,000 script tasks that each yield one frame, against a
// bare loop of lua_resume over the same coroutines in the order the
// scheduler runs them (reading the yielded number, as a scheduler must).
// The tasks are spread over the 32 buckets, so the scheduler visits their
// coroutines out of the order they were made in: a peer that walks them in
// the order they were made gets the hardware prefetcher's help the game
// never has, and its ratio moves with the machine's cache pressure. Script
// memory is on heap 1, as in the game.

namespace {

using benchclock::ThreadClock;

constexpr int kTasks = 1000;
// On its first run each coroutine puts itself in the global order table, so
// the table lists the coroutines as the scheduler runs them.
const char kBody[] =
    "order = {}\n"
    "return function()\n"
    "  order[#order + 1] = coroutine.running()\n"
    "  while true do coroutine.yield(1) end\n"
    "end";

// Script memory on heap 1 and a script state of its own; the game's, when
// it runs, are put aside and back, its tasks untouched.
struct ScriptHeap {
    ScriptHeap()
        : block(5u << 20),
          heap(static_cast<unsigned>(block.size()), block.data()),
          previousHeap(bent::getHeap(1)),
          previousState(g_LuaState),
          taskMetatable(mud::LuaTaskRef::s_metatableRef),
          nodeMetatable(mud::NodeReference::s_metatableRef) {
        bent::registerHeap(1, &heap);
        g_LuaState = nullptr;
        mud::LuaTaskRef::s_metatableRef = LUA_NOREF;
        mud::NodeReference::s_metatableRef = LUA_NOREF;
        mud::initLua();
    }
    // The state's own tasks are gone by now (the frame aborts them).
    ~ScriptHeap() {
        if (previousState == nullptr) {
            mud::closeLua();
        } else {
            lua_close(g_LuaState);
            g_LuaState = previousState;
            mud::LuaTaskRef::s_metatableRef = taskMetatable;
            mud::NodeReference::s_metatableRef = nodeMetatable;
        }
        bent::registerHeap(1, previousHeap);
    }
    std::vector<unsigned char> block;
    MallocHeap heap;
    MallocHeap* previousHeap;
    lua_State* previousState;
    int taskMetatable, nodeMetatable;
};

// The tasks on a scheduler, every one started, and their coroutines in the
// order the scheduler resumes them.
struct TaskFrame {
    TaskFrame() : othersTasks(mud::LuaTask::getTaskCount()) {
        lua_State* L = g_LuaState;
        luaL_loadstring(L, kBody);
        lua_call(L, 0, 1);
        int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        for (int i = 0; i < kTasks; ++i) mud::LuaTask::startRef(&s, i % 32, ref);
        s.runTo(s.nextFrame + 2, 1.0f);  // every task has started
        lua_getglobal(L, "order");
        for (int i = 1; i <= kTasks; ++i) {
            lua_rawgeti(L, -1, i);
            threads.push_back(lua_tothread(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    ~TaskFrame() { s.abortAllTasks(); }
    bool ok() const {
        return mud::LuaTask::getTaskCount() - othersTasks == kTasks && threads.size() == kTasks &&
               threads.back() != nullptr;
    }
    void runTasks() { s.runTo(s.nextFrame + 1, 1.0f); }
    // False when a coroutine did not yield.
    bool runBare() {
        bool yielded = true;
        for (lua_State* t : threads) {
            yielded &= lua_resume(t, 0) == LUA_YIELD;
            sum += lua_tonumber(t, 1);
        }
        benchmark::DoNotOptimize(sum);
        return yielded;
    }

    ScriptHeap scripts;
    int othersTasks;
    bent::Scheduler s;
    std::vector<lua_State*> threads;
    double sum = 0;
};

void BM_LuaTaskFrame(benchmark::State& state) {
    TaskFrame f;
    for (auto _ : state) f.runTasks();
    if (!f.ok()) state.SkipWithError("tasks ended");
    state.SetItemsProcessed(state.iterations() * kTasks);
    state.counters["script_heap_bytes"] = static_cast<double>(f.scripts.heap.bytesInUse);
}
BENCHMARK(BM_LuaTaskFrame);

void BM_BareLuaResumeFrame(benchmark::State& state) {
    TaskFrame f;
    for (auto _ : state)
        if (!f.runBare()) state.SkipWithError("coroutine ended");
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_BareLuaResumeFrame);

// The two take turns frame by frame over the same coroutines, so the
// machine's load and the caches fall on both alike; the thread's processor
// time is counted, so time spent preempted falls on neither.
void BM_LuaTasksAgainstBareResume(benchmark::State& state) {
    TaskFrame f;
    ThreadClock::duration taskTime{}, bareTime{};
    for (auto _ : state) {
        ThreadClock::time_point t0 = ThreadClock::now();
        f.runTasks();
        ThreadClock::time_point t1 = ThreadClock::now();
        if (!f.runBare()) state.SkipWithError("coroutine ended");
        ThreadClock::time_point t2 = ThreadClock::now();
        taskTime += t1 - t0;
        bareTime += t2 - t1;
    }
    if (!f.ok()) state.SkipWithError("tasks ended");
    auto ns = [&](ThreadClock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / double(state.iterations());
    };
    state.counters["tasks_ns"] = ns(taskTime);
    state.counters["bare_ns"] = ns(bareTime);
    state.counters["tasks_vs_bare"] = ns(taskTime) / ns(bareTime);
}
BENCHMARK(BM_LuaTasksAgainstBareResume);

}  // namespace
