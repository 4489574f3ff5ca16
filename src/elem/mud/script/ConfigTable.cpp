/*
 * Gives C++ code typed access to Lua tables. A ConfigTable owns one registry reference, which
 * keeps its table from being collected; path lookups move that reference and the destructor
 * releases it. Reads push the table and the wanted value, convert the value and put the stack back
 * to its earlier height, and they return the caller's default when the value is missing or of an
 * unsuitable type. Apart from the constructor that takes a state, the methods work on g_LuaState,
 * and without one reads give defaults and writes do nothing.
 */
#include "elem/mud/script/ConfigTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"

namespace mud {

namespace {

// Registry key of the table that keeps the texts of numbers read as
// strings alive: a converted text would otherwise be garbage the moment
// the read pops it.
const char kNumberTexts[] = "mud.ConfigTable.numberTexts";

// Pops the number on top of L's stack and returns a lasting "%.8g" text of it.
const char* numberText(lua_State* L) {
    char buf[32];
    // Going through float rounds the value first: 16777217 becomes the text "16777216", and 0.1
    // stays "0.1".
    std::snprintf(buf, sizeof buf, "%.8g",
                  static_cast<double>(static_cast<float>(lua_tonumber(L, -1))));
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kNumberTexts);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 16);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kNumberTexts);
    }
    // The text is pushed twice, once as the key that rawset pops and once to read the pointer
    // from. Equal texts share one entry, so the table grows by one for each distinct text.
    lua_pushstring(L, buf);
    lua_pushvalue(L, -1);
    lua_pushboolean(L, 1);
    lua_rawset(L, -4);  // texts[text] = true keeps the text
    const char* s = lua_tostring(L, -1);
    lua_pop(L, 2);
    return s;
}

}  // namespace

ConfigTable::ConfigTable() : reference(NO_REFERENCE) { findGlobals(); }

ConfigTable::ConfigTable(const char* path) : reference(NO_REFERENCE) { findTable(path); }

ConfigTable::ConfigTable(const ConfigTable& parent, const char* path) : reference(NO_REFERENCE) {
    lua_State* L = g_LuaState;
    // Takes a second reference to the parent's table, so that findSubTable can move this one and
    // release can drop it without touching the parent's.
    if (L != nullptr && parent.reference != NO_REFERENCE) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, parent.reference);
        reference = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    if (path != nullptr) findSubTable(path);
}

ConfigTable::ConfigTable(lua_State* L, int locked) : reference(NO_REFERENCE) {
    // lua_error does not return, so an unlocked request never reaches the reference below.
    // Otherwise luaL_ref pops the value on top of L and keeps it.
    if (locked == 0) {
        lua_pushstring(L, "unlocked references are obsolete");
        lua_error(L);
    }
    reference = luaL_ref(L, LUA_REGISTRYINDEX);
}

ConfigTable::~ConfigTable() { release(); }

void ConfigTable::release() {
    // With the Lua state gone there is no registry to give the slot back to, so the number is just
    // forgotten.
    if (reference != NO_REFERENCE && g_LuaState != nullptr) {
        luaL_unref(g_LuaState, LUA_REGISTRYINDEX, reference);
    }
    reference = NO_REFERENCE;
}

// On true the table is left on the stack for the caller to pop; on false the stack is as it was.
bool ConfigTable::pushTable() const {
    if (g_LuaState == nullptr || reference == NO_REFERENCE) return false;
    lua_rawgeti(g_LuaState, LUA_REGISTRYINDEX, reference);
    // A nil reference, or a registry slot a script changed, holds no
    // table: indexing it would raise an error outside any protected call.
    if (lua_istable(g_LuaState, -1)) return true;
    lua_pop(g_LuaState, 1);
    return false;
}

void ConfigTable::findGlobals() {
    release();
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    reference = luaL_ref(L, LUA_REGISTRYINDEX);
}

bool ConfigTable::findTable(const char* path) {
    findGlobals();
    return findSubTable(path);
}

