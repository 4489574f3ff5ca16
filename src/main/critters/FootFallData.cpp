/*
 * Loads footfall records from the Lua global `footfalls` into one map and looks them up by name.
 * init fills the map, find reads it and uninit empties it; the map owns the records. A pointer
 * from find therefore goes stale after uninit, or after an init that reads the same name again.
 */
#include "main/critters/FootFallData.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "elem/bent/memory/Heap.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"

#include <lua.h>

namespace game {

namespace {

using FootFallMap = std::unordered_map<std::string, FootFallData*>;

FootFallMap& footfallDataMap() {
    // Never destroyed: records may still be asked for during static
    // destruction, and the system heap owns the map.
    static FootFallMap* map = [] {
        bent::ScopedCurrentHeap system(-2);
        auto* m = new FootFallMap();
        m->reserve(100);
        return m;
    }();
    return *map;
}

// Storing and finding both cut here, so a 35-character name is still found; two names alike in
// their first 29 characters share one record.
std::string cutName(const char* name) {
    std::string s(name);
    if (s.size() > static_cast<size_t>(FootFallData::kNameLength))
        s.resize(FootFallData::kNameLength);
    return s;
}

// Tries prefix1 to prefix4. The count is added to, not set, so it must start at 0, as it does in a
// new record.
void readSlots(const mud::ConfigTable& table, const char* prefix, const char* out[], int* count) {
    for (int i = 0; i < FootFallData::kSlots; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%s%d", prefix, i + 1);
        out[i] = table.getString(key, nullptr);
        if (out[i] != nullptr) ++*count;
    }
}

}  // namespace

void FootFallData::init() {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_getglobal(L, "footfalls");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushnil(L);
        // lua_next takes the key off the top and pushes the next key and its value, so each pass
        // must end with just the key above the table.
        while (lua_next(L, -2) != 0) {
            // Reading a number key as a string would change it under the
            // traversal.
            if (lua_type(L, -2) == LUA_TSTRING) {
                const char* key = lua_tostring(L, -2);
                char path[100];
                std::snprintf(path, sizeof path, "footfalls.%s", key);
                mud::ConfigTable table(path);
                FootFallData* data;
                {
                    bent::ScopedCurrentHeap system(-2);
                    data = new FootFallData();
                }
                readSlots(table, "fx", data->fx, &data->fxCount);
                readSlots(table, "sfx", data->sfx, &data->sfxCount);
                // A new name starts with a null slot, which delete ignores; a known one gives up
                // its old record here.
                FootFallData*& slot = footfallDataMap()[cutName(key)];
                delete slot;
                slot = data;
            }
            lua_pop(L, 1);
        }
    }
    // Empties the whole stack, not just what init pushed, so call it with nothing on the stack
    // that is still needed.
    lua_settop(L, 0);
}

FootFallData* FootFallData::find(const char* name) {
    if (name == nullptr) return nullptr;
    FootFallMap& map = footfallDataMap();
    auto it = map.find(cutName(name));
    return it == map.end() ? nullptr : it->second;
}

void FootFallData::uninit() {
    for (auto& entry : footfallDataMap()) {
        delete entry.second;
        entry.second = nullptr;
    }
    footfallDataMap().clear();
}

}  // namespace game
