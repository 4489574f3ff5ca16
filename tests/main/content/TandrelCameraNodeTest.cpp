/*
 * Builds small camera graphs in memory, runs them through the graph update and checks which camera
 * is active, how blends start, turn round and end, and how custom attributes choose the camera. A
 * test describes its nodes with cameraNode, hands them to build, then alternates setInputAttr with
 * updateNodegraph, because most checks read the state an update leaves behind. The fixture keeps
 * the world, the allocator, the resource bytes and the graph alive together. Game state variables,
 * the blend camera and the navigation system are shared outside the graph, so tests that use them
 * reset or destroy them on their own.
 */
#include "main/content/TandrelCameraNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/script/LuaState.h"
#include "main/camera/BlendCamera.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/camera/PathCamera.h"
#include "main/camera/TandrelCamera.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "mud/world/TestWorld.h"
#include "reswrite/NodeWriter.h"

namespace {

using bent::Vec3f;
using mud::CameraNode;

// Custom names and values are matched by position: the first custom value lands at index 8 of
// values, right after the eight built-in ones ending in fov, the second at 9. Adding a built-in
// value here would shift all of them.
reswrite::NodeDesc cameraNode(const std::string& name, Vec3f at, float fov,
                              std::vector<std::pair<std::string, float>> custom = {}) {
    reswrite::NodeDesc n;
    n.type = "camera";
    n.name = name;
    n.values = {1, at.x, at.y, at.z, 0, 0, 0, fov};
    for (const auto& c : custom) {
        n.customNumeric.push_back(c.first);
        n.values.push_back(c.second);
    }
    n.typeData = reswrite::locatorData(-1, {});
    return n;
}

// The player: a thing standing at a point.
class Standing : public mud::Thing {
public:
    // Keeps its own copy of the point for getPos and also hands it to the base class, so changing
    // pos later moves what getPos reports without telling the base.
    explicit Standing(const Vec3f& p) : pos(p) { warpCellPosition(p, nullptr); }
    Vec3f getPos() const override { return pos; }
    Vec3f pos;
};

class CameraNodes : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the world already exists when Lua and the
    // node modules start. The registrations must precede build, whose nodes are named by type
    // strings such as "camera".
    CameraNodes() {
        mud::initLua();
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
    }
    // The graph goes before the bytes it was initialised from are reported unloaded, and Lua
    // closes last. Resetting twice is harmless, so a test may drop the graph itself; without a
    // build, bytes is empty and nothing is reported.
    ~CameraNodes() override {
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        mud::closeLua();
    }
    // Returns void because ASSERT_TRUE leaves by a plain return. A failed init therefore ends only
    // this helper, and the calling test runs on.
    void build(const reswrite::NodeGraphDesc& d) {
        bytes = reswrite::makeNodeGraph(d).bytes;
        // The loaded address is noted here and given again in the destructor, so bytes must not be
        // resized or reassigned while the graph lives.
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&world.scheduler, 4));
        ASSERT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
    }
    // The index is the node's place in the description. The cast is unchecked and fits camera
    // nodes only; the corridor test fetches its generator, index 4, straight from the graph.
    game::TandrelCameraNode* node(int i) {
        return static_cast<game::TandrelCameraNode*>(graph->getNode(i)->isCameraNode());
    }
    mud::Camera* active() const { return world.cameras.getActiveCamera(); }

    // Declared before the graph and so destroyed after it, as the graph is given pointers to this
    // world's scheduler and to the allocator.
    worldtest::TestWorld world;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST_F(CameraNodes, EnableSwitchesTheCameraAndTheNodeTakesItAlong) {
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(cameraNode("hall", Vec3f(1, 2, 3), 1.0f, {{"tandrelCamXOffset", 0.5f}}));
    d.nodes.push_back(cameraNode("cellar", Vec3f(4, 5, 6), 1.0f));
    build(d);
    graph->updateNodegraph();
    EXPECT_EQ(active(), nullptr);
    game::TandrelCameraNode* hall = node(0);
    game::TandrelCameraNode* cellar = node(1);
    ASSERT_NE(hall->nodeCamera, nullptr);
    EXPECT_EQ(hall->nodeCamera->getPos().z, 3.0f);
    EXPECT_EQ(hall->nodeCamera->xOffset, 0.5f);

    hall->setInputAttr(CameraNode::ENABLE, 1);
    graph->updateNodegraph();
    EXPECT_EQ(active(), hall->nodeCamera);
    // The engine's own camera stays off.
    EXPECT_FALSE(hall->camera->isActive());
    cellar->setInputAttr(CameraNode::ENABLE, 1);
    graph->updateNodegraph();
    EXPECT_EQ(active(), cellar->nodeCamera);
    // hall was never switched off, so it still lies beneath cellar on the camera stack and comes
    // back as soon as cellar leaves.
    cellar->setInputAttr(CameraNode::ENABLE, 0);
    graph->updateNodegraph();
    EXPECT_EQ(active(), hall->nodeCamera);

    // Following only changes the flag; moving the node moves the camera.
    hall->setInputAttr(CameraNode::FOLLOW_PLAYER, 1);
    graph->updateNodegraph();
    EXPECT_EQ(hall->nodeCamera->followPlayer, 1);
    EXPECT_EQ(hall->nodeCamera->getPos().x, 1.0f);
    hall->setInputAttr(CameraNode::FOLLOW_PLAYER, 0);
    // Index 1 is the slot cameraNode fills with at.x, so this moves the node along x from 1 to 9.
    hall->setInputAttr(1, 9.0f);
    graph->updateNodegraph();
    EXPECT_EQ(hall->nodeCamera->getPos().x, 9.0f);

    // A level unloaded under its active camera leaves no camera behind.
    graph.reset();
    EXPECT_EQ(active(), nullptr);
}

