#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/LightNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/ProjectorNode.h"
#include "elem/mud/nodes/ShaderNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/render/Shadow.h"
#include "elem/rancid/lighting/Light.h"
#include "gltf/LevelImporter.h"
#include "mud/nodes/NodeTestSupport.h"
#include "mud/world/TestWorld.h"
#include "reswrite/NodeWriter.h"
#include "reswrite/SurfaceWriter.h"
#include "support/DieTrap.h"

namespace {

using mud::LightNode;
using mud::ProjectorNode;
using mud::ShaderNode;
using nodetest::node;
using rancid::Light;
using reswrite::DataBlock;
using reswrite::NodeGraphDesc;

// A graph of the level (no driver) or of an effect (a driver; the graph
// only hands it to its nodes). The resource lies in main memory, as loaded
// resources do.
struct Graph {
    explicit Graph(const NodeGraphDesc& desc, bool effect = false,
                   twig::CellSet cells = twig::CellSet()) {
        std::vector<uint8_t> b = reswrite::makeNodeGraph(desc).bytes;
        size = b.size();
        bytes = static_cast<uint8_t*>(
            bent::bent_malloc(static_cast<unsigned>(size), -2, __FILE__, __LINE__));
        std::memcpy(bytes, b.data(), size);
        mud::NodeResourceCheck::noteLoaded(bytes, size);
        graph.reset(new mud::NodeGraph(&scheduler, 4));
        ok = graph->init(twig::NodeGraphResource::at(bytes), nullptr, cells,
                         effect ? reinterpret_cast<mud::EffectDriver*>(&driverStandIn) : nullptr,
                         &allocator);
    }
    ~Graph() {
        graph.reset();
        mud::NodeResourceCheck::noteUnloaded(bytes);
        bent::bent_free(bytes);
    }
    mud::Node* at(int i) { return graph->getNode(i); }
    void pass() { graph->updateNodegraph(); }

    bent::Scheduler scheduler;
    bent::MallocAllocator allocator;
    uint8_t* bytes;
    size_t size;
    std::unique_ptr<mud::NodeGraph> graph;
    int driverStandIn = 0;
    bool ok = false;
};

DataBlock lightData(int parent, uint8_t mode, uint8_t flagA, uint8_t flagB, uint16_t index) {
    DataBlock b;
    b.s32(parent).s32(0).null().u8(mode).u8(0).u8(flagA).u8(flagB).u16(index).u16(0);
    return b;
}

// locator attributes (lodVisibility, local position), colour, intensity,
// cone and penumbra.
std::vector<float> lightValues(float r, float g, float b, float intensity) {
    return {1, 10, 0, 0, r, g, b, intensity, 0, 0};
}

struct LightNodes : ::testing::Test {
    ~LightNodes() override { rancid::deleteAllLights(); }
};

TEST_F(LightNodes, ModesFlagsAndNumbers) {
    const struct {
        uint8_t mode, flagA, flagB;
        uint8_t type, flags;
    } cases[] = {
        {0, 0, 0, Light::TYPE_AMBIENT, 0},
        {1, 1, 0, Light::TYPE_DIRECTIONAL, Light::FLAG_CRITTERS_ONLY},
        {2, 0, 9, Light::TYPE_POINT, Light::FLAG_NO_CRITTERS},
        {5, 1, 1, Light::TYPE_AMBIENT, 0},  // unknown: its own type, no flags
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        NodeGraphDesc d;
        d.nodes.push_back(node("light", "lamp", lightValues(0, 0, 0, 0), {},
                               lightData(-1, c.mode, c.flagA, c.flagB, 12)));
        Graph level(d);
        ASSERT_TRUE(level.ok);
        Light* l = level.at(0)->isLightNode()->light;
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->type, c.type);
        EXPECT_EQ(l->flags & (Light::FLAG_CRITTERS_ONLY | Light::FLAG_NO_CRITTERS), c.flags);
        // The level's light keeps the index the cells name it by.
        EXPECT_FALSE(l->isStatic());
        EXPECT_EQ(rancid::getLightByIndex(12), l);
        // An effect's light is static, numbered on its own.
        Graph effect(d, true);
        ASSERT_TRUE(effect.ok);
        Light* s = effect.at(0)->isLightNode()->light;
        EXPECT_TRUE(s->isStatic());
        EXPECT_EQ(s->index, 1);
        EXPECT_EQ(rancid::getStaticLight(0), s);
        EXPECT_EQ(rancid::getLightByIndex(12), l);
    }
    // The graphs deleted their lights.
    EXPECT_EQ(rancid::getLightCount(), 0);
    EXPECT_EQ(rancid::getStaticLightCount(), 0);
}

