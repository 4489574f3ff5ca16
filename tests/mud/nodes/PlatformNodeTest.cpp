/*
 * Follows platform nodes from the bytes of a graph to the platform object in the world. Input
 * attributes reach the platform in an update pass, while messages sent to the platform come back
 * as output attributes, which lift() links to two probes. Bad records are tried in two ways, by
 * building a graph and by asking the resource check directly. The texture test sets up its graph
 * by hand instead of through the harness, because its bytes have to lie in arena memory.
 */
#include "elem/mud/nodes/PlatformNode.h"

#include <gtest/gtest.h>

#include <memory>

#include "NodeTestSupport.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/RenderMeshData.h"
#include "mud/world/TestWorld.h"
#include "rancid/DrawSupport.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/GameShaderWriter.h"
#include "reswrite/SurfaceWriter.h"

namespace {

using bent::Vec3f;
using mud::PlatformNode;
using nodetest::link;
using nodetest::node;
using reswrite::NodeGraphDesc;

// A square of side 2 at z = 0, cut into two triangles along the diagonal from vertex 0 to vertex
// 2. Its class bits, 0x8000, are the mask that is passed to collideSphere below.
reswrite::Blob floorSection() {
    reswrite::CollisionMeshDesc m;
    m.classBits = 0x8000;
    m.vertices = {Vec3f(-1, -1, 0), Vec3f(1, -1, 0), Vec3f(1, 1, 0), Vec3f(-1, 1, 0)};
    m.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
    return reswrite::makeCollisionSection({m});
}

std::vector<float> platformValues() {
    std::vector<float> v(26, 0.0f);
    v[0] = 1.0f;
    v[PlatformNode::GAME_VISIBLE] = 1.0f;
    v[PlatformNode::GAME_SOLID] = 1.0f;
    return v;
}

// A transform "mover" and below it the platform, whose touch and whack
// outputs feed probes.
NodeGraphDesc lift(reswrite::PlatformDesc p) {
    NodeGraphDesc d;
    d.nodes.push_back(node("transform", "mover", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {},
                           reswrite::transformData(-1)));
    // Overwrites the parent the caller gave. The transform is node 0, the platform 1 and the
    // probes 2 and 3, the numbers that the links and the tests use.
    p.parent = 0;
    d.nodes.push_back(node("platform", "lift", platformValues(),
                           {link(PlatformNode::TOUCH, 2, 0), link(PlatformNode::WHACK, 3, 0)},
                           reswrite::platformData(p)));
    d.nodes.push_back(nodetest::probe("touched"));
    d.nodes.push_back(nodetest::probe("whacked"));
    return d;
}

class PlatformNodes : public ::testing::Test {
protected:
    // Feature names such as "player" are turned into bits by the tests and stand in the node data,
    // so the features are set up before a graph is built.
    PlatformNodes() { mud::featuresInit(); }
    PlatformNode* build(reswrite::PlatformDesc p) {
        h.make(lift(std::move(p)));
        // The pointer lasts until the harness builds its next graph.
        return h.graph->getNode(1)->isPlatformNode();
    }
    reswrite::PlatformDesc desc() {
        reswrite::PlatformDesc p;
        p.meshCount = 1;
        p.meshBoxes = {{Vec3f(-1, -1, 0), Vec3f(1, 1, 1)}};
        p.collision = floorSection();
        p.collide = "all";
        p.touch = "player";
        p.type = "lift";
        return p;
    }

    worldtest::TestWorld world;
    nodetest::GraphHarness h;
};

TEST_F(PlatformNodes, MakeMoveAndGroundAPlatform) {
    PlatformNode* n = build(desc());
    mud::Platform* p = n->getPlatform();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->meshCount, 1);
    EXPECT_EQ(p->collideWith, mud::featuresFromString("all"));
    // Solid by default: a solid obstacle.
    EXPECT_EQ(p->getGroundType().flags, 0xC050u);
    EXPECT_STREQ(p->getGroundType().name, "lift");
    EXPECT_NE(p->getFeatures() & mud::Platform::kWhackedFeature, 0u);
    h.pass();
    h.graph->getNode(0)->setInputAttr(1, 4.0f);
    h.pass();
    EXPECT_EQ(p->xform.getTranslation(), Vec3f(4, 0, 0));
    EXPECT_EQ(p->meshInstances[0].worldMatrix.getTranslation(), Vec3f(4, 0, 0));
    mud::SimCollisionResult r;
    // The floor now covers x from 3 to 5 and the sphere of radius 1 has its centre 0.5 above it,
    // so they overlap. Had the collision stayed at x from -1 to 1, the sphere would miss it.
    EXPECT_TRUE(p->collideSphere(Vec3f(4, 0, 0.5f), 1.0f, 0x8000, &r));

