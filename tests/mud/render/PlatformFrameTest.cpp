#include <gtest/gtest.h>

#include <memory>

#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Platform.h"
#include "elem/resdata/NodeData.h"
#include "gltf/LevelImporter.h"
#include "mud/render/SceneFrame.h"
#include "mud/world/TestWorld.h"
#include "rancid/DrawSupport.h"
#include "support/SampleLevelSource.h"

namespace {

using bent::Vec3f;
using scenetest::Frame;
using scenetest::pixel;
using scenetest::rgb;

int addMesh(gltf::GltfScene& s, const std::vector<float>& points,
            const std::vector<uint32_t>& indices, int material) {
    gltf::GltfPrimitive p;
    p.positions = points;
    p.vertexCount = points.size() / 3;
    p.indices = indices;
    p.material = material;
    gltf::GltfMesh m;
    m.primitives.push_back(p);
    s.meshes.push_back(m);
    return int(s.meshes.size()) - 1;
}

// A room (a stone floor at engine z = -1, a wall at its far end) and a moss crate standing on it
// 5 ahead (engine x -0.5..0.5, y 4.5..5.5, z -1..0), pushable, so drawn by
// its platform.
gltf::GltfScene roomWithCrate() {
    gltf::GltfScene s;
    gltf::GltfMaterial stone, moss;
    stone.baseColourFactor = {0.6f, 0.5f, 0.4f, 1};
    moss.baseColourFactor = {0.2f, 0.7f, 0.3f, 1};
    stone.doubleSided = moss.doubleSided = true;
    s.materials = {stone, moss};
    gltf::GltfNode room;
    room.name = "cell:room";
    // The floor and the far wall, 4 high.
    room.mesh = addMesh(s, {-8, -1, 2, 8, -1, 2, 8, -1, -20, -8, -1, -20, -8, 3, -20, 8, 3, -20},
                        {0, 1, 2, 0, 2, 3, 3, 2, 5, 3, 5, 4}, 0);
    s.nodes.push_back(room);
    // glTF (x, y, z) is the engine's (x, -z, y).
    std::vector<float> box;
    for (int k = 0; k < 8; ++k) {
        box.push_back(k & 1 ? 0.5f : -0.5f);
        box.push_back(k & 4 ? 0.0f : -1.0f);
        box.push_back(k & 2 ? -5.5f : -4.5f);
    }
    const std::vector<uint32_t> sides = {0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4,
                                         1, 3, 7, 1, 7, 5, 4, 5, 7, 4, 7, 6, 0, 1, 3, 0, 3, 2};
    gltf::GltfNode crate;
    crate.name = "platform:crate";
    crate.mesh = addMesh(s, box, sides, 1);
    crate.numberExtras = {{"tandrelPushable", 1}};
    s.nodes.push_back(crate);
    return s;
}

// The crate's green, whatever the light on its face; the room is stone and
// the sky dark blue.
bool isMoss(uint32_t c) {
    const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
    return g > r + 80 && g > b + 60;
}

class PlatformFrame : public ::testing::Test {
protected:
    PlatformFrame() {
        mud::initNodesModule();
        mud::featuresInit();
        std::string error;
        EXPECT_TRUE(gltf::importLevel(roomWithCrate(), &level, &error)) << error;
        level.desc.cells.push_back({"sky"});
        level.desc.cells.back().skyColor[2] = 0.25f;
        level.desc.skyCell = 1;
        levelBytes.reset(new AlignedBytes(reswrite::makeLevel(level.desc)));
        twig::LevelResource::validate(levelBytes->data(), levelBytes->size());
        renderer.initializeRenderer(twig::LevelResource::at(levelBytes->data()), 64);
        world.sim.renderer = &renderer;
        graphBytes.reset(new AlignedBytes(reswrite::makeNodeGraph(level.nodes)));
        mud::NodeResourceCheck::validate(graphBytes->data(), graphBytes->size());
        mud::NodeResourceCheck::noteLoaded(graphBytes->data(), graphBytes->size());
        graph.reset(new mud::NodeGraph(&world.scheduler, 4));
        EXPECT_TRUE(graph->init(twig::NodeGraphResource::at(graphBytes->data()), nullptr,
                                twig::CellSet(), nullptr, &allocator));
        graph->updateNodegraph();
    }
    ~PlatformFrame() override {
        graph.reset();
        mud::NodeResourceCheck::noteUnloaded(graphBytes->data());
        renderer.uninitializeRenderer();
        world.sim.renderer = &world.renderer;
    }
    // From the room's near end at eye height, looking along the room.
    void draw(bool golden = false) {
        Frame f(Vec3f(0, 0, -0.25f), scenetest::lookingForward());
        renderer.setupFrame(renderer.cellPortalGraph->getCell(0));
        renderer.renderFrame();
        if (golden) scenetest::expectGolden("platform_crate");
        centre = pixel(320, 240);
        right = pixel(460, 240);
    }
    mud::PlatformNode* crate() const { return graph->getNode(1)->isPlatformNode(); }
    mud::Node* mover() const { return graph->getNode(0); }

