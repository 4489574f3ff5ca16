#pragma once

extern "C" {
#include <lua.h>
}

// The program's one Lua state; the game shell makes it at start-up, before
// any config table is made. Null until then.
extern lua_State* g_LuaState;
