/*
 * Keeps a fixed registry of level-type names and the functions that make those levels, mirrored
 * into a script table so that level entries can refer to them. The C++ array is the reference:
 * entries in the script table are written from it, and a value read back from script is checked
 * against it before use. Lookups by level name start from the script entry, turn its levelType
 * into a factory, and from there into the type name that decides about loading screens and file
 * names.
 */
#include "main/levels/LevelTypes.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/Die.h"
#include "elem/bent/data/FString.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "main/levels/BobbleHeadGameLevel.h"
#include "main/levels/CutSceneLevel.h"
#include "main/levels/DemoLevel.h"
#include "main/levels/GameLevel.h"
#include "main/levels/HWCheckLevel.h"
#include "main/levels/LeechGameLevel.h"
#include "main/levels/MenuLevel.h"
#include "main/levels/MiniGameLevel.h"
#include "main/levels/MovieLevel.h"
#include "main/levels/RatLevel.h"
#include "main/levels/ShootingGalleryLevel.h"
#include "main/levels/SplashLevel.h"
#include "main/levels/SplashLevel3D.h"
#include "main/levels/TextLevel.h"
#include "main/services/LevelEntry.h"

namespace game {

namespace {

constexpr int kMaxFactories = 32;
struct Factory {
    // The pointer is kept, not the text, so a registered name must live as long as the registry.
    const char* typeName;
    LevelFactory make;
};

Factory s_factories[kMaxFactories];
int s_factoryCount = 0;

void storeFactory(const Factory& f) {
    mud::ConfigTable table("LevelType");
    table.setUserdata(f.typeName, reinterpret_cast<void*>(f.make));
}

}  // namespace

// Registering a name again swaps its factory in place, so it takes no new slot and works even when
// all 32 are used.
void registerLevelFactory(const char* typeName, LevelFactory factory) {
    for (int i = 0; i < s_factoryCount; ++i) {
        if (std::strcmp(s_factories[i].typeName, typeName) == 0) {
            s_factories[i].make = factory;
            // Before the script table exists the change stays in the array;
            // defineLuaLevelFactories copies it over later.
            mud::ConfigTable existing;
            if (existing.findTable("LevelType")) storeFactory(s_factories[i]);
            return;
        }
    }
    if (s_factoryCount == kMaxFactories) bent::die("Too many level types (%s).", typeName);
    s_factories[s_factoryCount++] = {typeName, factory};
    mud::ConfigTable existing;
    if (existing.findTable("LevelType")) storeFactory({typeName, factory});
}

void listLevelTypes(char* out, size_t size) {
    out[0] = '\0';
    for (int i = 0; i < s_factoryCount; ++i) {
        // A name registered with a null factory is left out, as findLevelFactory also treats it as
        // missing.
        if (s_factories[i].make == nullptr) continue;
        if (out[0] != '\0') bent::strlcat(out, ", ", static_cast<unsigned>(size));
        bent::strlcat(out, s_factories[i].typeName, static_cast<unsigned>(size));
    }
}

// The first match in registration order wins, so a factory registered under two names is reported
// under the earlier one.
const char* levelTypeName(LevelFactory factory) {
    for (int i = 0; i < s_factoryCount; ++i)
        if (factory != nullptr && s_factories[i].make == factory) return s_factories[i].typeName;
    return nullptr;
}

LevelFactory findLevelFactory(const char* typeName) {
    for (int i = 0; i < s_factoryCount; ++i)
        if (typeName != nullptr && std::strcmp(s_factories[i].typeName, typeName) == 0)
            return s_factories[i].make;
    return nullptr;
}

void defineLuaLevelFactories() {
    // The level types built so far; a type registered before keeps its
    // factory.
    const Factory builtIn[] = {
        {"GameLevel", GameLevel::factory},
        {"MovieLevel", MovieLevel::factory},
        {"SplashLevel", SplashLevel::factory},
        {"TextLevel", TextLevel::factory},
        {"HardwareCheckLevel", HWCheckLevel::factory},
        {"MenuLevel", MenuLevel::factory},
        {"SplashLevel3D", SplashLevel3D::factory},
        {"CutSceneLevel", CutSceneLevel::factory},
        {"DemoLevel", DemoLevel::factory},
        {"MiniGameLevel", MiniGameLevel::factory},
        {"RatLevel", RatLevel::factory},
        {"BobbleHeadLevel", BobbleHeadGameLevel::factory},
        {"LeechGameLevel", LeechGameLevel::factory},
        {"ShootingGalleryLevel", ShootingGalleryLevel::factory},
    };
    // Runs before the table is filled, so the loop below writes earlier registrations and built-in
    // types alike.
    for (const Factory& f : builtIn)
        if (findLevelFactory(f.typeName) == nullptr) registerLevelFactory(f.typeName, f.make);
    mud::ConfigTable table;
    table.makeTable("LevelType");
    for (int i = 0; i < s_factoryCount; ++i) storeFactory(s_factories[i]);
}

// --- levels entries ------------------------------------------------------

LevelFactory levelFactory(const char* level) {
    lua_State* L = g_LuaState;
    if (!pushLevelEntry(L, level)) return findLevelFactory("GameLevel");
    lua_getfield(L, -1, "levelType");
    LevelFactory make = nullptr;
    const int type = lua_type(L, -1);
    // Kept apart from make, because an entry without a levelType is accepted even when the
    // GameLevel lookup gives null.
    bool known = false;
    if (type == LUA_TNIL) {
        make = findLevelFactory("GameLevel");
        known = true;
    } else if (type == LUA_TLIGHTUSERDATA) {
        // The pointer comes from script, so it counts as known only if the registry holds the same
        // factory.
        make = reinterpret_cast<LevelFactory>(lua_touserdata(L, -1));
        known = levelTypeName(make) != nullptr;
    } else if (type == LUA_TSTRING) {
        make = findLevelFactory(lua_tostring(L, -1));
        known = make != nullptr;
    }
    // Takes off both the field and the entry. The string from lua_tostring is used before this,
    // while its value is still on the stack.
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

void levelFileName(const char* level, char* out, size_t size) {
    // Written before size is looked at, so out needs room for at least one character. The early
    // return for movie levels relies on it for the empty name.
    out[0] = '\0';
    const char* file = level;
    if (hasLevelEntry(level)) {
        const char* type = levelTypeName(levelFactory(level));
        if (type != nullptr && std::strcmp(type, "MovieLevel") == 0) return;
        file = levelEntryString(level, "levelFile", level);
    }
    if (!staysInsideDisc(file))
        bent::die("Level %s: the file \"%s\" leads out of the disc folder.", level, file);
    std::snprintf(out, size, "%s", file);
}

}  // namespace game
