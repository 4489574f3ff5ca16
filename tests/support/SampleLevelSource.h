#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
// lights on, and without its textures, which the disc holds: its lights and
// the cells' ambient left out and each textured material in its picture's
// mean colour, so its faces show their colours flat, as a level without
// lights is imported.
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
    const std::string folder = std::filesystem::path(sampleLevelSource()).parent_path().string();
    for (gltf::GltfMaterial& m : scene.materials) {
        if (m.baseColourImage < 0) continue;
        reswrite::Picture p;
        if (!gltf::readImagePicture(scene, m.baseColourImage, folder, &p, &error))
            return ::testing::AssertionFailure() << error;
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (uint32_t texel : p.rgba) sum += double((texel >> (8 * c)) & 0xFF) / 255.0;
            m.baseColourFactor[size_t(c)] *= float(sum / double(p.rgba.size()));
        }
        m.baseColourImage = -1;
        m.baseColourImageName.clear();
    }
    if (!gltf::importLevel(scene, level, &error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}
