#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gltf/LevelImporter.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/AICookieJar.h"

namespace {

using Gen = game::CritterGeneratorNode;

// A one-cell scene with one more node of that name, with children at the
// given x positions.
bool import(const std::string& name, const std::vector<float>& children, gltf::ImportedLevel* level,
            std::string* error) {
    gltf::GltfScene scene;
    gltf::GltfNode cell;
    cell.name = "cell:a";
    gltf::GltfNode node;
    node.name = name;
    node.translation = {1, 0, -2};
    scene.nodes = {cell, node};
    for (float x : children) {
        gltf::GltfNode child;
        child.name = "point";
        child.parent = 1;
        child.translation = {x, 0, 0};
        scene.nodes[1].children.push_back(int(scene.nodes.size()));
        scene.nodes.push_back(child);
    }
    return gltf::importLevel(scene, level, error);
}

TEST(GeneratorImport, GeneratorNodesCarryTheirKindLimitsAndPoints) {
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(import("generator:grumbler:0:2:5", {0, 3}, &level, &error)) << error;
    ASSERT_EQ(level.nodes.nodes.size(), 1u);
    const reswrite::NodeDesc& n = level.nodes.nodes[0];
    EXPECT_EQ(n.type, "critterGenerator");
    EXPECT_EQ(n.values[Gen::MAX_GENERATED], 0.0f);
    EXPECT_EQ(n.values[Gen::MAX_ALIVE], 2.0f);
    EXPECT_EQ(n.values[Gen::EMIT_DELAY], 5.0f);
    // A childless marker set is one point at the node; the defaults apply.
    ASSERT_TRUE(import("generator:AICookie/spawn;path00", {}, &level, &error)) << error;
    EXPECT_EQ(level.nodes.nodes.back().values[Gen::MAX_GENERATED], 1.0f);

    for (const char* bad :
         {"generator:", "generator:frog:1:2", "generator:frog:1:x:3", "generator:frog:1:nan:3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(import(bad, {}, &level, &error));
        EXPECT_EQ(error, std::string(bad) +
                             ": a generator is generator:KIND or "
                             "generator:KIND:MAXGENERATED:MAXALIVE:EMITDELAY");
    }
}

// A marker of each keyword kind (boss, spawn, escape), each in a cell.
TEST(GeneratorImport, TheSampleLevelHasAnAIMarkerOfEachKind) {
    const std::filesystem::path source =
        std::filesystem::path(TANDREL_TESTS_DIR) / "../content/rooms_english.res/rooms.level";
    gltf::GltfScene scene;
    std::string error;
    ASSERT_TRUE(scene.load(source.string(), &error)) << error;
    gltf::ImportedLevel level;
    ASSERT_TRUE(gltf::importLevel(scene, &level, &error)) << error;
    const std::string prefix = "generator:AICookie/";
    uint32_t kinds = 0;
    int markers = 0;
    for (const reswrite::NodeDesc& n : level.nodes.nodes) {
        if (n.type != "critterGenerator" || n.name.rfind(prefix, 0) != 0) continue;
        ++markers;
        kinds |= mud::AICookieJar::getCookieBits(n.name.c_str() + prefix.size());
        // Its cell count (the locator data's second word) is not zero.
        const auto& b = n.typeData.data.bytes;
        ASSERT_GE(b.size(), 8u);
        EXPECT_NE(b[4] | b[5] | b[6] | b[7], 0) << n.name;
    }
    EXPECT_EQ(markers, 3);
    const uint32_t each = mud::AICOOKIE_BOSS | mud::AICOOKIE_SPAWN | mud::AICOOKIE_ESCAPE;
    EXPECT_EQ(kinds & each, each);
}

}  // namespace
