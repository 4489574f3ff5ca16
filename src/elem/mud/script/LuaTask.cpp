/*
 * Runs Lua functions as coroutines driven by a frame scheduler. startRef and start move a function
 * and its arguments from the main stack into a new coroutine and schedule it for the next frame.
 * updateTask resumes it and reads the yielded values to decide when, on which scheduler or after
 * which LuaTaskRefs it runs again. A registry reference keeps the coroutine from being collected,
 * and a linked list holds the live tasks. A task ends by being deleted.
 */
#include "elem/mud/script/LuaTask.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/core/Die.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTaskRef.h"
#include "elem/mud/world/Sim.h"

namespace mud {

LuaTask* LuaTask::s_first = nullptr;
LuaTask* LuaTask::s_last = nullptr;
int LuaTask::s_taskCount = 0;

namespace {

// Ends the program with the task's error and the coroutine's traceback.
[[noreturn]] void reportTaskError(lua_State* thread, int threadReference) {
    // Calls _TRACEBACK(coroutine, message). Each path leaves a message on top of the main stack,
    // where lua_report_error looks; if the traceback itself fails, that is its own error.
    lua_State* L = g_LuaState;
    lua_pushstring(L, "_TRACEBACK");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, threadReference);
        lua_xmove(thread, L, 1);
        if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1))
            lua_report_error(L, "Error running lua task");
    } else {
        lua_pop(L, 1);
        lua_xmove(thread, L, 1);
    }
    lua_report_error(L, "Error running lua task");
}

}  // namespace

LuaTask::LuaTask(bent::Scheduler* scheduler, int bucket)
    : bent::Task(scheduler, bucket),
      thread(nullptr),
      argumentCount(0),
      threadReference(LUA_NOREF),
      waitList(nullptr),
      listNext(nullptr),
      listPrev(s_last) {
    if (s_last != nullptr)
        s_last->listNext = this;
    else
        s_first = this;
    s_last = this;
    ++s_taskCount;
}

LuaTask::~LuaTask() {
    // Unlinks from either end or the middle, so tasks may die in any order. The reference is given
    // back to the current g_LuaState, so that must still be the state the task was started in.
    if (listPrev != nullptr)
        listPrev->listNext = listNext;
    else
        s_first = listNext;
    if (listNext != nullptr)
        listNext->listPrev = listPrev;
    else
        s_last = listPrev;
    --s_taskCount;
    if (threadReference != LUA_NOREF && g_LuaState != nullptr)
        luaL_unref(g_LuaState, LUA_REGISTRYINDEX, threadReference);
    while (LuaTaskRef* r = waitList) r->breakConnections();
}

bool LuaTask::startRef(bent::Scheduler* scheduler, int bucket, int functionRef) {
    if (functionRef == LUA_NOREF) return false;
    lua_State* L = g_LuaState;
    lua_rawgeti(L, LUA_REGISTRYINDEX, functionRef);
    LuaTask* task = new LuaTask(scheduler, bucket);
    task->thread = lua_newthread(L);
    task->threadReference = luaL_ref(L, LUA_REGISTRYINDEX);
    task->setSchedulerInLuaEnvironment();
    // luaL_ref popped the coroutine, so the function is on top again and moves first. Everything
    // left on the main stack becomes its arguments: with a, b below the function, the coroutine
    // gets function, a, b and argumentCount is 2.
    lua_xmove(L, task->thread, 1);
    task->argumentCount = lua_gettop(L);
    lua_xmove(L, task->thread, task->argumentCount);
    task->scheduleAt(scheduler->currentFrame + 1);
    return true;
}

bool LuaTask::start(bent::Scheduler* scheduler, int bucket, const char* globalName) {
    lua_State* L = g_LuaState;
    lua_getglobal(L, globalName);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    LuaTask* task = new LuaTask(scheduler, bucket);
    task->thread = lua_newthread(L);
    task->threadReference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_xmove(L, task->thread, 1);
    task->argumentCount = lua_gettop(L);
    lua_xmove(L, task->thread, task->argumentCount);
    task->scheduleAt(scheduler->currentFrame + 1);
    return true;
}

unsigned LuaTask::framesForYield(double n) {
    // Under two ticks (yield(1), what most tasks yield) is always one frame.
    if (n < 2.0) return 1;
    // NaN fails every comparison, so it gets past the test above and must be caught before the
    // cast to int.
    if (std::isnan(n)) return 1;
    if (n > kMaxYieldTicks) n = kMaxYieldTicks;
    if (n < -kMaxYieldTicks) n = -kMaxYieldTicks;
    float ticks = static_cast<float>(static_cast<int>(n));
    // Five frames for six ticks, rounded to nearest: 60 ticks give 50 frames, 3 give 2.5 and so 3.
    int k = static_cast<int>(ticks * 5.0f / 6.0f + 0.5f);
    return k > 1 ? static_cast<unsigned>(k) : 1u;
}

