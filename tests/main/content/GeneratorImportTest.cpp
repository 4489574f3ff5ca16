#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gltf/LevelImporter.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/AICookieJar.h"
#include "support/SampleLevelSource.h"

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
    node.matrix[12] = 1;
    node.matrix[14] = -2;
    scene.nodes = {cell, node};
    for (float x : children) {
        gltf::GltfNode child;
        child.name = "point";
        child.parent = 1;
        child.translation = {x, 0, 0};
        child.matrix[12] = x;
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
    // The node's own place (where an item lies), in engine axes.
    EXPECT_EQ((std::vector<float>(n.values.begin() + 1, n.values.begin() + 4)),
              (std::vector<float>{1, 2, 0}));
    // A childless marker set is one point at the node; the defaults apply.
    ASSERT_TRUE(import("generator:AICookie/spawn;path00", {}, &level, &error)) << error;
    EXPECT_EQ(level.nodes.nodes.back().values[Gen::MAX_GENERATED], 1.0f);

    // Kinds with colons: the numbers come from the right, and only when
    // all three are numbers.
    const struct {
        const char* name;
        const char* kind;
        float maxGenerated, maxAlive, emitDelay;
    } kinds[] = {
        {"generator:item:health", "item:health", 1, 0, 0},
        {"generator:item:health:1:1:0", "item:health", 1, 1, 0},
        {"generator:item:ammo apple:2:1:0.5", "item:ammo apple", 2, 1, 0.5f},
        {"generator:item:puzzle_01", "item:puzzle_01", 1, 0, 0},
        {"generator:a:b:c:d", "a:b:c:d", 1, 0, 0},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(import(k.name, {}, &level, &error)) << error;
        const reswrite::NodeDesc& g = level.nodes.nodes.back();
        EXPECT_EQ(g.name, k.name);
        // The kind is the type data's first string (this cell has no mesh,
        // so no cell list comes before it).
        ASSERT_GE(g.typeData.targets.size(), 1u);
        const auto& text = g.typeData.targets[0].data.bytes;
        EXPECT_EQ(std::string(text.begin(), text.end()), std::string(k.kind) + '\0');
        EXPECT_EQ(g.values[Gen::MAX_GENERATED], k.maxGenerated);
        EXPECT_EQ(g.values[Gen::MAX_ALIVE], k.maxAlive);
        EXPECT_EQ(g.values[Gen::EMIT_DELAY], k.emitDelay);
    }

    for (const char* bad :
         {"generator:", "generator:frog:1:2", "generator:frog:1:x:3", "generator:frog:1:nan:3",
          "generator:item:", "generator:item:health:1:1", "generator::1:1:0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(import(bad, {}, &level, &error));
        EXPECT_EQ(error, std::string(bad) +
                             ": a generator is generator:KIND or "
                             "generator:KIND:MAXGENERATED:MAXALIVE:EMITDELAY");
    }
}

// A marker of each keyword kind (boss, spawn, escape), each in a cell.
TEST(GeneratorImport, TheSampleLevelHasAnAIMarkerOfEachKind) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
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

// The wing's pickups: health, apple ammo and a puzzle piece, each an item
// generator lying in the wing at its node's place.
TEST(GeneratorImport, TheSampleLevelHasItsPickups) {
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevel(&level));
    const auto& cells = level.desc.cells;
    for (const char* kind : {"item:health", "item:ammo apple", "item:puzzle_01"}) {
        SCOPED_TRACE(kind);
        int found = 0;
        for (const reswrite::NodeDesc& n : level.nodes.nodes) {
            if (n.type != "critterGenerator" || n.name != std::string("generator:") + kind)
                continue;
            ++found;
            // Cell list, then the kind.
            ASSERT_GE(n.typeData.targets.size(), 2u);
            const auto& ids = n.typeData.targets[0].data.bytes;
            ASSERT_EQ(ids.size(), 2u);
            const size_t cell = size_t(ids[0]) << 8 | ids[1];
            ASSERT_LT(cell, cells.size());
            EXPECT_EQ(cells[cell].name, "wing");
            const auto& text = n.typeData.targets[1].data.bytes;
            EXPECT_EQ(std::string(text.begin(), text.end()), std::string(kind) + '\0');
            // Above the floor, not at the origin.
            EXPECT_GT(n.values[1], 5.5f);
            EXPECT_GT(n.values[3], 0.0f);
        }
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
