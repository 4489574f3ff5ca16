#pragma once

extern "C" {
#include <lua.h>
}

// The program's one Lua state; the game shell makes it at start-up with
// mud::initLua, before any config table is made. Null until then.
extern lua_State* g_LuaState;

namespace mud {

// Creates g_LuaState on heap 1 with the base, string, table, math and debug
// libraries and the engine's globals.
void initLua();
// Runs the loaded "lua!" resource of that name; 0 when it ran, 2 when no
// such resource is loaded. A load or run error is fatal.
int lua_doresource(lua_State* L, const char* name);
// Protected calls under the traceback handler: safecall dies on failure,
// checked_call returns the status and leaves the message on the stack.
bool lua_safecall(lua_State* L, int argumentCount, int resultCount);
int lua_checked_call(lua_State* L, int argumentCount, int resultCount);
[[noreturn]] void lua_report_error(lua_State* L, const char* prefix);
int luaopen_mud(lua_State* L);

}  // namespace mud

// The scripts' debug output: discarded.
void LuaDebugPrint(const char* text);
