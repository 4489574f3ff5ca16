/*
 * Builds small node graphs in memory, steps them and checks how named custom attributes change
 * what markers, timers, effects and lights do. The helpers make node descriptions, and build()
 * turns those into resource bytes, notes them as loaded and starts a graph over them. Each
 * updateNodegraph() is one step, after which a test reads the node's attributes, the lists of AI
 * places or the renderer's light. The graph and its bytes belong together: the graph is dropped
 * first, then its bytes are noted as unloaded, and only then may new bytes take their place. The
 * tests steer the nodes through shared world state, namely the player, the camera list and the
 * frame time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/LightNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/TimerNode.h"
#include "elem/rancid/lighting/Light.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/content/TandrelLocatorNode.h"
#include "main/content/TandrelSpotLightNode.h"
#include "mud/world/TestWorld.h"
#include "reswrite/NodeWriter.h"

namespace {

using bent::Vec3f;
using mud::TimerNode;

// Stands where it is put.
class Player : public mud::Thing {
public:
    bent::Vec3f getPos() const override { return pos; }
    bent::Vec3f pos;
};

// Custom values are appended after the built-in ones, so a custom attribute's index is the number
// of built-in values plus its place in the custom list.
reswrite::NodeDesc withCustom(const std::string& type, const std::string& name,
                              std::vector<float> values, reswrite::DataBlock data,
                              std::vector<std::pair<std::string, float>> custom) {
    reswrite::NodeDesc n;
    n.type = type;
    n.name = name;
    n.values = std::move(values);
    // Name and value are pushed together, so the last names in customNumeric match the last
    // entries of values in order.
    for (const auto& c : custom) {
        n.customNumeric.push_back(c.first);
        n.values.push_back(c.second);
    }
    n.typeData = std::move(data);
    return n;
}

// Four built-in values come first, so a marker's first custom attribute has index 4 and its second
// index 5.
reswrite::NodeDesc marker(const std::string& name, Vec3f at,
                          std::vector<std::pair<std::string, float>> custom) {
    return withCustom("locator", name, {1, at.x, at.y, at.z}, reswrite::locatorData(-1, {}),
                      std::move(custom));
}

class ProximityNodes : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so the node types are registered again every time
    // and no test starts with a player.
    ProximityNodes() {
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        world.sim.playerThing = nullptr;
    }
    ~ProximityNodes() override {
        graph.reset();
        // bytes is empty if the test never called build(), and then there is nothing to note as
        // unloaded.
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        world.sim.playerThing = nullptr;
    }
    // May be called several times in one test; each call replaces the graph before. It returns
    // void because the ASSERT inside needs that.
    void build(const reswrite::NodeGraphDesc& d) {
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        bytes = reswrite::makeNodeGraph(d).bytes;
        // The address is the key here and again in noteUnloaded(), so bytes must not be resized or
        // reassigned while a graph is up.
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&world.scheduler, 4));
        ASSERT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
    }
    float attr(int node, int i) const { return graph->getNode(node)->attributes[i]; }

    worldtest::TestWorld world;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    // Declared last, so it is destroyed before the bytes, allocator and world it was given.
    std::unique_ptr<mud::NodeGraph> graph;
};

using Place = game::AIPlace;

// The list holds AIPlace pointers, so each is cast down to the locator node and then to its Node
// base before the addresses are compared. This relies on every listed place being a
// TandrelLocatorNode.
bool listed(Place::Kind kind, mud::Node* n) {
    for (Place* m : game::aiPlaces(kind))
        if (static_cast<mud::Node*>(static_cast<game::TandrelLocatorNode*>(m)) == n) return true;
    return false;
}

// The list must not be empty, as front() has no answer then.
game::TandrelLocatorNode* first(Place::Kind kind) {
    return static_cast<game::TandrelLocatorNode*>(game::aiPlaces(kind).front());
}

TEST_F(ProximityNodes, LocatorFactoryChoosesTheFirstMarkerNamed) {
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(marker("avoid", Vec3f(1, 2, 3),
                             {{"tandrelAIAvoidDistance", 4}, {"tandrelAIAvoidEnabled", 1}}));
    // Has both a safe spot and a look-at-me distance, the safe spot's first, yet must be listed
    // under LookAtMe alone: the order of the attributes on the node does not decide the kind.
    d.nodes.push_back(marker("look", Vec3f(0, 0, 0),
                             {{"tandrelAISafeSpotDistance", 2}, {"tandrelAILookAtMeDistance", 3}}));
    // Switched off, but still listed: the distance makes it a safe spot, and the switch only sets
    // enabled.
    d.nodes.push_back(marker("safe", Vec3f(5, 5, 0),
                             {{"tandrelAISafeSpotDistance", 2}, {"tandrelAISafeSpotEnabled", 0}}));
    d.nodes.push_back(marker("plain", Vec3f(0, 0, 0), {}));
    build(d);
    graph->updateNodegraph();
    struct Case {
        bool avoid, look, safe;
    };
    // In the order the nodes were pushed, which is also their index in the graph.
    const Case cases[] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (int i = 0; i < 4; ++i) {
        mud::Node* n = graph->getNode(i);
        EXPECT_EQ(listed(Place::Avoid, n), cases[i].avoid) << i;
        EXPECT_EQ(listed(Place::LookAtMe, n), cases[i].look) << i;
        EXPECT_EQ(listed(Place::SafeSpot, n), cases[i].safe) << i;
    }
    // What a reader sees: radius, switch and world position.
    game::TandrelLocatorNode* avoid = first(Place::Avoid);
    EXPECT_EQ(avoid->distance, 4.0f);
    EXPECT_EQ(avoid->enabled, 1);
    EXPECT_EQ(avoid->getWorldPosition().z, 3.0f);
    // Without its switch a marker is never enabled.
    EXPECT_EQ(first(Place::LookAtMe)->enabled, 0);
    EXPECT_EQ(first(Place::SafeSpot)->enabled, 0);
    // Index 5 is tandrelAISafeSpotEnabled: four built-in values, then the distance at 4. The node
    // takes up the new value at the next update.
    graph->getNode(2)->setInputAttr(5, 1.0f);
    graph->updateNodegraph();
    EXPECT_EQ(first(Place::SafeSpot)->enabled, 1);
    // The lists empty with the graph.
    graph.reset();
    EXPECT_TRUE(game::aiPlaces(Place::Avoid).empty());
    EXPECT_TRUE(game::aiPlaces(Place::LookAtMe).empty());
    EXPECT_TRUE(game::aiPlaces(Place::SafeSpot).empty());
}

// The writer's (and so the level importer's) markers become their kinds.
TEST_F(ProximityNodes, WrittenMarkersAreTheirKindsWithRadiusAndSwitch) {
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(reswrite::markerNode("pit", "Avoid", Vec3f(1, 2, 3), {}, 1.5f, true));
    d.nodes.push_back(reswrite::markerNode("bell", "LookAtMe", Vec3f(0, 0, 0), {}, 3.0f, false));
    d.nodes.push_back(reswrite::markerNode("nook", "SafeSpot", Vec3f(5, 5, 0), {}, 2.0f, true));
    build(d);
    graph->updateNodegraph();
    // These are ASSERTs because first() below needs a list with an entry.
    ASSERT_TRUE(listed(Place::Avoid, graph->getNode(0)));
    ASSERT_TRUE(listed(Place::LookAtMe, graph->getNode(1)));
    ASSERT_TRUE(listed(Place::SafeSpot, graph->getNode(2)));
    const game::TandrelLocatorNode* m[] = {first(Place::Avoid), first(Place::LookAtMe),
                                           first(Place::SafeSpot)};
    const float radius[] = {1.5f, 3.0f, 2.0f};
    const int enabled[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i]->distance, radius[i]) << i;
        EXPECT_EQ(m[i]->enabled, enabled[i]) << i;
    }
    EXPECT_EQ(m[0]->getWorldPosition().y, 2.0f);
}

// A repeating timer from 0 to 1 at rate 1, its point at x 100, its cut-off
// 10; steps of 1/8 s.
class FarTimer : public ProximityNodes {
protected:
    void make(float current, std::vector<std::pair<std::string, float>> custom) {
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(withCustom("timer", "t", {0, 1, 1, 1, 1, 0, current},
                                     reswrite::DataBlock(), std::move(custom)));
        build(d);
        // An eighth adds up exactly in binary, so the tests can compare times with EXPECT_EQ.
        world.scheduler.frameSeconds = 0.125f;
        world.sim.playerThing = &player;
    }
    float now() const { return attr(0, TimerNode::CURRENT_TIME); }
    Player player;
};

TEST_F(FarTimer, FinishesItsCycleAndParksWhileThePlayerIsFar) {
    make(0.5f, {{"tandrTimerX", 100}, {"tandrTimerCutoffDist", 10}});
    // From 0.5 come 0.625 and 0.75; the third step goes straight to the end, 1.0, rather than to
    // 0.875. The last two entries show that it stays there.
    const float cycle[] = {0.625f, 0.75f, 1.0f, 1.0f, 1.0f};
    for (float expected : cycle) {
        graph->updateNodegraph();
        EXPECT_EQ(now(), expected);
    }
    // It keeps checking while parked, and runs on once the player is near.
    EXPECT_NE(graph->getNode(0)->changedMask, 0u);
    // 5 units from the point at x 100, so inside the cut-off of 10. The timer then wraps from 1
    // and takes one step, to 0.125.
    player.pos = Vec3f(95, 0, 0);
    graph->updateNodegraph();
    EXPECT_EQ(now(), 0.125f);
}

TEST_F(FarTimer, ParksAtOnceNearItsStartAndIgnoresTheCutoffWithoutItsPoint) {
    make(0.0f, {{"tandrTimerX", 100}, {"tandrTimerCutoffDist", 10}});
    graph->updateNodegraph();
    EXPECT_EQ(now(), 1.0f);

    // No point attribute: the engine's timer, which never parks.
    make(0.5f, {{"tandrTimerCutoffDist", 10}});
    // Four steps tell the two outcomes apart: a running timer goes from 0.5 through 0.875 and
    // wraps to 0, while a parked one reads 1.
    for (int i = 0; i < 4; ++i) graph->updateNodegraph();
    EXPECT_EQ(now(), 0.0f);

    // A point but no distance: 1000 units.
    make(0.5f, {{"tandrTimerX", 999}});
    for (int i = 0; i < 4; ++i) graph->updateNodegraph();
    EXPECT_EQ(now(), 0.0f);
    // Together with 999 above, this brackets the default distance for a player at x 0.
    make(0.5f, {{"tandrTimerX", 1001}});
    for (int i = 0; i < 4; ++i) graph->updateNodegraph();
    EXPECT_EQ(now(), 1.0f);
}

TEST_F(ProximityNodes, LODEffectRunsOnlyWhileTheCameraIsNear) {
    std::vector<float> v(31, 0.0f);
    v[0] = 1.0f;
    v[mud::EffectNode::LOAD_EFFECT] = 1.0f;
    reswrite::DataBlock name;
    name.str("");
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(withCustom("effect", "fx", v, reswrite::locatorData(-1, {}, name),
                                 {{"tandrelEffectLODDistance", 5}}));
    // The control: without the distance attribute its load flag stays 1 even with no camera.
    d.nodes.push_back(withCustom("effect", "plain", v, reswrite::locatorData(-1, {}, name), {}));
    build(d);
    // No active camera: never.
    graph->updateNodegraph();
    EXPECT_EQ(attr(0, mud::EffectNode::LOAD_EFFECT), 0.0f);
    EXPECT_EQ(attr(1, mud::EffectNode::LOAD_EFFECT), 1.0f);
    worldtest::StillCamera camera;
    // The list keeps a pointer to a local, so it is cleared before the test ends. The checks in
    // between are EXPECTs, which never leave the test early.
    world.cameras.cameras.push_back(&camera);
    struct Case {
        float x;
        float load;
    };
    // Exactly at the distance does not run.
    const Case cases[] = {{4.0f, 1.0f}, {5.0f, 0.0f}, {-3.0f, 1.0f}, {40.0f, 0.0f}};
    for (const Case& c : cases) {
        camera.position = Vec3f(c.x, 0, 0);
        graph->updateNodegraph();
        EXPECT_EQ(attr(0, mud::EffectNode::LOAD_EFFECT), c.load) << c.x;
    }
    world.cameras.cameras.clear();
}

// A point light record (mode 2) with colour, intensity and the engine's
// own cone attributes, which stay unread.
reswrite::NodeDesc lamp(const std::string& name, std::vector<std::pair<std::string, float>> custom,
                        uint8_t mode = 2) {
    reswrite::DataBlock b;
    b.s32(-1).s32(0).null().u8(mode).u8(0).u8(0).u8(0).u16(3).u16(0);
    return withCustom("light", name, {1, 0, 0, 0, 1, 1, 1, 10000, 0.2f, 0.1f}, b,
                      std::move(custom));
}

// The cone angle alone decides whether the game's class is made; a penumbra angle by itself leaves
// the engine's light. A NaN or an angle of 4 radians, beyond pi, still gives the game's class but
// no cone. A missing penumbra angle counts as 0.08727 radians.
TEST_F(ProximityNodes, SpotLightsTakeTheirConeFromTheCustomAngles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<std::pair<std::string, float>> custom;
        bool spotNode;
        float cone, penumbra;  // the renderer light's cosines
    } cases[] = {
        {"plain", {}, false, rancid::Light::kNoCone, 1.0f},
        {"penumbra alone",
         {{"tandrelSpotLightPenumbraAngle", 0.3f}},
         false,
         rancid::Light::kNoCone,
         1.0f},
        {"cone", {{"tandrelSpotLightConeAngle", 0.5f}}, true, std::cos(0.5f), std::cos(0.08727f)},
        {"both",
         {{"tandrelSpotLightPenumbraAngle", 0.2f}, {"tandrelSpotLightConeAngle", 0.7f}},
         true,
         std::cos(0.7f),
         std::cos(0.2f)},
        {"bad cone",
         {{"tandrelSpotLightConeAngle", nan}},
         true,
         rancid::Light::kNoCone,
         std::cos(0.08727f)},
        {"past a half turn",
         {{"tandrelSpotLightConeAngle", 4.0f}},
         true,
         rancid::Light::kNoCone,
         std::cos(0.08727f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(lamp("lamp", c.custom));
        build(d);
        graph->updateNodegraph();
        mud::LightNode* n = graph->getNode(0)->isLightNode();
        ASSERT_NE(n, nullptr);
        // Only the game's class reads the custom angles.
        if (c.spotNode) {
            // The cast is unchecked, so it is made only for cases that expect the game's class.
            EXPECT_GE(static_cast<game::TandrelSpotLightNode*>(n)->coneIndex, 0);
        }
        ASSERT_NE(n->light, nullptr);
        EXPECT_FLOAT_EQ(n->light->cone, c.cone);
        EXPECT_FLOAT_EQ(n->light->penumbra, c.penumbra);
    }
    // Changed in play, the cone follows; the axis is the node's -z.
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(lamp("lamp", {{"tandrelSpotLightConeAngle", 0.5f}}));
    build(d);
    graph->updateNodegraph();
    auto* spot = static_cast<game::TandrelSpotLightNode*>(graph->getNode(0)->isLightNode());
    EXPECT_TRUE(spot->light->isSpot());
    EXPECT_EQ(spot->light->spotAxis, Vec3f(0, 0, -1));
    // The index comes from the node because it depends on the order of the custom attributes: 10
    // here, after ten built-in values, but 11 in the "both" case, where the penumbra comes first.
    spot->setInputAttr(spot->coneIndex, 1.0f);
    graph->updateNodegraph();
    EXPECT_FLOAT_EQ(spot->light->cone, std::cos(1.0f));
    // The graph's nodes delete their lights with it.
    graph.reset();
    // Counts lights everywhere, so one left behind by any of the graphs built in the loop would
    // show here too.
    EXPECT_EQ(rancid::getLightCount(), 0);
}

}  // namespace
