/*
 * Builds small glTF scenes in memory, imports them as levels and checks what becomes of a node
 * named platform:TYPE. The node's extras decide the outcome: a platform that stays put is drawn
 * with the level's meshes, while one that can move hangs under a transform node of its own and
 * carries its mesh itself. Successful imports are followed into the written node graph resource,
 * which must pass the load check before its nodes are used. Scenes that break a rule are compared
 * by their exact error text.
 */
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/RenderMeshData.h"
#include "gltf/LevelImporter.h"
#include "mud/world/TestWorld.h"
#include "support/GltfSceneBuilding.h"

namespace {

using bent::Vec3f;

// A room whose floor holds a pad (engine x -1..1, y 4..6 at height 0.25)
// that launches upwards and sounds of wood.
gltf::GltfScene roomWithPad() {
    gltf::GltfScene s;
    // Engine x is glTF x, engine y is minus glTF z and engine z is glTF y. The corner (5, 4, -10)
    // is thus engine (5, 10, 4), so this quad slopes up from z 0 to z 4.
    s.meshes.push_back(meshOf({-5, 0, 0, 5, 0, 0, 5, 4, -10, -5, 4, -10}, {0, 1, 2, 0, 2, 3}));
    s.meshes.push_back(
        meshOf({-1, 0.25f, -4, 1, 0.25f, -4, 1, 0.25f, -6, -1, 0.25f, -6}, {0, 1, 2, 0, 2, 3}));
    addNode(s, "cell:room", 0);
    // The cell goes in first, which makes the pad node 1 and mesh 1; the refusal cases change it
    // by those indices. The reference points into s.nodes, so no node may be added while it is in
    // use.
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
    // Two floor triangles of three corners give six; the pad's two would have made it twelve.
    EXPECT_EQ(level.collisionTriangles.size(), 6u);
    const auto& nodes = level.nodes.nodes;
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].type, "platform");
    // pushY is missing here because it is an attribute the platform knows; it comes back below as
    // the push of the ground type.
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
    // The sphere spans z 0 to 1 around a point above the pad's middle, so the surface at 0.25 cuts
    // it. At x 3 the nearest pad edge is 2 away, far beyond the radius of 0.5.
    EXPECT_TRUE(p->collideSphere(Vec3f(0, 5, 0.5f), 0.5f, 0x10, &r));
    EXPECT_FALSE(p->collideSphere(Vec3f(3, 5, 0.5f), 0.5f, 0x10, &r));
    h.graph.reset();
}

TEST(LevelPlatform, PlatformsThatBreakTheRulesAreRefused) {
    // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* what;
        void (*change)(gltf::GltfScene&);
        const char* expect;
    };
    // Each row spoils one thing in an otherwise valid room. 1e300 is finite as a double but beyond
    // the range of a float, which ends near 3.4e38, and it must be refused all the same.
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
        {"moves that is neither 0 nor 1",
         [](gltf::GltfScene& s) {
             s.nodes[1].numberExtras.push_back({"moves", 2});
         },
         "platform:launch pad: moves is 0 or 1"},
        {"outside every cell",
         [](gltf::GltfScene& s) {
             // The triangle lies at x 20 to 21, while the room's only cell ends at x 5.
             s.meshes[1] = meshOf({20, 0, 0, 21, 0, 0, 21, 0, -1}, {0, 1, 2});
         },
         "platform:launch pad: a platform lies in no cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each row keeps one row's damage out of the next.
        gltf::GltfScene s = roomWithPad();
        c.change(s);
        EXPECT_EQ(importError(s), c.expect);
    }
}

// A room of two cells along engine y (the near one 0..4, the far one
// 4..10) and a box (engine x -1..1, z 0..1) whose extras decide who draws
// it, lying across the cells' border (y 3.5..5.5) or in the near cell
// alone (y 1..3).
gltf::GltfScene twoCellsWithBox(bool acrossTheBorder) {
    gltf::GltfScene s;
    s.meshes.push_back(meshOf({-5, 0, 0, 5, 0, 0, 5, 4, -4, -5, 4, -4}, {0, 1, 2, 0, 2, 3}));
    s.meshes.push_back(meshOf({-5, 0, -4, 5, 0, -4, 5, 4, -10, -5, 4, -10}, {0, 1, 2, 0, 2, 3}));
    // The border is at y 4: a start of 3.5 puts the box at 3.5 to 5.5 on both sides of it, a start
    // of 1 keeps it at 1 to 3.
    const float y0 = acrossTheBorder ? 3.5f : 1.0f, y1 = y0 + 2;
    std::vector<float> box;
    // The bits of k pick the corner: 1 for x, 2 for the far side in y, 4 for the top. Corner 5 is
    // therefore x 1, near side, top.
    for (int k = 0; k < 8; ++k) {
        box.push_back(k & 1 ? 1.0f : -1.0f);
        box.push_back(k & 4 ? 1.0f : 0.0f);
        box.push_back(k & 2 ? -y1 : -y0);
    }
    // Only the near, far and top faces are made. Together they use all eight corners, so the
    // bounds are still those of the full box.
    s.meshes.push_back(meshOf(box, {0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 4, 5, 7, 4, 7, 6}));
    // The order fixes the numbers the test relies on: near is cell 0, far is cell 1 and the crate
    // is node 2.
    addNode(s, "cell:near", 0);
    addNode(s, "cell:far", 1);
    addNode(s, "platform:crate", 2);
    return s;
}

