#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gltf/GltfScene.h"
#include "gltf/LevelImporter.h"

// The sample level's source, imported as the disc build imports it.
inline std::string sampleLevelSource() {
    return std::string(TANDREL_TESTS_DIR) + "/../content/rooms_english.res/rooms.level";
}

inline ::testing::AssertionResult importSampleLevel(gltf::ImportedLevel* level) {
    gltf::GltfScene scene;
    std::string error;
    if (!scene.load(sampleLevelSource(), &error) || !gltf::importLevel(scene, level, &error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}
