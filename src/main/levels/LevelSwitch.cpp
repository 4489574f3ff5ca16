#include "main/levels/LevelSwitch.h"

#include <cstring>

#include "elem/bent/data/FString.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "main/levels/BaseLevel.h"

namespace game {

namespace {

constexpr int kMaxFactories = 32;

struct Factory {
    const char* typeName;
    BaseLevel* (*make)(const char*);
};

Factory s_factories[kMaxFactories];
int s_factoryCount = 0;

void storeFactory(const Factory& f) {
    mud::ConfigTable table("LevelType");
    table.setUserdata(f.typeName, reinterpret_cast<void*>(f.make));
}

}  // namespace

void registerLevelFactory(const char* typeName, BaseLevel* (*factory)(const char* name)) {
    for (int i = 0; i < s_factoryCount; ++i) {
        if (std::strcmp(s_factories[i].typeName, typeName) == 0) {
            s_factories[i].make = factory;
            return;
        }
    }
    if (s_factoryCount < kMaxFactories) s_factories[s_factoryCount++] = {typeName, factory};
    mud::ConfigTable existing;
    if (existing.findTable("LevelType")) storeFactory({typeName, factory});
}

void defineLuaLevelFactories() {
    mud::ConfigTable table;
    table.makeTable("LevelType");
    for (int i = 0; i < s_factoryCount; ++i) storeFactory(s_factories[i]);
}

const char* getStartLevelName() {
    mud::ConfigTable levels("levels");
    return levels.getString("startLevel", "loc/levels/english/splash_screen");
}

BaseLevel* makeLevel(const char* levelName) {
    if (levelName == nullptr) levelName = getStartLevelName();
    mud::ConfigTable levels;
    if (!levels.findTable("levels")) return nullptr;
    // The entry is found by key, not by path: level names hold dots.
    lua_State* L = g_LuaState;
    if (L == nullptr) return nullptr;
    lua_getglobal(L, "levels");
    lua_getfield(L, -1, levelName);
    const bool isTable = lua_istable(L, -1);
    const char* typeName = nullptr;
    if (isTable) {
        lua_getfield(L, -1, "levelType");
        typeName = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    if (typeName == nullptr) return nullptr;
    mud::ConfigTable types("LevelType");
    auto make = reinterpret_cast<BaseLevel* (*)(const char*)>(types.getUserdata(typeName, nullptr));
    if (make == nullptr) return nullptr;
    BaseLevel* level = make(levelName);
    BaseLevel::activeLevel = level;
    return level;
}

void clearGameStates() { mud::SharedValue::resetTable(); }

}  // namespace game