TEST_F(LightNodes, FollowTheParentTransform) {
    for (uint8_t mode : {1, 2}) {
        NodeGraphDesc d;
        d.nodes.push_back(
            node("transform", "t", std::vector<float>(10, 0.0f), {}, reswrite::transformData(-1)));
        d.nodes.push_back(node("light", "lamp", lightValues(1, 0.5f, 0.25f, 20000), {},
                               lightData(0, mode, 0, 0, 3)));
        Graph g(d);
        ASSERT_TRUE(g.ok);
        g.pass();
        Light* l = g.at(1)->isLightNode()->light;
        EXPECT_EQ(l->color, bent::Color3f(1, 0.5f, 0.25f));
        EXPECT_TRUE(l->isOn());
        // A quarter turn about x, scaled by 2, at (1, 2, 3).
        bent::Mat4f m;
        m.loadRotate(bent::Vec3f(1, 0, 0), 1.5707964f);
        m.localScale(2.0f);
        m.setTranslation(bent::Vec3f(1, 2, 3));
        g.at(0)->isTransformNode()->setWorldTransform(m);
        g.pass();
        if (mode == 2) {
            // The local position (10, 0, 0) is not used.
            EXPECT_EQ(l->position, bent::Vec3f(1, 2, 3));
            EXPECT_FLOAT_EQ(l->attenuation, 0.5f);
        } else {
            EXPECT_NEAR(l->direction.length(), 1.0f, 1e-5f);
            EXPECT_NEAR(std::fabs(l->direction.y), 1.0f, 1e-5f);
            EXPECT_EQ(l->intensity, 20000.0f);
        }
        g.at(1)->setInputAttr(LightNode::ATTR_INTENSITY, -5.0f);
        g.pass();
        EXPECT_TRUE(l->flags & Light::FLAG_SUBTRACTIVE);
        EXPECT_EQ(l->color, bent::Color3f(-1, -0.5f, -0.25f));
    }
}

// A shader resource with two texture layers; layer 0's texture reference
// points at a surface record of three frames.
DataBlock shaderResource(int32_t textureCount) {
    DataBlock surface;
    surface.zeros(9).u8(3).zeros(14);
    DataBlock r;
    r.zeros(ShaderNode::kTextureCountOffset).s32(textureCount);
    for (int i = 0; i < ShaderNode::kTextureSlots; ++i) {
        r.u32(0);
        if (i == 0)
            r.ptr(surface);
        else
            r.null();
        r.zeros(ShaderNode::kLayerBytes - 8);
    }
    return r;
}

DataBlock shaderData(int32_t textureCount, std::vector<int32_t> indices) {
    DataBlock b;
    b.ptr(shaderResource(textureCount));
    for (int32_t i : indices) b.s32(i);
    return b;
}

std::vector<float> shaderValues() {
    std::vector<float> v(49, 0.0f);
    for (int i = 0; i < 32; ++i) v[static_cast<size_t>(i)] = 100.0f + i;
    v[32] = 1;
    for (int k = 0; k < 13; ++k) v[static_cast<size_t>(33 + k)] = 0.5f + k;
    v[46] = 0.75f, v[47] = 0.25f, v[48] = 2.0f;
    return v;
}

const uint8_t* layer(const twig::GameShaderResource* s, int i) {
    return reinterpret_cast<const uint8_t*>(s) + ShaderNode::kLayersOffset +
           ShaderNode::kLayerBytes * i;
}