    // Not solid, pushing: contact and push flags; pushed along x.
    n->setInputAttr(PlatformNode::GAME_SOLID, 0.0f);
    n->setInputAttr(PlatformNode::PUSH_ENABLE, 1.0f);
    n->setInputAttr(PlatformNode::PUSH_X, 2.0f);
    h.pass();
    EXPECT_EQ(p->getGroundType().flags, 0xC028u);
    EXPECT_EQ(p->getGroundType().push, Vec3f(2, 0, 0));
}

TEST_F(PlatformNodes, MessagesBecomeOutputsAndPulsesEnd) {
    PlatformNode* n = build(desc());
    mud::Platform* p = n->getPlatform();
    h.pass();
    mud::Thing player, stranger;
    player.setFeatures(mud::featuresFromString("player"));
    stranger.setFeatures(mud::featuresFromString("camera"));
    h.scheduler.currentFrame = h.scheduler.nextFrame = 5;
    p->onMessage(mud::TouchMessage(&stranger, Vec3f(), nullptr));
    // The stranger has only the camera feature and the platform's touch setting is "player", so
    // the message leaves the output at 0.
    EXPECT_EQ(h.attr(1, PlatformNode::TOUCH), 0.0f);
    p->onMessage(mud::TouchMessage(&player, Vec3f(), nullptr));
    // The damage comes from the same stranger and still has to count as a whack, so the touch
    // setting does not filter it.
    p->onMessage(mud::Message(mud::kDamageMessageType, &stranger));
    p->onMessage(mud::GameOutputMessage(&player, 1, 2, 3, 4));
    h.pass();
    EXPECT_EQ(h.attr(1, PlatformNode::TOUCH), 1.0f);
    EXPECT_EQ(h.attr(1, PlatformNode::WHACK), 1.0f);
    // Attribute 1 of a probe is its copy of the input, so these two lines show that a single pass
    // carried the pulses over the links.
    EXPECT_EQ(h.attr(2, 1), 1.0f);
    EXPECT_EQ(h.attr(3, 1), 1.0f);
    EXPECT_EQ(h.attr(1, PlatformNode::GAME_OUT_Z), 3.0f);
    EXPECT_EQ(h.attr(1, PlatformNode::GAME_OUT_W), 4.0f);
    // Frame 6 ends both pulses.
    h.scheduler.runTo(7, 1.0f);
    h.pass();
    EXPECT_EQ(h.attr(1, PlatformNode::TOUCH), 0.0f);
    EXPECT_EQ(h.attr(3, 1), 0.0f);
}

TEST_F(PlatformNodes, BadRecordsAreRefused) {
    // A negative mesh count is no meshes.
    reswrite::PlatformDesc neg = desc();
    neg.meshCount = -5;
    PlatformNode* n = build(neg);
    EXPECT_EQ(n->getPlatform()->meshCount, 0);

    // A parent that is no transform fails the build of the graph.
    NodeGraphDesc d;
    d.nodes.push_back(nodetest::probe("not a transform"));
    reswrite::PlatformDesc p = desc();
    p.parent = 0;
    d.nodes.push_back(node("platform", "lift", platformValues(), {}, reswrite::platformData(p)));
    nodetest::DebugCapture log;
    nodetest::GraphHarness g;
    EXPECT_FALSE(g.build(d));
    EXPECT_NE(log.text().find("no transform"), std::string::npos);

    // At load: meshes past the resource's end, a damaged section.
    struct Case {
        const char* what;
        void (*damage)(reswrite::PlatformDesc&);
        const char* fault;
    };
    const Case cases[] = {
        {"meshes", [](reswrite::PlatformDesc& q) { q.meshCount = 100000; }, "meshes of node 1"},
        {"section", [](reswrite::PlatformDesc& q) { q.collision.bytes.resize(40); },
         "collision of node 1"},
    };
    for (const Case& c : cases) {
        reswrite::PlatformDesc q = desc();
        // The damage is done to the description and not to the bytes, so the writer still lays out
        // the rest of the graph around it.
        c.damage(q);
        reswrite::Blob b = reswrite::makeNodeGraph(lift(q));
        // Returns null for a good resource and otherwise a text that names the fault. It reports
        // by its result, so no die trap is needed.
        const char* why = mud::NodeResourceCheck::findFault(b.bytes.data(), b.size());
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_NE(std::string(why).find(c.fault), std::string::npos) << c.what << ": " << why;
    }
    reswrite::Blob good = reswrite::makeNodeGraph(lift(desc()));
    EXPECT_EQ(mud::NodeResourceCheck::findFault(good.bytes.data(), good.size()), nullptr);
}

