#include "elem/mud/script/LuaState.h"

#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/resdata/LuaScriptResource.h"

lua_State* g_LuaState = nullptr;

void LuaDebugPrint(const char*) {}

namespace mud {

namespace {

constexpr int kScriptHeap = 1;

// Lua's allocation hook, on the virtual-memory heap. Blocks never grow in
// place; a failed shrink keeps the old block, since Lua counts on a shrink
// succeeding.
void* luaAlloc(void*, void* ptr, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        if (ptr != nullptr) bent::bent_free(ptr);
        return nullptr;
    }
    void* block = bent::bent_malloc(static_cast<unsigned>(newSize),
                                    bent::getHeap(kScriptHeap) != nullptr ? kScriptHeap : -2,
                                    __FILE__, __LINE__);
    if (block == nullptr) return ptr != nullptr && newSize <= oldSize ? ptr : nullptr;
    if (ptr != nullptr) {
        std::memcpy(block, ptr, oldSize < newSize ? oldSize : newSize);
        bent::bent_free(ptr);
    }
    return block;
}

int luaPrint(lua_State* L) {
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (s == nullptr) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) LuaDebugPrint("\t");
        LuaDebugPrint(s);
        lua_pop(L, 1);
    }
    LuaDebugPrint("\n");
    return 0;
}

int luaDoresource(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return luaL_error(L, "doresource() requires a resource name");
    const char* name = luaL_optlstring(L, 1, nullptr, nullptr);
    lua_settop(L, 0);
    lua_doresource(L, name);
    return 0;
}

int luaDprint(lua_State* L) {
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        LuaDebugPrint(lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "");
        lua_pop(L, 1);
    }
    return 0;
}

// Calls the function below its arguments with _TRACEBACK as the handler.
int tracedCall(lua_State* L, int argumentCount, int resultCount) {
    int base = lua_gettop(L) - argumentCount;
    lua_pushstring(L, "_TRACEBACK");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_insert(L, base);
    int status = lua_pcall(L, argumentCount, resultCount, base);
    lua_remove(L, base);
    return status;
}

}  // namespace

void initLua() {
    lua_State* L = lua_newstate(luaAlloc, nullptr);
    if (L == nullptr) bent::die("Cannot create the script state.");
    g_LuaState = L;
    const lua_CFunction libs[] = {luaopen_base, luaopen_string, luaopen_table, luaopen_math,
                                  luaopen_debug};
    for (lua_CFunction open : libs) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    lua_register(L, "print", luaPrint);
    // This Lua has no _TRACEBACK of its own: the debug library's traceback.
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_setglobal(L, "_TRACEBACK");
    lua_pop(L, 1);
    luaopen_mud(L);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setglobal(L, "registry");
    lua_pushstring(L, "gamecube");
    lua_setglobal(L, "platform");
    lua_settop(L, 0);
}

int luaopen_mud(lua_State* L) {
    lua_register(L, "doresource", luaDoresource);
    lua_register(L, "dprint", luaDprint);
    return 0;
}

int lua_doresource(lua_State* L, const char* name) {
    const twig::LuaScriptResource* script =
        twig::LuaScriptResource::at(findResource<twig::LuaScriptResource>(name));
    if (script == nullptr) return 2;
    int status = luaL_loadbuffer(L, script->getData(), script->getLength(), name);
    if (status == 0) status = tracedCall(L, 0, LUA_MULTRET);
    if (status != 0) lua_report_error(L, nullptr);
    lua_settop(L, 0);
    return 0;
}

bool lua_safecall(lua_State* L, int argumentCount, int resultCount) {
    if (tracedCall(L, argumentCount, resultCount) != 0) lua_report_error(L, nullptr);
    return true;
}

int lua_checked_call(lua_State* L, int argumentCount, int resultCount) {
    return tracedCall(L, argumentCount, resultCount);
}

void lua_report_error(lua_State* L, const char* prefix) {
    const char* message = lua_tostring(L, -1);
    bent::die("%s: %s\n", prefix != nullptr ? prefix : "   ... error",
              message != nullptr ? message : "(no message)");
}

}  // namespace mud
