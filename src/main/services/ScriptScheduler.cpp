#include "main/services/ScriptScheduler.h"

extern "C" {
#include <lua.h>
}

#include "elem/mud/script/LuaTask.h"
#include "elem/mud/world/Sim.h"

namespace game {

bent::Scheduler* getSchedulerForThread(lua_State* L) {
    // The coroutine's own task first: the global is shared by every task
    // and may name a scheduler that is gone.
    if (mud::LuaTask* task = mud::LuaTask::findByThread(L))
        if (task->getScheduler() != nullptr) return task->getScheduler();
    bent::Scheduler* s = nullptr;
    if (L != nullptr) {
        lua_getglobal(L, "__scheduler");
        // Only a task sets a light userdata; anything a script put there is
        // not taken for a scheduler.
        if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
            s = static_cast<bent::Scheduler*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    // Only a live scheduler is taken from the global.
    mud::Sim* sim = mud::g_sim;
    if (s != nullptr && (sim == nullptr || (s != sim->gameScheduler && s != sim->menuScheduler)))
        s = nullptr;
    if (s == nullptr && mud::g_sim != nullptr) s = mud::g_sim->gameScheduler;
    return s;
}

}  // namespace game