TEST(ShaderNodes, WriteTheMaterialAndTheLayers) {
    NodeGraphDesc d;
    // lodVisibility, translate, rotate, scale: the layer's texture matrix.
    d.nodes.push_back(node("transform", "uv", {1, 3.25f, -0.5f, 7, 0, 0, 0, 1, 1, 1}, {},
                           reswrite::transformData(-1)));
    // Slot 0 driven by node 0; slot 1 by a node index past the graph; a
    // count of 9 is held to the four slots there are.
    d.nodes.push_back(node("shader", "mat", shaderValues(), {}, shaderData(9, {0, 7, -2, -1})));
    Graph g(d);
    ASSERT_TRUE(g.ok);
    ShaderNode* n = static_cast<ShaderNode*>(g.at(1));
    ASSERT_EQ(n->shader, n->original);
    const uint8_t* s = reinterpret_cast<const uint8_t*>(n->shader);
    EXPECT_EQ(bent::loadBE32(s), 1u);  // animated
    EXPECT_EQ(ShaderNode::textureCount(n->shader), 4);
    g.pass();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bent::loadBEF32(layer(n->shader, i) + 12), 100.0f + 8 * i);  // current frame
        EXPECT_EQ(bent::loadBEF32(layer(n->shader, i) + 8), 101.0f + 8 * i);   // frame rate
        EXPECT_EQ(bent::loadBEF32(layer(n->shader, i) + 36), 105.0f + 8 * i);  // translate V
    }
    const uint8_t* tm = layer(n->shader, 0) + 56;
    EXPECT_EQ(bent::loadBEF32(tm + 4 * 8), 1.25f);  // [2][0]
    EXPECT_EQ(bent::loadBEF32(tm + 4 * 9), -0.5f);  // [2][1]
    EXPECT_EQ(bent::loadBEF32(tm + 4 * 14), 7.0f);  // [3][2]
    EXPECT_EQ(bent::loadBEF32(tm + 4 * 0), 1.0f);
    EXPECT_EQ(bent::loadBEF32(layer(n->shader, 1) + 56), 0.0f);  // skipped slot
    EXPECT_EQ(bent::loadBE32(s + ShaderNode::kFlagsOffset), ShaderNode::kLitFlag);
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(bent::loadBEF32(s + ShaderNode::kMaterialOffset + 4 * k), 0.5f + k);
    EXPECT_EQ(bent::loadBEF32(s + ShaderNode::kAlphaOffset), 0.75f);
    EXPECT_EQ(bent::loadBEF32(s + ShaderNode::kAlphaRefOffset), 0.25f);
    EXPECT_EQ(bent::loadBEF32(s + ShaderNode::kGlowOffset), 2.0f);
    g.at(1)->setInputAttr(ShaderNode::ATTR_ENABLE_LIGHTING, 0.0f);
    g.pass();
    EXPECT_EQ(bent::loadBE32(s + ShaderNode::kFlagsOffset), 0u);
}

TEST(ShaderNodes, TranslationsLoseEvenWholeNumbers) {
    const struct {
        float v, expect;
    } cases[] = {{3.25f, 1.25f},  {-0.5f, -0.5f}, {1.5f, 1.5f}, {2.0f, 0.0f},
                 {-3.25f, 0.75f}, {1e30f, 0.0f},  {NAN, 0.0f},  {INFINITY, 0.0f}};
    for (const auto& c : cases) EXPECT_EQ(ShaderNode::reduceTranslation(c.v), c.expect) << c.v;
}

// Each effect instance animates a copy of its own; the level's resource
// stays as it was.
TEST(ShaderNodes, EffectsAnimateCopiesOfTheirOwn) {
    NodeGraphDesc d;
    d.nodes.push_back(node("shader", "mat", shaderValues(), {}, shaderData(2, {-1, -1, -1, -1})));
    Graph a(d, true), b(d, true);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    ShaderNode* na = static_cast<ShaderNode*>(a.at(0));
    ShaderNode* nb = static_cast<ShaderNode*>(b.at(0));
    ASSERT_NE(na->shader, na->original);
    EXPECT_EQ(a.graph->getShaderResourceMap().find(na->original), na->shader);
    // The copy's texture reference reaches the same surface.
    EXPECT_EQ(bent::loadSelfRel(layer(na->shader, 0) + 4),
              bent::loadSelfRel(layer(na->original, 0) + 4));
    EXPECT_EQ(bent::loadSelfRel(layer(na->shader, 1) + 4), nullptr);
    EXPECT_EQ(bent::loadBE32(reinterpret_cast<const uint8_t*>(na->original)), 0u);
    a.pass();
    b.at(0)->setInputAttr(0, 42.0f);
    b.pass();
    EXPECT_EQ(bent::loadBEF32(layer(na->shader, 0) + 12), 100.0f);
    EXPECT_EQ(bent::loadBEF32(layer(nb->shader, 0) + 12), 42.0f);
    EXPECT_EQ(bent::loadBEF32(layer(na->original, 0) + 12), 0.0f);
}

