#include "main/shell/ScriptScheduler.h"

extern "C" {
#include <lua.h>
}

#include "elem/mud/world/Sim.h"

namespace game {

bent::Scheduler* getSchedulerForThread(lua_State* L) {
    bent::Scheduler* s = nullptr;
    if (L != nullptr) {
        lua_getglobal(L, "__scheduler");
        // Only a task sets a light userdata; anything a script put there is
        // not taken for a scheduler.
        if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
            s = static_cast<bent::Scheduler*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    if (s == nullptr && mud::g_sim != nullptr) s = mud::g_sim->gameScheduler;
    return s;
}

}  // namespace game