// Follows a dotted path one table at a time, moving the reference at each step. For "video.modes"
// it goes to video, then to modes. If modes is missing, the result is false and the reference
// stays on video, not on the starting table.
bool ConfigTable::findSubTable(const char* path) {
    lua_State* L = g_LuaState;
    if (path == nullptr || *path == '\0') return true;
    if (L == nullptr || reference == NO_REFERENCE) return false;
    int top = lua_gettop(L);
    bool found = true;
    const char* p = path;
    for (;;) {
        const char* dot = std::strchr(p, '.');
        size_t len = dot != nullptr ? static_cast<size_t>(dot - p) : std::strlen(p);
        if (!pushTable()) {
            found = false;
            break;
        }
        // The key is always a string, so "list.1" looks for the key "1" and does not reach the
        // array element 1.
        lua_pushlstring(L, p, len);
        lua_gettable(L, -2);
        if (lua_type(L, -1) != LUA_TTABLE) {
            found = false;
            break;
        }
        // The old reference can go first because the new table is still on the stack. luaL_ref
        // pops that one, and the pop after it removes the old table.
        luaL_unref(L, LUA_REGISTRYINDEX, reference);
        reference = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
        if (dot == nullptr) break;
        p = dot + 1;
    }
    lua_settop(L, top);
    return found;
}

void ConfigTable::makeTable(const char* name) {
    release();
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_createtable(L, 0, 0);
    // setfield pops one copy of the table and luaL_ref the other. A global that already has this
    // name is replaced.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
    reference = luaL_ref(L, LUA_REGISTRYINDEX);
}

namespace {

// Pushes t[key] after the table; returns the stack top to restore, or -1
// when there is nothing to read.
int pushField(const ConfigTable& t, lua_State* L, const char* key) {
    if (L == nullptr) return -1;
    int top = lua_gettop(L);
    if (!t.pushTable()) return -1;
    lua_pushstring(L, key);
    lua_gettable(L, -2);
    return top;
}

int pushElement(const ConfigTable& t, lua_State* L, int i) {
    if (L == nullptr) return -1;
    int top = lua_gettop(L);
    if (!t.pushTable()) return -1;
    // Callers count from 0 and Lua arrays from 1, so i = 0 reads t[1]. The read is raw, so unlike
    // pushField it runs no metamethods.
    lua_rawgeti(L, -1, i + 1);
    return top;
}

const char* stringOnTop(lua_State* L, const char* def) {
    if (lua_type(L, -1) == LUA_TNUMBER) {
        // numberText pops what it reads, so it is given a copy.
        lua_pushvalue(L, -1);
        return numberText(L);
    }
    // This text belongs to Lua and lasts only while something there, such as the table, still
    // holds it; callers who need it longer must copy it.
    if (lua_type(L, -1) == LUA_TSTRING) return lua_tostring(L, -1);
    return def;
}

}  // namespace

bool ConfigTable::getBool(const char* key, bool def) const {
    lua_State* L = g_LuaState;
    int top = pushField(*this, L, key);
    if (top < 0) return def;
    bool v = def;
    if (lua_type(L, -1) == LUA_TBOOLEAN) {
        v = lua_toboolean(L, -1) != 0;
    } else if (lua_type(L, -1) == LUA_TNUMBER) {
        // The number 0 counts as false here, although Lua itself treats it as true. Strings and
        // other types give the default.
        v = lua_tonumber(L, -1) != 0;
    }
    lua_settop(L, top);
    return v;
}

float ConfigTable::getFloat(const char* key, float def, float lo, float hi) const {
    lua_State* L = g_LuaState;
    int top = pushField(*this, L, key);
    // Without a table the default is returned as it is, not limited to lo and hi.
    if (top < 0) return def;
    float v = scriptFloat(L, -1, def, lo, hi);
    lua_settop(L, top);
    return v;
}

const char* ConfigTable::getString(const char* key, const char* def) const {
    lua_State* L = g_LuaState;
    int top = pushField(*this, L, key);
    if (top < 0) return def;
    const char* v = stringOnTop(L, def);
    lua_settop(L, top);
    return v;
}

