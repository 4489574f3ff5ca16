/*
 * Builds graphs of a single player location node and checks whom it moves, how it walks, fades and
 * switches the active child, and when it becomes the current checkpoint. The first tests run
 * without a squad and look at the parsed mask, the fades and the static checkpoint pointer; the
 * later ones add three critters and see who ends up at the spot. Name and custom attributes are
 * read one after the other into the same variables. The static checkpoint and the world's teleport
 * slot both refer to a node, so the tests also check that they are cleared when it goes.
 */
#include "main/content/TandrelTeleportNode.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/SimSignals.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/player/SquadController.h"
#include "mud/world/TestWorld.h"
#include "reswrite/NodeWriter.h"

namespace {

using mud::PlayerLocationNode;

// Seven built-in values come first, so the first custom one sits at index 7, the number the
// checkpoint test writes to. The spot itself is always at (1, 2, 3).
reswrite::NodeDesc spot(const std::string& name, float fadeIn,
                        std::vector<std::pair<std::string, float>> custom = {}) {
    // Ten floats in a fixed order, with fadeIn as the sixth; their positions are all that tells
    // them apart.
    reswrite::DataBlock more;
    more.f32(0).f32(0).f32(0).f32(0).f32(1);
    more.f32(fadeIn).f32(1).f32(1).f32(1).f32(1);
    reswrite::NodeDesc n;
    n.type = "playerLocation";
    n.name = name;
    n.values = {1, 1, 2, 3, 0, 0, 0};
    for (const auto& c : custom) {
        n.customNumeric.push_back(c.first);
        n.values.push_back(c.second);
    }
    n.typeData = reswrite::locatorData(-1, {}, more);
    return n;
}

class TeleportNodes : public ::testing::Test {
protected:
    TeleportNodes() {
        mud::featuresInit();
        game::customFeaturesInit();
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
    }
    ~TeleportNodes() override {
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
    }
    game::TandrelTeleportNode* build(const reswrite::NodeDesc& n) {
        // Can be called repeatedly. The old graph goes first, then its bytes are reported unloaded
        // under the address they were loaded at, and only then is the buffer replaced. Pointers to
        // the earlier node are invalid afterwards.
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(n);
        bytes = reswrite::makeNodeGraph(d).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&world.scheduler, 4));
        EXPECT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
        return static_cast<game::TandrelTeleportNode*>(graph->getNode(0)->isPlayerLocationNode());
    }

    worldtest::TestWorld world;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST_F(TeleportNodes, NameAndAttributesChooseWhoMovesAndHow) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> custom;
        int mask;
        bool walk;
        int switchTo;
    };
    // A trailing "Shape" is ignored, and "puppet" asks for walking unless tandrLocatorWalkToPoint
    // is 0. "x__puppet" names nobody between its underscores, so the mask keeps its starting
    // 0x8000. Player and followers combine to 0x1000000 | 0x40. In the last row a teleport
    // attribute of 0 adds nobody, and of the two switch requests quessa's, index 2, wins.
    const Case cases[] = {
        {"spot", {}, 0x8000, false, -1},
        {"gate_tobrek_puppetShape", {}, 0x8, true, -1},
        {"door_followersShape", {}, 0x40, false, -1},
        {"x_quessa_puppet", {{"tandrLocatorWalkToPoint", 0}}, 0x20, false, -1},
        {"x_quessa_puppet_more_Shape", {}, 0x20, true, -1},
        {"x__puppet", {}, 0x8000, true, -1},
        {"spot",
         {{"tandrLocatorTeleportPlayer", 1}, {"tandrLocatorTeleportFollowers", 1}},
         0x1000040,
         false,
         -1},
        {"a_tobrek",
         {{"tandrLocatorTeleportPimmet", 0},
          {"tandrLocatorSwitchToPimmet", 1},
          {"tandrLocatorSwitchToQuessa", 1}},
         0x8,
         false,
         2},
    };
    for (const Case& c : cases) {
        game::TandrelTeleportNode* n = build(spot(c.name, 0, c.custom));
        int mask = 0x8000;
        bool walk = false;
        int switchTo = -1;
        // The name is read first and the attributes second, on the same variables, so an attribute
        // can add to or override what the name said.
        n->getAffectedPlayersFromNodeName(mask, walk);
        n->getAffectedPlayersFromCustomAttrs(mask, switchTo, walk);
        EXPECT_EQ(mask, c.mask) << c.name;
        EXPECT_EQ(walk, c.walk) << c.name;
        EXPECT_EQ(switchTo, c.switchTo) << c.name;
    }
}

TEST_F(TeleportNodes, WithoutASquadTheScreenStillComesBack) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pair is the fade time given and the one expected; a negative or NaN time becomes 0, an
    // immediate return of the picture.
    const float fades[][2] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {nan, 0.0f}};
    for (const auto& f : fades) {
        game::TandrelTeleportNode* n = build(spot("spot", f[0]));
        // The world is shared by all rounds, so the recorded fades are cleared to keep an earlier
        // one from passing for this one.
        world.fader.fades.clear();
        n->setInputAttr(PlayerLocationNode::TELEPORT, 1);
        graph->updateNodegraph();
        ASSERT_FALSE(world.fader.fades.empty());
        EXPECT_TRUE(world.fader.fades.back().in);
        EXPECT_EQ(world.fader.fades.back().seconds, f[1]);
        EXPECT_EQ(n->attributes[PlayerLocationNode::TELEPORTED], 1.0f);
        // Nothing is left waiting: one update both finishes the teleport and starts the fade in.
        EXPECT_EQ(n->countdown, 0);
    }
}

