/*
 * Exposes game-state values and debug options to Lua as two global objects whose fields are
 * computed on access. Each global is an empty userdata with its own __index and __newindex
 * functions, so Lua passes the key as argument 2 and a written value as argument 3. Game-state
 * writes turn bad numbers into 0, while option writes raise a script error for them.
 */
#include "elem/mud/script/ScriptValues.h"

#include <cmath>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/ScriptNumber.h"

namespace mud {

namespace {

// The field name of an access; a key that is neither a string nor a number
// is a script error naming the access.
const char* checkName(lua_State* L, const char* what) {
    // The type is read before lua_tostring, which converts a number key to a string in place.
    // luaL_error does not return, so callers get a non-null name.
    int type = lua_type(L, 2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        luaL_error(L, "%s: the name must be a string, not a %s", what, luaL_typename(L, 2));
    return lua_tostring(L, 2);
}

int getGamestate(lua_State* L) {
    const char* name = checkName(L, "get_gamestate");
    GameStateVar var(name);
    lua_pushnumber(L, var.get());
    return 1;
}

int setGamestate(lua_State* L) {
    const char* name = checkName(L, "set_gamestate");
    GameStateVar::set(name, scriptFloat(L, 3, 0.0f));
    return 0;
}

int getOption(lua_State* L) {
    bent::DebugOptionShared* o = bent::DebugOption::findShared(checkName(L, "get_option"));
    if (o == nullptr) return 0;
    lua_pushnumber(L, o->value);
    return 1;
}

int setOption(lua_State* L) {
    const char* name = checkName(L, "set_option");
    bent::DebugOptionShared* o = bent::DebugOption::findShared(name);
    if (o == nullptr) return luaL_error(L, "attempt to set unknown debug option '%s'", name);
    if (!lua_isnumber(L, 3))
        return luaL_error(L, "set_option: option '%s' needs a number, not a %s", name,
                          luaL_typename(L, 3));
    double v = lua_tonumber(L, 3);
    // NaN would slip through both range tests below, since its comparisons are false, and has no
    // int value.
    if (std::isnan(v)) return luaL_error(L, "set_option: option '%s' cannot be nan", name);
    // Options index tables and pick modes: keep them in their range.
    double lo = o->max > o->min ? o->min : -2147483648.0;
    // The maximum is exclusive: with min 0 and max 4, writing 7 stores 3 and writing 2.9 stores 2.
    // Without a proper range the limits are those of an int.
    double hi = o->max > o->min ? o->max - 1.0 : 2147483647.0;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    o->set(static_cast<int>(v));
    return 0;
}

// A userdata has no fields of its own, so reads and writes both reach the metamethods.
// lua_setglobal pops the last value, leaving the stack empty.
void makeGlobal(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set) {
    lua_settop(L, 0);
    lua_newuserdata(L, 0);
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, get);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, set);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setglobal(L, name);
}

}  // namespace

int luaopen_gamestate(lua_State* L) {
    makeGlobal(L, "gamestate", getGamestate, setGamestate);
    return 0;
}

int luaopen_options(lua_State* L) {
    makeGlobal(L, "options", getOption, setOption);
    return 0;
}

}  // namespace mud