TEST(LevelPlatform, APlatformThatCanMoveDrawsItsMeshItselfUnderATransform) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, double>> numbers;
        std::vector<std::pair<std::string, std::string>> strings;
        bool across;
        bool drawnByItself;
        std::vector<uint16_t> cells;
    };
    // The cell list is ordered. The box across the border has its middle at y 4.5, inside the far
    // cell, so cell 1 comes before cell 0.
    const Case cases[] = {
        {"pushable", {{"tandrelPushable", 1}}, {}, false, true, {0}},
        {"inhalable", {}, {{"tandrelInhalable", "crate"}}, false, true, {0}},
        {"said to move", {{"moves", 1}}, {}, false, true, {0}},
        {"across two cells, its middle's first", {{"moves", 1}}, {}, true, true, {1, 0}},
        {"said not to move", {{"moves", 0}}, {}, false, false, {}},
        {"of wood only", {}, {{"tandrelFootfall", "wood"}}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gltf::GltfScene s = twoCellsWithBox(c.across);
        s.nodes[2].numberExtras = c.numbers;
        s.nodes[2].stringExtras = c.strings;
        gltf::ImportedLevel level;
        std::string error;
        ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
        const auto& nodes = level.nodes.nodes;
        // The mover is written ahead of its platform, so the platform is last in both outcomes and
        // its parent index 0 names the mover.
        ASSERT_EQ(nodes.size(), c.drawnByItself ? 2u : 1u);
        ASSERT_EQ(nodes.back().type, "platform");
        const reswrite::DataBlock& data = nodes.back().typeData;
        const int32_t parent = int32_t(data.data.get32(0));
        const int32_t meshCount = int32_t(data.data.get32(4));
        if (!c.drawnByItself) {
            // As before: drawn with the level, in the world's frame.
            EXPECT_EQ(level.desc.meshes.size(), 3u);
            // No parent and no meshes of its own: there is nothing further to read for this row.
            EXPECT_EQ(parent, -1);
            EXPECT_EQ(meshCount, 0);
            continue;
        }
        // Just the two cells are left in the level's list; with the box there too it would be
        // drawn twice.
        EXPECT_EQ(level.desc.meshes.size(), 2u);
        EXPECT_EQ(nodes[0].type, "transform");
        EXPECT_EQ(nodes[0].name, std::string("crate") + gltf::kPlatformMoverSuffix);
        // The mover stands at the middle of the box.
        const float y = c.across ? 4.5f : 2.0f;
        // Value 0 is the visibility, so the translation is values 1 to 3. The middle of 3.5 and
        // 5.5 is 4.5, that of 1 and 3 is 2.
        EXPECT_EQ(std::vector<float>(nodes[0].values.begin() + 1, nodes[0].values.begin() + 4),
                  (std::vector<float>{0, y, 0.5f}));
        EXPECT_EQ(parent, 0);
        ASSERT_EQ(meshCount, 1);

        reswrite::Blob bytes = reswrite::makeNodeGraph(level.nodes);
        ASSERT_EQ(mud::NodeResourceCheck::findFault(bytes.bytes.data(), bytes.size()), nullptr);
        // From here the mesh is read back from the written bytes, so the writer is tested along
        // with the importer.
        const twig::NodeGraphResource* res = twig::NodeGraphResource::at(bytes.bytes.data());
        const auto* m = static_cast<const twig::RenderMeshData*>(
            res->getNode(1)->loadRel(mud::PlatformNode::kMeshesOffset));
        ASSERT_NE(m, nullptr);
        // In the mover's frame, in the cells its box meets.
        EXPECT_EQ(m->getBox().min, Vec3f(-1, -1, -0.5f));
        // Both placements give the same box, as the mover's position is taken off: 5.5 - 4.5 and 3
        // - 2 are both 1, and the height 0 to 1 becomes -0.5 to 0.5.
        EXPECT_EQ(m->getBox().max, Vec3f(1, 1, 0.5f));
        std::vector<uint16_t> cells;
        for (int32_t i = 0; i < m->getCellCount(); ++i) cells.push_back(m->getCellID(unsigned(i)));
        EXPECT_EQ(cells, c.cells);
        ASSERT_EQ(m->getLodCount(), 1);
        ASSERT_NE(m->getLodMesh(0), nullptr);
        EXPECT_TRUE(m->getLodMesh(0)->hasGeometry());
    }
}

}  // namespace
