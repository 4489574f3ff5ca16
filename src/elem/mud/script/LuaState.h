#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/script/LuaTask.h"

// The program's one Lua state; the game shell makes it at start-up with
// mud::initLua, before any config table is made. Null until then.
extern lua_State* g_LuaState;

namespace mud {

// Creates g_LuaState on heap 1 with the base, string, table, math and debug
// libraries and the engine's globals. The registry stays reachable as the
// global `registry` (the debug library offers it anyway through
// debug.getregistry); the engine therefore never trusts what it reads back
// from the registry without checking its kind, and loads source text only.
// The base library's dofile and loadfile are removed (they open host
// files), and its loadstring and load refuse byte code (string.dump's).
void initLua();
// Aborts every script task, closes g_LuaState and forgets the registry
// references the engine keeps, so that a new state starts clean.
void closeLua();

// The script state with what the engine keeps beside it: its live tasks,
// the metatables' registry references and the bytes it holds. exchangeLua
// puts `next` in the running state's place and returns the running one, so
// a state of its own (a test's) can run while the program's is set aside,
// and the program's comes back whole. The empty record is no state at all.
struct LuaStateSlot {
    lua_State* state = nullptr;
    LuaTask::List tasks;
    int taskRefMetatable = LUA_NOREF;
    int nodeReferenceMetatable = LUA_NOREF;
    size_t bytes = 0;
};
LuaStateSlot exchangeLua(const LuaStateSlot& next);

// Runs the loaded "lua!" resource of that name; 0 when it ran, 2 when no
// such resource is loaded. A load or run error is fatal.
int lua_doresource(lua_State* L, const char* name);
// Loads script data as a "lua!" record holds it: a chunk, or the packed
// form, inflated first. Only source text is accepted. Returns 0 with the
// function pushed, or a Lua error status with the message pushed.
int lua_loadscriptdata(lua_State* L, const char* data, uint32_t length, const char* chunkName);
// Protected calls under the traceback handler: safecall dies on failure,
// checked_call returns the status and leaves the message on the stack.
bool lua_safecall(lua_State* L, int argumentCount, int resultCount);
int lua_checked_call(lua_State* L, int argumentCount, int resultCount);
[[noreturn]] void lua_report_error(lua_State* L, const char* prefix);
// Loads and runs text as chunk "string"; empties the stack and returns the
// load or call status. Not fatal.
int lua_dostring(lua_State* L, const char* text);
int luaopen_mud(lua_State* L);

// Lua's block moves and frees on the script heap, as plain functions.
void* lua_realloc(void* ptr, size_t oldSize, size_t newSize);
void lua_free(void* ptr);
// Bytes the script state holds through its allocator.
size_t getLuaMemoryInUse();

// Notes damaged script records ("lua!") as their file loads; see
// registerLoadChecks.
void installLuaScriptLoadHook();

}  // namespace mud

namespace game {
// Formats at most 159 characters for the scripts' debug output.
void luaScriptPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
}  // namespace game

// The scripts' debug output: discarded.
void LuaDebugPrint(const char* text);
