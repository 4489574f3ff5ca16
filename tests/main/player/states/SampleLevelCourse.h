#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "gltf/LevelImporter.h"
#include "main/levels/LevelTypes.h"
#include "main/player/GameController.h"
#include "main/player/states/PlayerCourse.h"
#include "support/SampleLevelSource.h"

namespace playertest {

#ifdef TANDREL_SAMPLE_DISC
// A child's course on the sample disc's scripts, species, clips and
// bindings and on the sample level's own collision, imported as the disc
// build does.
class SampleLevelCourse : public PlayerCourse {
protected:
    void SetUp() override {
        setenv("TANDREL_DISC", TANDREL_SAMPLE_DISC, 1);
        bent::initHardware(nullptr, nullptr);
        tandrel::initResourceManager();
        tandrel::loadResFile("lua_english.res", 3, 0);
        game::defineLuaButtons();
        game::defineLuaLevelFactories();
        ASSERT_EQ(mud::lua_doresource(g_LuaState, "lua/init"), 0);
        game::readLuaControlConfig();
        game::Species::init();
        gltf::ImportedLevel imported;
        ASSERT_TRUE(importSampleLevel(&imported));
        meshes = gltf::collisionMeshes(imported);
        level(meshes);
    }

    std::vector<reswrite::CollisionMeshDesc> meshes;
};
#endif

}  // namespace playertest
