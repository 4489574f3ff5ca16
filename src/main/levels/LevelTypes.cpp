#include "main/levels/LevelTypes.h"

#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/FString.h"
#include "elem/mud/script/ConfigTable.h"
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

namespace game {

namespace {

constexpr int kMaxFactories = 32;
struct Factory {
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

void registerLevelFactory(const char* typeName, LevelFactory factory) {
    for (int i = 0; i < s_factoryCount; ++i) {
        if (std::strcmp(s_factories[i].typeName, typeName) == 0) {
            s_factories[i].make = factory;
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
        if (s_factories[i].make == nullptr) continue;
        if (out[0] != '\0') bent::strlcat(out, ", ", static_cast<unsigned>(size));
        bent::strlcat(out, s_factories[i].typeName, static_cast<unsigned>(size));
    }
}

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
    for (const Factory& f : builtIn)
        if (findLevelFactory(f.typeName) == nullptr) registerLevelFactory(f.typeName, f.make);
    mud::ConfigTable table;
    table.makeTable("LevelType");
    for (int i = 0; i < s_factoryCount; ++i) storeFactory(s_factories[i]);
}

}  // namespace game