// A menu's texture swap: the layer of every material the node's meshes
// draw with takes the surface; layers the material lacks stay.
TEST_F(PlatformNodes, OverrideTextureLayer) {
    reswrite::GameShaderDesc m;
    m.textureCount = 2;
    reswrite::Blob materialBytes = reswrite::makeGameShader(m);
    // Written from the inside out: the material, a render mesh made of a pointer to it and one
    // zeroed primitive, a level of detail with switch distance 10, and a mesh record with its box,
    // no cells and one level. The last block is the platform's own data: parent 0, one mesh, no
    // collision section, then the collide, touch and type names.
    reswrite::DataBlock material, mesh, lods, meshes, data;
    material.bytes(materialBytes.bytes.data(), materialBytes.size());
    mesh.ptr(material).zeros(twig::MeshPrimitive::kSize);
    lods.ptr(mesh).f32(10.0f);
    meshes.u32(0).f32(-1).f32(-1).f32(0).f32(1).f32(1).f32(1).u32(0).null().u32(1).ptr(lods);
    data.s32(0).s32(1).ptr(meshes).null().str("all").str("player").str("lift");
    NodeGraphDesc d;
    d.nodes.push_back(node("transform", "mover", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {},
                           reswrite::transformData(-1)));
    d.nodes.push_back(node("platform", "sign", platformValues(), {}, data));
    // The graph's bytes in main memory, as a loaded file's: references
    // from them reach the surface.
    std::vector<uint8_t> graphBytes = reswrite::makeNodeGraph(d).bytes;
    rancidtest::ArenaBytes loaded(graphBytes);
    mud::NodeResourceCheck::noteLoaded(loaded.data(), loaded.size());
    auto graph = std::make_unique<mud::NodeGraph>(&h.scheduler, 4);
    ASSERT_TRUE(graph->init(twig::NodeGraphResource::at(loaded.data()), nullptr, twig::CellSet(),
                            nullptr, &h.allocator));
    PlatformNode* n = graph->getNode(1)->isPlatformNode();
    ASSERT_NE(n, nullptr);
    const twig::GameShaderResource* shader = n->getMeshes()->getLodMaterial(0);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(n->getFirstSurface(1), nullptr);
    std::vector<uint8_t> surface =
        reswrite::makeSurface({reswrite::Picture{1, 1, {0xFFFFFFFFu}}}, reswrite::SurfaceDesc())
            .bytes;
    rancidtest::ArenaBytes picture(surface);
    auto* s = reinterpret_cast<twig::SurfaceResource*>(picture.data());
    // A material with 2 textures has layers 0 and 1, so of these three calls only the one for
    // layer 1 may change anything; 2 and -1 have to be ignored.
    for (int layer : {1, 2, -1}) n->overrideTexture(layer, s);
    EXPECT_EQ(shader->getTexture(1).getReference(), s);
    EXPECT_EQ(n->getFirstSurface(1), s);
    EXPECT_EQ(shader->getTexture(0).getReference(), nullptr);
    EXPECT_EQ(n->getFirstSurface(2), nullptr);
    n->overrideTexture(1, nullptr);
    EXPECT_EQ(n->getFirstSurface(1), nullptr);
    // The graph goes before its bytes are reported as unloaded, and both happen before loaded is
    // destroyed at the end of the scope.
    graph.reset();
    mud::NodeResourceCheck::noteUnloaded(loaded.data());
}

}  // namespace
