/*
 * Reads the records of the Lua table levels and turns them into what a level start needs: single
 * fields, the factory for the level's type and the names of its files. Lookups for one level go
 * through pushEntry, which leaves a value on the Lua stack just when it returns true, so a false
 * result needs no pop. File names come in two steps: levelFileName picks the path and checks it,
 * then levelResourceName adds the language. Nothing is cached here, so a changed table shows at
 * the next call.
 */
#include "main/levels/LevelEntry.h"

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
#include "main/levels/LevelTypes.h"
#include "main/services/Localization.h"

namespace game {

namespace {

// Pushes levels[level]; false (nothing pushed) when it is not a table.
bool pushEntry(lua_State* L, const char* level) {
    if (L == nullptr || level == nullptr) return false;
    lua_getglobal(L, "levels");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // The whole level name is one key, slashes and dots included. The stack now holds levels and
    // the entry; removing the slot below the top leaves the entry alone, so a true result adds
    // exactly one value.
    lua_getfield(L, -1, level);
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

}  // namespace

const char* getStartLevelName() {
    mud::ConfigTable levels("levels");
    return levels.getString("startLevel", kDefaultStartLevelName);
}

// --- levels entries -------------------------------------------------------

bool hasLevelEntry(const char* level) {
    lua_State* L = g_LuaState;
    if (!pushEntry(L, level)) return false;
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
    // Cutting to size - 4 characters leaves room for three dots and the terminator: with a buffer
    // of 600 that is 596 + 3 + 1.
    if (list.size() >= size) list = list.substr(0, size > 4 ? size - 4 : 0) + "...";
    std::snprintf(out, size, "%s", list.c_str());
}

const char* levelEntryString(const char* level, const char* key, const char* def) {
    lua_State* L = g_LuaState;
    if (!pushEntry(L, level)) return def;
    mud::ConfigTable entry(L, 1);
    const char* value = entry.getString(key, def);
    return value;
}

float levelEntryFloat(const char* level, const char* key, float def) {
    lua_State* L = g_LuaState;
    if (!pushEntry(L, level)) return def;
    mud::ConfigTable entry(L, 1);
    return entry.getFloat(key, def);
}

bool levelEntryBool(const char* level, const char* key, bool def) {
    lua_State* L = g_LuaState;
    if (!pushEntry(L, level)) return def;
    mud::ConfigTable entry(L, 1);
    return entry.getBool(key, def);
}

void forEachEntryPair(const char* level, const char* table, void (*fn)(const char*, float)) {
    lua_State* L = g_LuaState;
    if (!pushEntry(L, level)) return;
    lua_getfield(L, -1, table);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        // lua_next swaps the key for the next key and value, so a round pops the value and keeps
        // the key. lua_tostring would change a number key in place and confuse the walk, which is
        // why the type is tested first.
        while (lua_next(L, -2) != 0) {
            // Keys are read as they are; a number key is no name.
            if (lua_type(L, -2) == LUA_TSTRING) {
                const char* name = lua_tostring(L, -2);
                fn(name, mud::scriptFloat(L, -1, 0.0f));
            }
            lua_pop(L, 1);
        }
    }
    // Two values in either case: the field, table or not, and the entry.
    lua_pop(L, 2);
}

LevelFactory levelFactory(const char* level) {
    lua_State* L = g_LuaState;
    if (!pushEntry(L, level)) return findLevelFactory("GameLevel");
    lua_getfield(L, -1, "levelType");
    LevelFactory make = nullptr;
    const int type = lua_type(L, -1);
    bool known = false;
    if (type == LUA_TNIL) {
        make = findLevelFactory("GameLevel");
        known = true;
    } else if (type == LUA_TLIGHTUSERDATA) {
        // The pointer is just an address until levelTypeName finds it among the registered types,
        // so a stray one ends in the die below and is not returned.
        make = reinterpret_cast<LevelFactory>(lua_touserdata(L, -1));
        known = levelTypeName(make) != nullptr;
    } else if (type == LUA_TSTRING) {
        make = findLevelFactory(lua_tostring(L, -1));
        known = make != nullptr;
    }
    lua_pop(L, 2);
    if (!known) bent::die("Level %s: levelType is not a registered LevelType value.", level);
    return make;
}

bool isScreenLevel(const char* level) {
    if (!hasLevelEntry(level)) return false;
    LevelFactory make = levelFactory(level);
    const char* name = levelTypeName(make);
    return name != nullptr &&
           (std::strcmp(name, "MovieLevel") == 0 || std::strcmp(name, "TextLevel") == 0 ||
            std::strcmp(name, "HardwareCheckLevel") == 0);
}

// --- file names -----------------------------------------------------------

bool staysInsideDisc(const char* path) {
    if (path == nullptr) return true;
    const char* p = path;
    while (*p != '\0') {
        while (*p == '/' || *p == '\\') ++p;
        const char* start = p;
        while (*p != '\0' && *p != '/' && *p != '\\') ++p;
        // A part is refused when it is exactly two dots: "a/../b" fails, while "a/..b" has a part
        // of three characters and passes.
        if (p - start == 2 && start[0] == '.' && start[1] == '.') return false;
    }
    return true;
}

void levelFileName(const char* level, char* out, size_t size) {
    out[0] = '\0';
    const char* file = level;
    if (hasLevelEntry(level)) {
        const char* type = levelTypeName(levelFactory(level));
        // out was emptied at the top, so a movie level leaves with an empty name, and
        // levelResourceName makes an empty resource name of that.
        if (type != nullptr && std::strcmp(type, "MovieLevel") == 0) return;
        file = levelEntryString(level, "levelFile", level);
    }
    if (!staysInsideDisc(file))
        bent::die("Level %s: the file \"%s\" leads out of the disc folder.", level, file);
    std::snprintf(out, size, "%s", file);
}

void levelResourceName(const char* file, char* out, size_t size) {
    if (file == nullptr || file[0] == '\0') {
        out[0] = '\0';
        return;
    }
    std::snprintf(out, size, "%s_%s.res", file,
                  Localization::getLocalization().getLanguageString());
}

}  // namespace game