void LuaTask::updateTask() {
    while (LuaTaskRef* r = waitList) r->breakConnections();
    lua_State* L = g_LuaState;
    // The registry is open to scripts: the coroutine must still be the one
    // this task holds before it is resumed.
    lua_rawgeti(L, LUA_REGISTRYINDEX, threadReference);
    bool same = lua_tothread(L, -1) == thread;
    lua_pop(L, 1);
    if (!same) {
        lua_pushstring(L, "the task's coroutine was released by a script");
        lua_report_error(L, "Error running lua task");
    }
    int args = argumentCount;
    // The arguments count for the first resume only; later ones pass none.
    argumentCount = 0;
    int status = lua_resume(thread, args);
    if (status == 0) {
        // The function returned: the script is over, whatever it returned.
        delete this;
        return;
    }
    if (status != LUA_YIELD) reportTaskError(thread, threadReference);
    int n = lua_gettop(thread);
    // A bare yield() ends the task, just as returning does.
    if (n == 0) {
        delete this;
        return;
    }
    int delay = -1;
    bool untilFirstMode = false;
    bool moved = false;
    for (int i = 1; i <= n; ++i) {
        int type = lua_type(thread, i);
        if (type == LUA_TNUMBER) {
            delay = static_cast<int>(framesForYield(lua_tonumber(thread, i)));
        } else if (type == LUA_TSTRING) {
            const char* s = lua_tostring(thread, i);
            if (std::strcmp(s, "until_first") == 0) {
                untilFirstMode = true;
            } else if (std::strcmp(s, "menu_scheduler") == 0 ||
                       std::strcmp(s, "game_scheduler") == 0) {
                bent::Scheduler* to = nullptr;
                if (g_sim != nullptr)
                    to = s[0] == 'm' ? g_sim->menuScheduler : g_sim->gameScheduler;
                if (to != nullptr) {
                    setScheduler(to);
                    moved = true;
                    // Drops a number read earlier: yield("menu_scheduler", 60) keeps its 50
                    // frames, yield(60, "menu_scheduler") does not.
                    delay = -1;
                }
            } else if (lua_isnumber(thread, i)) {
                delay = static_cast<int>(framesForYield(lua_tonumber(thread, i)));
            }
        } else if (type == LUA_TUSERDATA) {
            LuaTaskRef* r = LuaTaskRef::getFromStack(thread, i);
            // The mode applies from where it appears: in yield(a, "until_first", b), a joins
            // without it and b with it.
            if (r != nullptr && !r->isFinished()) r->joinWait(this, untilFirstMode);
        }
    }
    if (moved) setSchedulerInLuaEnvironment();
    if (isScheduled()) return;
    // A number beside pending references acts as a time limit, since the next update breaks the
    // remaining waits. With references alone the task stays unscheduled until endWait.
    if (delay >= 0)
        scheduleAt(scheduler->currentFrame + static_cast<unsigned>(delay));
    else if (waitList == nullptr)
        scheduleSoon();
}

void LuaTask::abortTask() { delete this; }

// Restarts from the head because each delete unlinks and frees that node.
void LuaTask::abortAll() {
    while (s_first != nullptr) delete s_first;
}

LuaTask::List LuaTask::exchangeList(const List& next) {
    const List previous{s_first, s_last, s_taskCount};
    s_first = next.first;
    s_last = next.last;
    s_taskCount = next.count;
    return previous;
}

LuaTask* LuaTask::findByThread(const lua_State* L) {
    if (L == nullptr) return nullptr;
    for (LuaTask* t = s_first; t != nullptr; t = t->listNext)
        if (t->thread == L) return t;
    return nullptr;
}

void LuaTask::setSchedulerInLuaEnvironment() {
    lua_State* L = thread != nullptr ? thread : g_LuaState;
    lua_pushlightuserdata(L, getScheduler());
    lua_setglobal(L, "__scheduler");
}

void LuaTask::endWait() {
    // Cuts the remaining waits, then replaces any pending time limit with an early run.
    while (LuaTaskRef* r = waitList) {
        r->breakConnections();
        r->released = 1;
    }
    unschedule();
    scheduleSoon();
}

}  // namespace mud