TEST_F(CameraNodes, ABlendTimeCrossFadesIntoTheCameraAndBackOut) {
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(cameraNode("hall", Vec3f(0, 0, 2), 1.0f));
    d.nodes.push_back(cameraNode("cellar", Vec3f(0, 8, 2), 1.0f, {{"tandrelCamBlendTime", 2.0f}}));
    d.nodes.push_back(cameraNode("attic", Vec3f(0, 20, 2), 1.0f, {{"tandrelCamBlendTime", 1.0f}}));
    // Enabled as the level starts: shown at once, no blend.
    d.nodes.back().values[CameraNode::ENABLE] = 1;
    build(d);
    graph->updateNodegraph();
    game::TandrelCameraNode* hall = node(0);
    game::TandrelCameraNode* cellar = node(1);
    game::TandrelCameraNode* attic = node(2);
    EXPECT_EQ(active(), attic->nodeCamera);
    EXPECT_EQ(game::BlendCamera::existing(), nullptr);
    // attic has a blend time of 1 and hall has none. With both switches applied by one update, the
    // view must still land directly on hall's camera.
    attic->setInputAttr(CameraNode::ENABLE, 0);
    hall->setInputAttr(CameraNode::ENABLE, 1);
    graph->updateNodegraph();
    EXPECT_EQ(active(), hall->nodeCamera) << "nothing was shown to blend from";
    world.sim.purge();

    // In: from the hall's camera, half way after half the time.
    cellar->setInputAttr(CameraNode::ENABLE, 1);
    graph->updateNodegraph();
    game::BlendCamera* in = game::BlendCamera::existing();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(active(), in);
    EXPECT_EQ(in->toCamera.get(), cellar->nodeCamera);
    // The blend is stepped by hand, so the test decides how much time passes: one of two seconds
    // takes y from 0 half way to 8, which is 4.
    in->update(1.0f);
    EXPECT_FLOAT_EQ(in->getPos().y, 4.0f);
    in->update(1.0f);
    // The second step completes the two seconds. The finished blend is looked for only after the
    // purge, when cellar's own camera must have taken over.
    world.sim.purge();
    EXPECT_EQ(game::BlendCamera::existing(), nullptr);
    EXPECT_EQ(active(), cellar->nodeCamera);

    // Out: back to the camera below it on the stack.
    cellar->setInputAttr(CameraNode::ENABLE, 0);
    graph->updateNodegraph();
    game::BlendCamera* out = game::BlendCamera::existing();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->fromCamera.get(), cellar->nodeCamera);
    EXPECT_EQ(out->toCamera.get(), hall->nodeCamera);
    // hall carries no blend time, so the way out runs on cellar's 2 seconds as well: after one
    // second y has dropped from 8 to 4.
    out->update(1.0f);
    EXPECT_FLOAT_EQ(out->getPos().y, 4.0f);

    // Switched on again mid-way: the new blend starts where the old one
    // stood, and the old one is gone.
    cellar->setInputAttr(CameraNode::ENABLE, 1);
    graph->updateNodegraph();
    game::BlendCamera* back = game::BlendCamera::existing();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(active(), back);
    // A null fromCamera marks a blend that starts from a stored pose instead of a live camera. It
    // begins at y 4 and has 4 left to cover, so one of two seconds brings it to 4 + 2 = 6.
    EXPECT_EQ(back->fromCamera.get(), nullptr);
    EXPECT_FLOAT_EQ(back->getPos().y, 4.0f);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(back->getPos().y, 6.0f);
    // Switched off while the blend heads for it: out from the pose reached.
    cellar->setInputAttr(CameraNode::ENABLE, 0);
    graph->updateNodegraph();
    game::BlendCamera* away = game::BlendCamera::existing();
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(away->toCamera.get(), hall->nodeCamera);
    EXPECT_FLOAT_EQ(away->getPos().y, 6.0f);
    // This blend leaves from a pose, so cellar's camera is already out of the manager's set while
    // the move back to hall is still under way.
    EXPECT_FALSE(world.cameras.contains(cellar->nodeCamera));

    // A level unloaded mid-blend: the blend outlives no camera it names.
    graph.reset();
    // The blend is not part of the graph, so dropping the graph does not replace this explicit
    // destruction and the purge after it.
    game::BlendCamera::destroyAll();
    world.sim.purge();
    EXPECT_EQ(active(), nullptr);
}

