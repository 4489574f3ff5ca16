#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

// The sample level as drawn without its node graph, which switches its
// lights on: its lights and the cells' ambient left out, so its faces show
// their colours flat, as a level without lights is imported.
inline ::testing::AssertionResult importSampleLevelUnlit(gltf::ImportedLevel* level) {
    gltf::GltfScene scene;
    std::string error;
    if (!scene.load(sampleLevelSource(), &error)) return ::testing::AssertionFailure() << error;
    scene.lights.clear();
    for (gltf::GltfNode& n : scene.nodes) {
        n.light = -1;
        auto& e = n.numberExtras;
        e.erase(
            std::remove_if(e.begin(), e.end(), [](const auto& x) { return x.first == "ambient"; }),
            e.end());
    }
    if (!gltf::importLevel(scene, level, &error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}
