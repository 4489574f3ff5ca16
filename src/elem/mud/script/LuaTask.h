#pragma once

#include "elem/bent/core/Scheduler.h"

struct lua_State;

namespace mud {

class LuaTaskRef;

// A task that owns one script coroutine and resumes it when due. What the
// coroutine yields decides when it runs next: a number n sleeps
// max(1, int(int(n) * 5/6 + 0.5)) frames; unfinished refs are waited for
// (all of them, or the first after "until_first"); "menu_scheduler" and
// "game_scheduler" move it. A number yielded together with refs is a
// time-out: the task runs again at the first of the two. A coroutine that
// returns or yields nothing ends the task.
class LuaTask : public bent::Task {
public:
    // Longest sleep a yielded number may ask for: larger, NaN-free values
    // are cut to it before they become frames.
    static constexpr float kMaxYieldTicks = 1000000.0f;

    LuaTask(bent::Scheduler* scheduler, int bucket);
    ~LuaTask() override;

    // Starts the function held by the registry reference with the values
    // on the main stack (nothing else may be there) as its arguments; it
    // first runs one frame later. False, doing nothing, for LUA_NOREF.
    static bool startRef(bent::Scheduler* scheduler, int bucket, int functionRef);
    // The same with a global function; false when the global is nil.
    static bool start(bent::Scheduler* scheduler, int bucket, const char* globalName);

    void updateTask() override;
    void abortTask() override;

    // Deletes every live task, oldest first.
    static void abortAll();
    static int getTaskCount() { return s_taskCount; }
    // The live task whose coroutine is L, or null.
    static LuaTask* findByThread(const lua_State* L);

    // The live tasks, set aside with their script state while another runs
    // (see exchangeLua).
    struct List {
        LuaTask* first = nullptr;
        LuaTask* last = nullptr;
        int count = 0;
    };
    // Puts `next` in the place of the live tasks; the tasks that were there.
    static List exchangeList(const List& next);

    // Sets the global __scheduler to this task's scheduler.
    void setSchedulerInLuaEnvironment();

    // Frames a yielded number sleeps.
    static unsigned framesForYield(double n);

    lua_State* thread;
    int argumentCount;
    int threadReference;
    LuaTaskRef* waitList;

private:
    friend class LuaTaskRef;
    // A wait ended: every ref left in the list is released and the task
    // runs at its earliest turn.
    void endWait();

    // s_taskList, in order of construction.
    LuaTask* listNext;
    LuaTask* listPrev;
    static LuaTask* s_first;
    static LuaTask* s_last;
    static int s_taskCount;
};

}  // namespace mud