TEST_F(CameraNodes, FieldOfViewStaysAProjection) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(cameraNode("c", Vec3f(0, 0, 0), 1.5708f));
    build(d);
    game::TandrelCameraNode* c = node(0);
    graph->updateNodegraph();
    EXPECT_NEAR(c->nodeCamera->fov, 90.0f, 0.01f);
    struct Case {
        float radians, degrees;
    };
    const Case cases[] = {
        {0.0f, 1.0f}, {-1.0f, 1.0f}, {3.2f, 179.0f}, {nan, 179.0f}, {1.0f, 57.29f}};
    for (const Case& k : cases) {
        c->setInputAttr(CameraNode::FOV, k.radians);
        // Flagged by hand as well, so that the update does not depend on how setInputAttr treats a
        // value such as NaN.
        c->markChanged(mud::Node::kChangedOther);
        graph->updateNodegraph();
        EXPECT_NEAR(c->nodeCamera->fov, k.degrees, 0.01f) << k.radians;
        EXPECT_TRUE(std::isfinite(c->nodeCamera->fov));
    }
}

TEST_F(CameraNodes, FirstPersonNodesSetTheSharedFlag) {
    // The flag is global and outlasts a graph. Starting from 0 makes sure that the 1 checked below
    // was written by the node.
    mud::GameStateVar::set("goFirstPerson", 0.0f);
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(cameraNode(
        "eyes", Vec3f(0, 0, 1), 1.0f,
        {{"tandrelCamFirstPerson", 1}, {"tandrelCamMaxPitch", 30}, {"tandrelCamMaxYaw", 40}}));
    // This node is never switched on; it only has to build and update with two camera kinds
    // requested at once.
    d.nodes.push_back(cameraNode("both", Vec3f(0, 0, 1), 1.0f,
                                 {{"tandrelCamPimmetCam", 1}, {"tandrelCamFirstPerson", 1}}));
    build(d);
    graph->updateNodegraph();
    mud::GameStateVar flag("goFirstPerson");
    node(0)->setInputAttr(CameraNode::ENABLE, 1);
    graph->updateNodegraph();
    EXPECT_EQ(flag.get(), 1.0f);
    EXPECT_EQ(active(), node(0)->nodeCamera);
    node(0)->setInputAttr(CameraNode::ENABLE, 0);
    graph->updateNodegraph();
    EXPECT_EQ(flag.get(), 0.0f);
    EXPECT_EQ(active(), nullptr);
}