    ScopedRandomStream random;
    rancidtest::Backend backend;
    worldtest::TestWorld world;
    gltf::ImportedLevel level;
    std::unique_ptr<AlignedBytes> levelBytes, graphBytes;
    mud::Renderer renderer;
    bent::MallocAllocator allocator;
    std::unique_ptr<mud::NodeGraph> graph;
    uint32_t centre = 0, right = 0;
};

TEST_F(PlatformFrame, APushableCrateIsDrawnByItsPlatformWhereItIsAndNoLongerWhenHidden) {
    // Not among the level's meshes: the room's alone is.
    ASSERT_EQ(renderer.levelMeshCount, 1);
    EXPECT_EQ(level.nodes.nodes[0].name, "crate.mover");
    ASSERT_NE(crate(), nullptr);
    mud::Platform* p = crate()->getPlatform();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->meshCount, 1);
    EXPECT_EQ(p->meshInstances[0].cellCount, 1);
    draw(true);
    // Its near face in its moss colour (0.2, 0.7, 0.3), lit.
    EXPECT_EQ(centre, rgb(52, 178, 76));
    EXPECT_FALSE(isMoss(right));
    // Like the level's own meshes it is drawn at any distance: frame after
    // frame it never fades.
    for (int i = 0; i < 40; ++i) draw();
    EXPECT_EQ(centre, rgb(52, 178, 76));

    // Moved 1 along x through its transform, it is drawn there.
    mover()->setInputAttr(mud::TransformNode::TRANSLATE_X, 1.0f);
    graph->updateNodegraph();
    EXPECT_EQ(p->meshInstances[0].worldMatrix.m[3][0], 1.0f);
    draw();
    EXPECT_FALSE(isMoss(centre));
    EXPECT_TRUE(isMoss(right));

    // Hidden, it is drawn nowhere.
    crate()->setInputAttr(mud::PlatformNode::GAME_VISIBLE, 0.0f);
    graph->updateNodegraph();
    draw();
    EXPECT_FALSE(isMoss(centre));
    EXPECT_FALSE(isMoss(right));
}

}  // namespace

namespace {

// The sample level's crate, drawn by its platform on the wing's ledge and,
// moved down and on by its transform, on the floor below.
TEST(SampleCrateFrame, TheCrateStandsOnTheWingsLedgeAndIsDrawnWhereItIsMoved) {
    ScopedRandomStream random;
    rancidtest::Backend backend;
    worldtest::TestWorld world;
    mud::initNodesModule();
    mud::featuresInit();
    gltf::ImportedLevel level;
    ASSERT_TRUE(importSampleLevelUnlit(&level));
    // The crate's transform and platform alone: the rest of the graph is
    // the game's.
    reswrite::NodeGraphDesc crate;
    for (const reswrite::NodeDesc& n : level.nodes.nodes)
        if (n.name == std::string("crate") + gltf::kPlatformMoverSuffix || n.name == "crate")
            crate.nodes.push_back(n);
    ASSERT_EQ(crate.nodes.size(), 2u);
    ASSERT_EQ(crate.nodes[1].type, "platform");
    crate.nodes[1].typeData.data.set32(0, 0);
    AlignedBytes levelBytes(reswrite::makeLevel(level.desc));
    twig::LevelResource::validate(levelBytes.data(), levelBytes.size());
    mud::Renderer renderer;
    renderer.initializeRenderer(twig::LevelResource::at(levelBytes.data()), 256);
    world.sim.renderer = &renderer;
    AlignedBytes graphBytes(reswrite::makeNodeGraph(crate));
    mud::NodeResourceCheck::validate(graphBytes.data(), graphBytes.size());
    mud::NodeResourceCheck::noteLoaded(graphBytes.data(), graphBytes.size());
    bent::MallocAllocator allocator;
    auto graph = std::make_unique<mud::NodeGraph>(&world.scheduler, 4);
    ASSERT_TRUE(graph->init(twig::NodeGraphResource::at(graphBytes.data()), nullptr,
                            twig::CellSet(), nullptr, &allocator));
    graph->updateNodegraph();
    int wing = -1;
    for (size_t c = 0; c < level.desc.cells.size(); ++c)
        if (level.desc.cells[c].name == "wing") wing = int(c);
    ASSERT_GE(wing, 0);
    // From the wing's floor in front of the ledge, looking back at it.
    auto draw = [&](const char* golden) {
        Frame f(Vec3f(20.5f, 24.0f, 1.5f), scenetest::lookingBack());
        renderer.setupFrame(renderer.cellPortalGraph->getCell(wing));
        renderer.renderFrame();
        if (golden != nullptr) scenetest::expectGolden(golden);
        return pixel(320, 150);
    };
    const uint32_t onLedge = draw("sample_crate_on_ledge");
    // Pushed off: 2 on and 2 down, onto the floor below the ledge.
    mud::Node* mover = graph->getNode(0);
    mover->setInputAttr(mud::TransformNode::TRANSLATE_X + 1, mover->attributes[2] + 2.0f);
    mover->setInputAttr(mud::TransformNode::TRANSLATE_X + 2, mover->attributes[3] - 2.0f);
    graph->updateNodegraph();
    const uint32_t offLedge = draw("sample_crate_below_ledge");
    EXPECT_NE(onLedge, offLedge);
    graph.reset();
    mud::NodeResourceCheck::noteUnloaded(graphBytes.data());
    renderer.uninitializeRenderer();
    world.sim.renderer = &world.renderer;
}

}  // namespace
