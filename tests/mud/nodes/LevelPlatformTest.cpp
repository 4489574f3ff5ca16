#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "gltf/LevelImporter.h"
#include "mud/world/TestWorld.h"
#include "support/GltfSceneBuilding.h"

namespace {

using bent::Vec3f;

// A room whose floor holds a pad (engine x -1..1, y 4..6 at height 0.25)
// that launches upwards and sounds of wood.
gltf::GltfScene roomWithPad() {
    gltf::GltfScene s;
    s.meshes.push_back(meshOf({-5, 0, 0, 5, 0, 0, 5, 4, -10, -5, 4, -10}, {0, 1, 2, 0, 2, 3}));
    s.meshes.push_back(
        meshOf({-1, 0.25f, -4, 1, 0.25f, -4, 1, 0.25f, -6, -1, 0.25f, -6}, {0, 1, 2, 0, 2, 3}));
    addNode(s, "cell:room", 0);
    gltf::GltfNode& pad = s.nodes[size_t(addNode(s, "platform:launch pad", 1))];
    pad.numberExtras = {{"pushY", 12}, {"tandrelLoudness", 3}};
    pad.stringExtras = {{"tandrelFootfall", "wood"}, {"touch", "player"}};
    return s;
}

TEST(LevelPlatform, APlatformNodeIsDrawnWithTheLevelAndCollidesAsItsOwn) {
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(roomWithPad(), &level, &error)) << error;
    // Its mesh is drawn in the room, its triangles are not the level's.
    ASSERT_EQ(level.desc.meshes.size(), 2u);
    EXPECT_EQ(level.desc.meshes[1].cells, std::vector<uint16_t>{0});
    EXPECT_EQ(level.collisionTriangles.size(), 6u);
    const auto& nodes = level.nodes.nodes;
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].type, "platform");
    EXPECT_EQ(nodes[0].customNumeric, std::vector<std::string>{"tandrelLoudness"});
    ASSERT_EQ(nodes[0].customStrings.size(), 1u);
    EXPECT_EQ(nodes[0].customStrings[0].second, "wood");
    reswrite::Blob bytes = reswrite::makeNodeGraph(level.nodes);
    ASSERT_EQ(mud::NodeResourceCheck::findFault(bytes.bytes.data(), bytes.size()), nullptr);

    worldtest::TestWorld world;
    mud::featuresInit();
    nodetest::GraphHarness h;
    h.make(level.nodes);
    h.pass();
    mud::PlatformNode* node = h.graph->getNode(0)->isPlatformNode();
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->getGroundTypeString(), "launch pad");
    EXPECT_EQ(node->attributes[node->lookupCustomNumericAttr("tandrelLoudness")], 3.0f);
    mud::Platform* p = node->getPlatform();
    ASSERT_NE(p, nullptr);
    // Solid and pushing up (glTF y is the engine's z).
    const twig::GroundType g = p->getGroundType();
    EXPECT_EQ(g.flags & 0x18u, 0x18u);
    EXPECT_EQ(g.push, Vec3f(0, 0, 12));
    mud::SimCollisionResult r;
    EXPECT_TRUE(p->collideSphere(Vec3f(0, 5, 0.5f), 0.5f, 0x10, &r));
    EXPECT_FALSE(p->collideSphere(Vec3f(3, 5, 0.5f), 0.5f, 0x10, &r));
    h.graph.reset();
}

TEST(LevelPlatform, PlatformsThatBreakTheRulesAreRefused) {
    struct Case {
        const char* what;
        void (*change)(gltf::GltfScene&);
        const char* expect;
    };
    const Case cases[] = {
        {"no type", [](gltf::GltfScene& s) { s.nodes[1].name = "platform:"; },
         "platform:: a platform is platform:TYPE"},
        {"no mesh", [](gltf::GltfScene& s) { s.nodes[1].mesh = -1; },
         "platform:launch pad: a platform needs a mesh"},
        {"an unknown number",
         [](gltf::GltfScene& s) {
             s.nodes[1].numberExtras.push_back({"speed", 2});
         },
         "platform:launch pad: a platform has no attribute \"speed\""},
        {"an unknown string",
         [](gltf::GltfScene& s) {
             s.nodes[1].stringExtras.push_back({"sound", "x"});
         },
         "platform:launch pad: a platform has no attribute \"sound\""},
        {"a number that is not finite",
         [](gltf::GltfScene& s) { s.nodes[1].numberExtras[0].second = 1e300; },
         "platform:launch pad: pushY is not a finite number"},
        {"outside every cell",
         [](gltf::GltfScene& s) {
             s.meshes[1] = meshOf({20, 0, 0, 21, 0, 0, 21, 0, -1}, {0, 1, 2});
         },
         "platform:launch pad: a platform lies in no cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gltf::GltfScene s = roomWithPad();
        c.change(s);
        EXPECT_EQ(importError(s), c.expect);
    }
}

}  // namespace