TEST_F(CameraNodes, CustomAttributesChooseTheLevelCameras) {
    // A corridor path along y that its generator node switches.
    reswrite::NodeGraphDesc d;
    reswrite::NodeDesc path = cameraNode("path", Vec3f(0, 0, 2), 1.0f, {{"tandrelCamZOffset", 1}});
    // The string is the name of the generator node further down, which is how the camera finds its
    // path.
    path.customStrings.push_back({"tandrelCamPath", "corridor"});
    d.nodes.push_back(path);
    // A distance of 0 still selects the string-path camera, so the attribute's presence decides,
    // not its value.
    d.nodes.push_back(cameraNode("string", Vec3f(0, 0, 2), 1.0f,
                                 {{"tandrelCamStringDistance", 0}, {"tandrelCamXOffset", 2}}));
    d.nodes.push_back(cameraNode("pimmet", Vec3f(0, 0, 2), 1.0f,
                                 {{"tandrelCamPimmetCam", 1}, {"tandrelCamXOffset", 4}}));
    d.nodes.push_back(cameraNode("plain", Vec3f(0, 0, 2), 1.0f, {{"tandrelCamXOffset", 6}}));
    d.nodes.push_back(reswrite::generatorNode("corridor", "path:camnavigation",
                                              {Vec3f(3, 0, 0), Vec3f(3, 20, 0)}));
    build(d);
    // The generator node lays its camera path as the graph starts.
    ASSERT_NE(game::gCamNavSystem, nullptr);
    ASSERT_EQ(game::gCamNavSystem->paths.size(), 1u);
    game::CamNavigationPath* corridor = game::gCamNavSystem->paths.back();
    EXPECT_FLOAT_EQ(corridor->totalLength, 20.0f);
    Standing player(Vec3f(0, 8, 0));
    world.sim.playerThing = &player;
    // Cleared before the first update, so the 4 read further down can only come from the pimmet
    // node's offset.
    mud::GameStateVar::set("* pimmetcam/offset/x", 0.0f);
    graph->updateNodegraph();

    // The generator's enable switches the path.
    game::CamNavigationPath* found = nullptr;
    Vec3f tangent;
    float along = 0.0f, outside = 0.0f;
    // No graph update lies between switch and lookup: the generator's enable takes effect as soon
    // as it is set. The lookup leaves found null when no enabled path is there.
    graph->getNode(4)->setInputAttr(game::CritterGeneratorNode::ENABLE, 0);
    game::gCamNavSystem->mapPointToPath(player.pos, found, tangent, along, outside);
    EXPECT_EQ(found, nullptr);
    graph->getNode(4)->setInputAttr(game::CritterGeneratorNode::ENABLE, 1);
    game::gCamNavSystem->mapPointToPath(player.pos, found, tangent, along, outside);
    EXPECT_EQ(found, corridor);

    // The path camera rides to the player's distance, its offset above.
    for (int i = 0; i < 120; ++i) node(0)->nodeCamera->update(1.0f / 30.0f);
    EXPECT_NEAR(node(0)->nodeCamera->getPos().x, 3.0f, 1e-4f);
    // The 120 steps add up to four seconds. The camera closes in on the player's y gradually,
    // hence the wide tolerance, while z is the player's 0 plus the offset of 1, not the node's own
    // 2.
    EXPECT_NEAR(node(0)->nodeCamera->getPos().y, 8.0f, 0.05f);
    EXPECT_NEAR(node(0)->nodeCamera->getPos().z, 1.0f, 1e-4f);
    // The string-path camera (distance 0) glides to the path point.
    node(1)->nodeCamera->update(0.5f);
    // The path point level with the player is (3, 8, 0), and the x offset of 2 makes it 5. One
    // half-second step already arrives exactly.
    EXPECT_EQ(node(1)->nodeCamera->getPos(), Vec3f(5, 8, 0));
    // The youngest child's camera keeps its offsets in the game state.
    EXPECT_EQ(mud::GameStateVar("* pimmetcam/offset/x").get(), 4.0f);
    EXPECT_EQ(node(2)->nodeCamera->xOffset, 0.0f);
    // Without a kind: the plain camera stays where its node put it.
    node(3)->nodeCamera->update(0.5f);
    EXPECT_EQ(node(3)->nodeCamera->getPos(), Vec3f(0, 0, 2));
    EXPECT_EQ(node(3)->nodeCamera->xOffset, 6.0f);

    // player is a local that ends with this body, while the world lives until the fixture is gone,
    // so the pointer is cleared first.
    world.sim.playerThing = nullptr;
    graph.reset();
    // Destroyed after the graph, whose generator laid a path in it. Being global, the system would
    // otherwise carry over into the next test.
    game::destroyCamNavSystem();
}

}  // namespace