void* ConfigTable::getUserdata(const char* key, void* def) const {
    lua_State* L = g_LuaState;
    int top = pushField(*this, L, key);
    if (top < 0) return def;
    // Only light userdata is accepted; a full userdata gives the default.
    void* v = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : def;
    lua_settop(L, top);
    return v;
}

int ConfigTable::getElementCount() const {
    lua_State* L = g_LuaState;
    if (!pushTable()) return 0;
    int n = 0;
    lua_pushnil(L);
    // Counts keys of any kind, so {10, 20, x = 1} gives 3 where getArrayLength gives 2. The value
    // is popped and the key left, because lua_next needs it to go on.
    while (lua_next(L, -2) != 0) {
        ++n;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return n;
}

int ConfigTable::getArrayLength() const {
    lua_State* L = g_LuaState;
    if (!pushTable()) return 0;
    int n = static_cast<int>(lua_objlen(L, -1));
    lua_pop(L, 1);
    return n;
}

int ConfigTable::getElementType(int i) const {
    lua_State* L = g_LuaState;
    int top = pushElement(*this, L, i);
    if (top < 0) return 0;
    int type = 0;
    switch (lua_type(L, -1)) {
        case LUA_TNUMBER:
            type = 2;
            break;
        case LUA_TSTRING:
            // A string that reads as a number is reported as a number: "12" gives 2, "abc" gives
            // 1. Nil and the types without a case give 0.
            type = lua_isnumber(L, -1) ? 2 : 1;
            break;
        case LUA_TBOOLEAN:
            type = 3;
            break;
        case LUA_TTABLE:
            type = 4;
            break;
        case LUA_TLIGHTUSERDATA:
            type = 5;
            break;
        default:
            break;
    }
    lua_settop(L, top);
    return type;
}

float ConfigTable::getElementAsFloat(int i, float def, float lo, float hi) const {
    lua_State* L = g_LuaState;
    int top = pushElement(*this, L, i);
    if (top < 0) return def;
    float v = scriptFloat(L, -1, def, lo, hi);
    lua_settop(L, top);
    return v;
}

const char* ConfigTable::getElementAsString(int i, const char* def) const {
    lua_State* L = g_LuaState;
    int top = pushElement(*this, L, i);
    if (top < 0) return def;
    const char* v = stringOnTop(L, def);
    lua_settop(L, top);
    return v;
}

bool ConfigTable::getElementAsBool(int i, bool def) const {
    lua_State* L = g_LuaState;
    int top = pushElement(*this, L, i);
    if (top < 0) return def;
    // Stricter than getBool: a number here gives the default.
    bool v = lua_type(L, -1) == LUA_TBOOLEAN ? lua_toboolean(L, -1) != 0 : def;
    lua_settop(L, top);
    return v;
}

void ConfigTable::setFloat(const char* key, float value) const {
    lua_State* L = g_LuaState;
    if (!pushTable()) return;
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_settable(L, -3);
    lua_pop(L, 1);
}

void ConfigTable::setUserdata(const char* key, void* value) const {
    lua_State* L = g_LuaState;
    if (!pushTable()) return;
    lua_pushstring(L, key);
    // Only the pointer is stored, so the object must outlive its use from the table.
    lua_pushlightuserdata(L, value);
    lua_settable(L, -3);
    lua_pop(L, 1);
}

// Lists the string keys whose values are tables, in global or, if field is given, in
// global[field]. The names are copies, and lua_next gives them in no fixed order.
std::vector<std::string> scriptRecordNames(lua_State* L, const char* global, const char* field) {
    std::vector<std::string> names;
    if (L == nullptr || global == nullptr) return names;
    const int top = lua_gettop(L);
    lua_getglobal(L, global);
    if (field != nullptr && lua_istable(L, -1)) lua_getfield(L, -1, field);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The key's type is checked before lua_tostring, which would turn a number key into a
            // string in place and confuse lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
                names.emplace_back(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return names;
}

}  // namespace mud
