#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTask.h"

// One frame of 1,000 script tasks that each yield one frame, against a
// bare loop of lua_resume over the same kind of coroutines (reading the
// yielded number, as a scheduler must). Script memory is on heap 1.

namespace {

constexpr int kTasks = 1000;
const char kBody[] = "return function() while true do coroutine.yield(1) end end";

struct ScriptHeap {
    ScriptHeap() : block(5u << 20), heap(static_cast<unsigned>(block.size()), block.data()) {
        bent::registerHeap(1, &heap);
        mud::initLua();
    }
    ~ScriptHeap() {
        mud::closeLua();
        bent::unregisterHeap(1);
    }
    std::vector<unsigned char> block;
    MallocHeap heap;
};

int functionRef(lua_State* L) {
    luaL_loadstring(L, kBody);
    lua_call(L, 0, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void BM_LuaTaskFrame(benchmark::State& state) {
    ScriptHeap scripts;
    lua_State* L = g_LuaState;
    bent::Scheduler s;
    int ref = functionRef(L);
    for (int i = 0; i < kTasks; ++i) mud::LuaTask::startRef(&s, i % 32, ref);
    s.runTo(s.nextFrame + 2, 1.0f);  // every task has started
    for (auto _ : state) s.runTo(s.nextFrame + 1, 1.0f);
    if (mud::LuaTask::getTaskCount() != kTasks) state.SkipWithError("tasks ended");
    state.SetItemsProcessed(state.iterations() * kTasks);
    state.counters["script_heap_bytes"] = static_cast<double>(scripts.heap.bytesInUse);
}
BENCHMARK(BM_LuaTaskFrame);

void BM_BareLuaResumeFrame(benchmark::State& state) {
    ScriptHeap scripts;
    lua_State* L = g_LuaState;
    int ref = functionRef(L);
    std::vector<lua_State*> threads;
    for (int i = 0; i < kTasks; ++i) {
        lua_State* t = lua_newthread(L);
        luaL_ref(L, LUA_REGISTRYINDEX);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_xmove(L, t, 1);
        threads.push_back(t);
    }
    double sum = 0;
    for (auto _ : state) {
        for (lua_State* t : threads) {
            if (lua_resume(t, 0) != LUA_YIELD) state.SkipWithError("coroutine ended");
            sum += lua_tonumber(t, 1);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_BareLuaResumeFrame);

}  // namespace
