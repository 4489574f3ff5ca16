/*
 * Looks up fields of a level's record in the global Lua table levels, and checks and builds the
 * names of level files. The readers go through pushLevelEntry, which leaves either one table on
 * the Lua stack or nothing, so a reader that gets false returns at once with no stack to clean up.
 */
#include "main/services/LevelEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/Die.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"
#include "main/services/Localization.h"

namespace game {

bool pushLevelEntry(lua_State* L, const char* level) {
    if (L == nullptr || level == nullptr) return false;
    lua_getglobal(L, "levels");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, level);
    // Drops the levels table from under the field, so that one value is left to test, be it a
    // table or nil.
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

const char* getStartLevelName() {
    mud::ConfigTable levels("levels");
    return levels.getString("startLevel", kDefaultStartLevelName);
}

// --- levels entries -------------------------------------------------------

bool hasLevelEntry(const char* level) {
    lua_State* L = g_LuaState;
    if (!pushLevelEntry(L, level)) return false;
    lua_pop(L, 1);
    return true;
}

void listLevelEntries(char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    std::vector<std::string> names = mud::scriptRecordNames(g_LuaState, "levels", nullptr);
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    if (list.empty()) list = "none";
    // Leaves room for the dots and the terminator: with size 16, a list of 20 characters keeps 12,
    // and 12 + 3 + 1 fills out exactly.
    if (list.size() >= size) list = list.substr(0, size > 4 ? size - 4 : 0) + "...";
    std::snprintf(out, size, "%s", list.c_str());
}

const char* levelEntryString(const char* level, const char* key, const char* def) {
    lua_State* L = g_LuaState;
    if (!pushLevelEntry(L, level)) return def;
    // The pushed entry is handed to the ConfigTable; unlike in hasLevelEntry, nothing is popped
    // here.
    mud::ConfigTable entry(L, 1);
    const char* value = entry.getString(key, def);
    return value;
}

float levelEntryFloat(const char* level, const char* key, float def) {
    lua_State* L = g_LuaState;
    if (!pushLevelEntry(L, level)) return def;
    mud::ConfigTable entry(L, 1);
    return entry.getFloat(key, def);
}

bool levelEntryBool(const char* level, const char* key, bool def) {
    lua_State* L = g_LuaState;
    if (!pushLevelEntry(L, level)) return def;
    mud::ConfigTable entry(L, 1);
    return entry.getBool(key, def);
}

void forEachEntryPair(const char* level, const char* table, void (*fn)(const char*, float)) {
    lua_State* L = g_LuaState;
    if (!pushLevelEntry(L, level)) return;
    // A missing field pushes nil, so there are two values to pop at the end either way.
    lua_getfield(L, -1, table);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // Keys are read as they are; a number key is no name.
            if (lua_type(L, -2) == LUA_TSTRING) {
                // lua_tostring would turn a number key into a string in place and confuse
                // lua_next; the type test keeps such keys away from it.
                const char* name = lua_tostring(L, -2);
                fn(name, mud::scriptFloat(L, -1, 0.0f));
            }
            // Takes off the value but leaves the key, from which lua_next goes on.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
}

// --- file names -----------------------------------------------------------

bool staysInsideDisc(const char* path) {
    if (path == nullptr) return true;
    const char* p = path;
    while (*p != '\0') {
        while (*p == '/' || *p == '\\') ++p;
        const char* start = p;
        while (*p != '\0' && *p != '/' && *p != '\\') ++p;
        // Only a whole part of two dots is refused: a/../b gives false, while a/..b passes because
        // that part has three characters.
        if (p - start == 2 && start[0] == '.' && start[1] == '.') return false;
    }
    return true;
}

void levelResourceName(const char* file, char* out, size_t size) {
    // out needs room for at least one character, as the terminator is written without looking at
    // size.
    if (file == nullptr || file[0] == '\0') {
        out[0] = '\0';
        return;
    }
    // The name a/b becomes a/b_french.res when the language is French; a result longer than out is
    // cut.
    std::snprintf(out, size, "%s_%s.res", file,
                  Localization::getLocalization().getLanguageString());
}

}  // namespace game