// The copy goes with its node; the graph's map no longer sends meshes to it.
TEST(ShaderNodes, AFreedCopyLeavesTheMap) {
    NodeGraphDesc d;
    d.nodes.push_back(node("shader", "mat", shaderValues(), {}, shaderData(1, {-1, -1, -1, -1})));
    Graph a(d, true);
    ASSERT_TRUE(a.ok);
    const twig::GameShaderResource* original = static_cast<ShaderNode*>(a.at(0))->original;
    a.graph->uninit();
    EXPECT_EQ(a.graph->getShaderResourceMap().find(original), original);
}

// A surface of three 4 x 4 frames.
DataBlock threeFrames() {
    reswrite::Picture p;
    p.width = p.height = 4;
    p.rgba.assign(16, 0xFF808080u);
    reswrite::SurfaceDesc desc;
    reswrite::Blob s = reswrite::makeSurface({p, p, p}, desc);
    DataBlock b;
    b.bytes(s.bytes.data(), s.size());
    return b;
}

DataBlock projectorData(int32_t count, std::vector<uint16_t> ids,
                        const DataBlock& surface = threeFrames()) {
    DataBlock list;
    for (uint16_t id : ids) list.u16(id);
    DataBlock b;
    b.s32(-1).ptr(surface).u32(2).s32(count);
    if (ids.empty())
        b.null();
    else
        b.ptr(list);
    return b;
}

TEST(ProjectorNodes, FramesAndCells) {
    const struct {
        float frame;
        int expect;
    } frames[] = {{0.0f, 0}, {1.9f, 1}, {7.0f, 2}, {-3.0f, 0}, {NAN, 0}, {1e30f, 2}};
    for (const auto& f : frames) {
        NodeGraphDesc d;
        d.nodes.push_back(
            node("projector", "p", {1, f.frame, 0.5f}, {}, projectorData(3, {4, 0xFFFF, 9})));
        Graph g(d);
        ASSERT_TRUE(g.ok);
        ProjectorNode* p = static_cast<ProjectorNode*>(g.at(0));
        EXPECT_EQ(p->settings.frame, f.expect) << f.frame;
        EXPECT_EQ(p->settings.alpha, 0.5f);
        EXPECT_EQ(p->settings.blend, 2u);
        ASSERT_NE(p->surface, nullptr);
        // The invalid ID names no cell.
        ASSERT_EQ(p->cells.size(), 2u);
        EXPECT_EQ(p->cells[1].id, 9);
    }
    // Without a list of its own: the graph's cells. A negative count lists none.
    twig::CellSet cells;
    cells.add({5});
    for (int32_t count : {0, -4}) {
        NodeGraphDesc d;
        d.nodes.push_back(node("projector", "p", {1, 0, 1}, {}, projectorData(count, {1, 2})));
        Graph g(d, false, cells);
        ASSERT_TRUE(g.ok);
        ProjectorNode* p = static_cast<ProjectorNode*>(g.at(0));
        ASSERT_EQ(p->cells.size(), 1u);
        EXPECT_EQ(p->cells[0].id, 5);
    }
}