TEST_F(TeleportNodes, CheckpointAdoptedOnLoadIsLeftWithItsNode) {
    game::TandrelTeleportNode* n =
        build(spot("cp3ShapeOrigShape", 0, {{"tandrLocatorCheckPointActive", 1}}));
    graph->updateNodegraph();
    EXPECT_EQ(game::TandrelTeleportNode::s_currentCheckPoint, n);
    // Index 7 is the checkpoint attribute given in build; clearing it gives up the checkpoint
    // adopted on load.
    n->setInputAttr(7, 0.0f);
    graph->updateNodegraph();
    EXPECT_EQ(game::TandrelTeleportNode::s_currentCheckPoint, nullptr);
    n->setInputAttr(7, 1.0f);
    graph->updateNodegraph();
    // Without a squad the checkpoint cannot be recorded.
    EXPECT_EQ(game::TandrelTeleportNode::s_currentCheckPoint, nullptr);
    graph->updateNodegraph();
    graph.reset();
    EXPECT_EQ(game::TandrelTeleportNode::s_currentCheckPoint, nullptr);
}

}  // namespace

namespace {

// The three children side by side far from the spot at (1, 2, 3).
class SquadTeleports : public TeleportNodes {
protected:
    // Index 0 is pimmet, 1 tobrek and 2 quessa, who starts as the active one. The tables below
    // rely on that order.
    SquadTeleports() {
        const uint32_t features[3] = {game::FEATURE_PIMMET, game::FEATURE_TOBREK,
                                      game::FEATURE_QUESSA};
        for (int i = 0; i < 3; ++i) {
            game::CritterInit init;
            init.position = bent::Vec3f(20.0f + float(i) * 2, 0, 0);
            squad.members[i] = new game::Critter(init);
            squad.members[i]->setFeatures(squad.members[i]->getFeatures() | features[i]);
        }
        squad.activeIndex = 2;
    }
    // Runs before the base destructor, so the graph is dropped here, while the critters still
    // exist. The links do not delete their critters, so that is done by hand.
    ~SquadTeleports() override {
        graph.reset();
        for (game::CritterLink& c : squad.members) delete c.get();
        world.sim.signals->playerTeleport = nullptr;
    }
    // The start places are more than 19 units from the spot, so a radius of 1 cannot mistake one
    // for the other and still allows members to stand slightly apart.
    bool atSpot(int i) const {
        return bent::distance(squad.members[i]->getPos(), bent::Vec3f(1, 2, 3)) < 1.0f;
    }
    game::SquadController squad;
};

// cameraTold is true exactly where the active member, index 2, is moved. A puppet name warps
// nobody, since walking replaces the jump. In the last row quessa is moved as the player before
// control passes to pimmet, so she is at the spot while index 0 is active.
TEST_F(SquadTeleports, TheSpotTakesTheMembersItNames) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> custom;
        std::vector<bool> moved;
        int active;
        bool cameraTold;
    } cases[] = {
        {"spot", {}, {true, true, true}, 2, true},
        {"gate_tobrekShape", {}, {false, true, false}, 2, false},
        {"gate_tobrek_puppetShape", {}, {false, false, false}, 2, false},
        {"door_followers", {}, {true, true, false}, 2, false},
        {"door",
         {{"tandrLocatorTeleportPlayer", 1}, {"tandrLocatorSwitchToPimmet", 1}},
         {false, false, true},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The squad outlives each round, so places, active index and the teleport slot are put
        // back before the next node is built.
        for (int i = 0; i < 3; ++i)
            squad.members[i]->warp(bent::Vec3f(20.0f + float(i) * 2, 0, 0),
                                   squad.members[i]->orientation, nullptr);
        squad.activeIndex = 2;
        world.sim.signals->playerTeleport = nullptr;
        game::TandrelTeleportNode* n = build(spot(c.name, 0.5f, c.custom));
        // Called directly, without a graph update, so everything checked below must be done by the
        // time it returns.
        n->triggerTeleport();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(atSpot(i), c.moved[size_t(i)]) << i;
        EXPECT_EQ(squad.getActiveIndex(), c.active);
        EXPECT_EQ(world.sim.signals->playerTeleport != nullptr, c.cameraTold);
        EXPECT_EQ(n->attributes[PlayerLocationNode::TELEPORTED], 1.0f);
        EXPECT_EQ(world.sim.signals->pendingTeleport, nullptr) << "the squad moved at once";
    }
    // The node's record leaves the slot with the node.
    build(spot("spot", 0))->triggerTeleport();
    // The slot has to be filled before the reset, or the null check after it would prove nothing.
    ASSERT_NE(world.sim.signals->playerTeleport, nullptr);
    graph.reset();
    EXPECT_EQ(world.sim.signals->playerTeleport, nullptr);
}

}  // namespace
