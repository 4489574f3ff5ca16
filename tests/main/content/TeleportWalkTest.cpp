/*
 * Runs walking teleports and item-generator numbering inside the running sample level. The fixture
 * writes a one-node graph into a byte buffer, registers that buffer, and initialises a NodeGraph
 * over it, so the buffer has to stay in place until the graph is gone. The first test triggers the
 * node and follows the companion's distance to the spot over several ticks. The second checks a
 * static counter across a level switch. Both need ticks after postLevelSwitch before the level's
 * state can be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/TandrelTeleportNode.h"
#include "main/critters/Critter.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "reswrite/NodeWriter.h"

namespace {

// A walking teleport in the sample level: the squad's companion walks to
// the spot, nobody is put there at once.
class TeleportWalk : public LevelTest {
protected:
    // The graph goes first because it was initialised over the buffer; the buffer is then
    // unregistered while its address is still valid. A test that never called build has an empty
    // buffer and nothing to unregister.
    void TearDown() override {
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        LevelTest::TearDown();
    }
    // Meant for one call per test, since bytes and graph hold a single resource. The returned node
    // belongs to graph and dies with it.
    game::TandrelTeleportNode* build(const char* name, const bent::Vec3f& at) {
        reswrite::DataBlock more;
        more.f32(0).f32(0).f32(0).f32(0).f32(1);
        more.f32(0).f32(1).f32(1).f32(1).f32(1);
        reswrite::NodeDesc n;
        n.type = "playerLocation";
        n.name = name;
        n.values = {1, at.x, at.y, at.z, 0, 0, 0};
        n.typeData = reswrite::locatorData(-1, {}, more);
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(n);
        bytes = reswrite::makeNodeGraph(d).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(mud::g_sim->gameScheduler, 4));
        EXPECT_TRUE(graph->init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                                nullptr, &allocator));
        return static_cast<game::TandrelTeleportNode*>(graph->getNode(0)->isPlayerLocationNode());
    }
    // Height is left out, so a step or a settling fall doesn't count as distance walked.
    static float flat(const bent::Vec3f& a, const bent::Vec3f& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    }

    // Members are destroyed in reverse order, so the allocator outlives the graph that was given
    // its address.
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST_F(TeleportWalk, ThePuppetSpotWalksTheCompanionThereAndMovesNobodyAtOnce) {
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick(20);
    auto* level = game::BaseLevel::activeLevel->isGameLevel();
    ASSERT_NE(level, nullptr);
    game::SquadController* squad = level->getSquad();
    ASSERT_NE(squad, nullptr);
    game::Critter* middle = squad->getPlayer(1);
    game::Critter* eldest = squad->getPlayer(2);
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(squad->getActiveIndex(), 2);
    const bent::Vec3f eldestAt = eldest->position;
    // Two units beside the companion, on its own floor.
    const bent::Vec3f spot = middle->position + bent::Vec3f(2.0f, 0.0f, 0.0f);
    // This is 2 by construction. After one tick more than 1 must remain, which rules out a jump to
    // the spot; after 90 more ticks less than 1 may remain.
    const float before = flat(middle->position, spot);

    build("gate_tobrek_puppetShape", spot)->triggerTeleport();
    tick();
    EXPECT_GT(flat(middle->position, spot), 1.0f) << "walked, not put there";
    tick(90);
    EXPECT_LT(flat(middle->position, spot), before - 1.0f);
    EXPECT_LT(flat(eldest->position, eldestAt), 0.01f) << "the player is not walked";
    EXPECT_EQ(squad->getActiveIndex(), 2);
}

TEST_F(TeleportWalk, EachLevelsItemGeneratorsCountFromOneAgain) {
    // A leftover value from an earlier level: without a reset on loading, three generators would
    // bring it to 10.
    game::CritterGeneratorNode::sNextIndex = 7;
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick();
    // The sample level's three item generators counted 1 to 3, not on from 7.
    EXPECT_EQ(game::CritterGeneratorNode::sNextIndex, 3);
}

}  // namespace