// The projector's shadow stands in the shadow lists of its cells while the
// node lives, as a projector of the node's texture under its parent.
TEST(ProjectorNodes, ShadowInItsCells) {
    worldtest::TestWorld world;
    mud::Shadow* shadow = nullptr;
    {
        NodeGraphDesc d;
        d.nodes.push_back(
            node("projector", "p", {1, 0, 0.5f}, {}, projectorData(3, {0, 0xFFFF, 2})));
        Graph g(d);
        ASSERT_TRUE(g.ok);
        ProjectorNode* p = static_cast<ProjectorNode*>(g.at(0));
        shadow = p->shadow;
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE(shadow->projector);
        EXPECT_EQ(shadow->texture, p->surface);
        EXPECT_EQ(shadow->strength, 0.5f);
        EXPECT_EQ(shadow->projectorBlend, 2);
        EXPECT_EQ(shadow->bounds.max, bent::Vec3f(0.5f, 0.5f, 0.5f));
        for (int c : {0, 2})
            EXPECT_EQ(world.graph.getCell(c)->shadows, std::vector<mud::Shadow*>{shadow}) << c;
        EXPECT_TRUE(world.graph.getCell(1)->shadows.empty());
    }
    for (int c : {0, 1, 2}) EXPECT_TRUE(world.graph.getCell(c)->shadows.empty()) << c;
}

// A projector that names no cells follows the cells its graph is given (an
// effect moving with its driver); one that names its own keeps them.
TEST(ProjectorNodes, WithoutCellsOfItsOwnFollowsItsGraph) {
    worldtest::TestWorld world;
    NodeGraphDesc d;
    d.nodes.push_back(node("projector", "free", {1, 0, 0.5f}, {}, projectorData(0, {})));
    d.nodes.push_back(node("projector", "fixed", {1, 0, 0.5f}, {}, projectorData(1, {2})));
    Graph g(d);
    ASSERT_TRUE(g.ok);
    mud::Shadow* free = static_cast<ProjectorNode*>(g.at(0))->shadow;
    mud::Shadow* fixed = static_cast<ProjectorNode*>(g.at(1))->shadow;
    auto holds = [&](int cell, mud::Shadow* s) {
        const auto& list = world.graph.getCell(cell)->shadows;
        return std::count(list.begin(), list.end(), s);
    };
    EXPECT_EQ(holds(0, free) + holds(1, free) + holds(2, free), 0);
    for (int cell : {0, 1}) {
        SCOPED_TRACE(cell);
        twig::CellSet set;
        set.add(twig::CellID{static_cast<uint16_t>(cell)});
        g.graph->setDynamicCells(set);
        EXPECT_EQ(holds(cell, free), 1);
        EXPECT_EQ(holds(1 - cell, free), 0);
        EXPECT_EQ(holds(2, fixed), 1);
        EXPECT_EQ(holds(cell, fixed), 0);
    }
}

// A shader node in the level's graph changes the shared resource: the game
// shaders shared by the level's meshes are rebuilt from it.
TEST(ShaderNodes, SharedGameShadersRebuild) {
    NodeGraphDesc d;
    d.nodes.push_back(node("shader", "mat", shaderValues(), {}, shaderData(1, {-1, -1, -1, -1})));
    Graph g(d);
    ASSERT_TRUE(g.ok);
    ShaderNode* n = static_cast<ShaderNode*>(g.at(0));
    mud::UniqueRenderMeshInfo key = {};
    key.material = n->shader;
    mud::UniqueShaderManager& mgr = mud::UniqueShaderManager::instance();
    mud::UniqueRenderMeshInfo* e = mgr.createUniqueShader(key);
    e->gameShader->initialize(*n->shader, nullptr);
    e->gameShader->validateReally();
    ASSERT_EQ(e->gameShader->valid, 1);
    g.pass();
    EXPECT_EQ(e->gameShader->valid, 0);
    mgr.release(e);
}

// A projector whose cell list runs out of the resource, or whose texture is
// not a sound surface, is refused at load.
TEST(LightNodeRecords, LoadChecks) {
    DataBlock badTexture;
    badTexture.zeros(9).u8(3).zeros(14);
    const struct {
        const char* type;
        DataBlock data;
        bool sound;
    } cases[] = {
        {"light", lightData(-1, 1, 0, 0, 1), true},
        {"shader", shaderData(1, {-1, -1, -1, -1}), true},
        {"projector", projectorData(2, {1, 2}), true},
        {"projector", projectorData(100000, {1, 2}), false},
        {"projector", projectorData(2, {1, 2}, badTexture), false},
    };
    for (const auto& c : cases) {
        NodeGraphDesc d;
        std::vector<float> values(c.type == std::string("light")    ? 10
                                  : c.type == std::string("shader") ? 49
                                                                    : 3,
                                  0.0f);
        d.nodes.push_back(node(c.type, "n", values, {}, c.data));
        std::vector<uint8_t> bytes = reswrite::makeNodeGraph(d).bytes;
        const char* fault = mud::NodeResourceCheck::findFault(bytes.data(), bytes.size());
        EXPECT_EQ(fault == nullptr, c.sound) << c.type << ": " << (fault ? fault : "");
    }
}

}  // namespace

namespace {

// A self-relative reference that cannot reach its target from the heap
// copy (a resource beyond 2 GB of it) fails loudly rather than pointing
// somewhere else.
TEST(ShaderNodes, ACopyThatCannotReachItsSurfaceIsFatal) {
    std::vector<uint8_t> far(ShaderNode::kResourceBytes, 0);
    void* copy = bent::bent_malloc(ShaderNode::kResourceBytes, -2, __FILE__, __LINE__);
    uint8_t* base = static_cast<uint8_t*>(copy);
    bool reachable = std::llabs(static_cast<long long>(far.data() - base)) < 0x7FFFFFF0LL;
    // The host vector lies outside main memory, out of reach of the copy.
    bent::storeSelfRel(far.data() + ShaderNode::kLayersOffset + 4, far.data() + 400);
    auto fatal = catchDie([&] {
        ShaderNode::copyResource(reinterpret_cast<const twig::GameShaderResource*>(far.data()),
                                 base);
    });
    if (!reachable) {
        ASSERT_TRUE(fatal.has_value());
        EXPECT_NE(fatal->find("cannot reach"), std::string::npos);
    }
    // Within reach the copy points where the original did.
    uint8_t* near = static_cast<uint8_t*>(
        bent::bent_malloc(ShaderNode::kResourceBytes, -2, __FILE__, __LINE__));
    std::memset(near, 0, ShaderNode::kResourceBytes);
    bent::storeSelfRel(near + ShaderNode::kLayersOffset + 4, near + 400);
    ShaderNode::copyResource(reinterpret_cast<const twig::GameShaderResource*>(near), base);
    EXPECT_EQ(bent::loadSelfRel(base + ShaderNode::kLayersOffset + 4), near + 400);
    bent::bent_free(near);
    bent::bent_free(copy);
}

}  // namespace

namespace {

// An imported level's directional light points (as the renderer reads its
// direction) toward where its glTF node says the light comes from: a sun
// whose -z is turned straight down lights floors from above.
TEST_F(LightNodes, AnImportedSunShinesTheWayItsNodeSays) {
    gltf::GltfScene s;
    gltf::GltfPrimitive floor;
    floor.positions = {-5, 0, 5, 5, 0, 5, 5, 0, -5, -5, 0, -5};
    floor.vertexCount = 4;
    floor.indices = {0, 1, 2, 0, 2, 3};
    s.meshes.push_back({"floor", {floor}});
    gltf::GltfNode cell;
    cell.name = "cell:room";
    cell.mesh = 0;
    s.nodes.push_back(cell);
    gltf::GltfLight sun;
    sun.name = "sun";
    sun.kind = gltf::LightKind::Directional;
    s.lights.push_back(sun);
    gltf::GltfNode at;
    at.name = "light:sun";
    at.light = 0;
    // A quarter turn about x turns -z down.
    at.rotation = {-0.70710678f, 0, 0, 0.70710678f};
    at.matrix = gltf::composeTrs(at.translation, at.rotation, at.scale);
    s.nodes.push_back(at);
    s.roots = {0, 1};
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    Graph g(level.nodes);
    ASSERT_TRUE(g.ok);
    g.pass();
    Light* l = rancid::getLightByIndex(0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->type, Light::TYPE_DIRECTIONAL);
    EXPECT_NEAR(l->direction.z, 1.0f, 1e-5f) << l->direction.x << " " << l->direction.y;
}

}  // namespace
