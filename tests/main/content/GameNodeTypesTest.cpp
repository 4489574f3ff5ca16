/*
 * Runs the game's feature names and node types against small node graphs written in memory. A test
 * describes its nodes with the helper functions, GameNodes::build turns the description into
 * resource bytes and initialises a graph over them, and the test then sets input attributes,
 * updates the graph and reads attributes back. The graph works on the fixture's bytes, so those
 * bytes have to outlive it. Given a saved state, the same build call also covers the round trip
 * through save and load.
 */
#include "main/content/GameNodeTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/LatchNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Features.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/TandrelTransformNode.h"
#include "main/critters/CritterFeatures.h"
#include "reswrite/NodeWriter.h"

namespace {

reswrite::NodeDesc makeNode(const std::string& type, const std::string& name,
                            std::vector<float> values, reswrite::DataBlock data,
                            std::vector<std::string> custom = {}) {
    reswrite::NodeDesc n;
    n.type = type;
    n.name = name;
    n.values = std::move(values);
    n.customNumeric = std::move(custom);
    n.typeData = std::move(data);
    return n;
}

// The ten values are one leading attribute of 1, then translate (1, 2, 3), rotate (0.5, 0, 0) and
// scale (2, 2, 2). The tests below rely on this order when they compare attributes 0 to 9.
reswrite::NodeDesc transformNode(const std::string& name) {
    return makeNode("transform", name, {1, 1, 2, 3, 0.5f, 0, 0, 2, 2, 2},
                    reswrite::transformData(-1));
}

// The custom name belongs to the fourth value, after the latch's three own attributes, so oneTick
// switches the behaviour on with 1 and off with 0.
reswrite::NodeDesc latchNode(const std::string& name, const std::string& shared, float oneTick) {
    reswrite::DataBlock data;
    data.str(shared);
    return makeNode("latch", name, {0, 0, 0, oneTick}, data, {"tandrLatchUpdateForOneTick"});
}

// A graph built with the game's node types over the engine's, as the game
// registers them.
class GameNodes : public ::testing::Test {
protected:
    // Latches keep their values by name in a table outside the graph, so it is reset here;
    // otherwise a value from one test could reach the next.
    GameNodes() {
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        mud::SharedValue::resetTable();
    }
    ~GameNodes() override { drop(); }
    // The order matters: the graph goes first because it was built over the bytes, then the
    // address is reported as unloaded while it is still valid, and the buffer goes last. Before
    // the first build there is nothing to report.
    void drop() {
        graph.reset();
        if (!bytes.empty()) mud::NodeResourceCheck::noteUnloaded(bytes.data());
        bytes.clear();
    }
    // Returns what init returns. A null state starts the nodes from the values in the description;
    // otherwise they are restored from the unpacker. The old graph is dropped first, since
    // assigning new bytes would free the buffer under it.
    bool build(const reswrite::NodeGraphDesc& desc, bent::BitUnpacker* state = nullptr) {
        drop();
        bytes = reswrite::makeNodeGraph(desc).bytes;
        mud::NodeResourceCheck::noteLoaded(bytes.data(), bytes.size());
        graph.reset(new mud::NodeGraph(&scheduler, 4));
        return graph->init(twig::NodeGraphResource::at(bytes.data()), state, twig::CellSet(),
                           nullptr, &allocator);
    }
    std::vector<uint8_t> saveBytes() {
        std::vector<uint8_t> buf(4096);
        bent::BitPacker packer(buf.data(), static_cast<unsigned>(buf.size()));
        graph->save(packer);
        // The buffer starts larger than these small graphs need and is cut to the length actually
        // written, so a reader sees no trailing zeros.
        buf.resize(packer.getBytesWritten());
        return buf;
    }
    float attr(int node, int i) const { return graph->getNode(node)->attributes[i]; }

    bent::Scheduler scheduler;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> bytes;
    std::unique_ptr<mud::NodeGraph> graph;
};

TEST(GameFeatures, NamesGiveTheGameBits) {
    // The engine's names are set up before the game adds its own.
    mud::featuresInit();
    game::customFeaturesInit();
    struct Case {
        const char* text;
        unsigned mask;
    };
    const Case cases[] = {
        {"pimmet", 0x10u},          {"pimmetslider", 0x10u},
        {"tobrek quessa", 0x28u},   {"everyone", 0x8000u},
        {"enemy", 0x10000u},        {"look_at_me inhalable", 0x80080u},
        {"item critter", 0x3u},     {"platform_collider", 0x100u},
        {"pimmet_pack", 0x800000u}, {"exhale_target boppable climbable", 0x320000u},
    };
    // Names separated by spaces have their bits joined, as 0x1 and 0x2 give 0x3 for two names.
    // Names are matched whole: "pimmet_pack" has a bit of its own and does not pick up the 0x10 of
    // "pimmet".
    for (const Case& c : cases)
        EXPECT_EQ(mud::featuresFromString(c.text), c.mask) << '"' << c.text << '"';
}

TEST(GameNodeTypesLookup, CustomNumericNamesAreFoundExactly) {
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(makeNode("locator", "l", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 4},
                               reswrite::locatorData(-1, {}),
                               {"tandrelAIAvoidDistance", "tandrTimerX"}));
    std::vector<uint8_t> bytes = reswrite::makeNodeGraph(d).bytes;
    const twig::NodeData* data = twig::NodeGraphResource::at(bytes.data())->getNode(0);
    EXPECT_TRUE(game::hasCustomNumericAttr(data, "tandrTimerX"));
    EXPECT_TRUE(game::hasCustomNumericAttr(data, "tandrelAIAvoidDistance"));
    // Neither the beginning of a stored name nor another case of it matches, and null node data
    // counts as having no names.
    EXPECT_FALSE(game::hasCustomNumericAttr(data, "tandrTimer"));
    EXPECT_FALSE(game::hasCustomNumericAttr(data, "TandrTimerX"));
    EXPECT_FALSE(game::hasCustomNumericAttr(nullptr, "tandrTimerX"));
}

TEST_F(GameNodes, OneTickLatchShowsEachNewInputForOneUpdate) {
    reswrite::NodeGraphDesc d;
    // Different shared names keep the two latches from writing each other's value.
    d.nodes.push_back(latchNode("pulse", "gnPulse", 1));
    d.nodes.push_back(latchNode("plain", "gnPlain", 0));
    ASSERT_TRUE(build(d));
    mud::Node* pulse = graph->getNode(0);
    mud::Node* plain = graph->getNode(1);
    pulse->setInputAttr(mud::LatchNode::UPDATE, 1);
    plain->setInputAttr(mud::LatchNode::UPDATE, 1);
    struct Step {
        float input, pulseOut, plainOut;
    };
    // Input 0, 5, 5, 7 with update held, then a quiet update.
    const Step steps[] = {{0, 0, 0}, {5, 5, 5}, {5, 0, 5}, {7, 7, 7}, {7, 0, 7}};
    // Both latches get the same input, so a difference in output comes from the one-tick attribute
    // alone. At the second 5 the pulse falls back to 0 while the plain latch still shows 5.
    for (const Step& s : steps) {
        pulse->setInputAttr(mud::LatchNode::INPUT, s.input);
        plain->setInputAttr(mud::LatchNode::INPUT, s.input);
        graph->updateNodegraph();
        EXPECT_EQ(attr(0, mud::LatchNode::OUTPUT), s.pulseOut) << "input " << s.input;
        EXPECT_EQ(attr(1, mud::LatchNode::OUTPUT), s.plainOut) << "input " << s.input;
    }
    // The shared value keeps the input.
    EXPECT_EQ(mud::SharedValue::find("gnPulse")->value, 7.0f);
    // Update off and on again pulses the same input once more.
    pulse->setInputAttr(mud::LatchNode::UPDATE, 0);
    // This update lets the latch see its update input off. The input itself stays at 7 from the
    // last step.
    graph->updateNodegraph();
    pulse->setInputAttr(mud::LatchNode::UPDATE, 1);
    graph->updateNodegraph();
    EXPECT_EQ(attr(0, mud::LatchNode::OUTPUT), 7.0f);
    graph->updateNodegraph();
    EXPECT_EQ(attr(0, mud::LatchNode::OUTPUT), 0.0f);
}

TEST_F(GameNodes, TransformKeepsItsPlaceThroughSaveAndLoad) {
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(transformNode("crate"));
    d.saveable = {0};
    ASSERT_TRUE(build(d));
    game::TandrelTransformNode* crate =
        static_cast<game::TandrelTransformNode*>(graph->getNode(0)->isTransformNode());
    crate->setTranslate(bent::Vec3f(7, 8, 9));
    // Moving the node only marks the change; the world transform is read after the graph has
    // updated.
    EXPECT_NE(crate->changedMask & 2u, 0u);
    graph->updateNodegraph();
    EXPECT_FLOAT_EQ(crate->getWorldTransform().getTranslation().x, 7.0f);
    std::vector<uint8_t> state = saveBytes();

    bent::BitUnpacker in(state.data(), static_cast<unsigned>(state.size()));
    ASSERT_TRUE(build(d, &in));
    // The description still says (1, 2, 3), so 7, 8, 9 can only have come from the saved state.
    const float expected[] = {1, 7, 8, 9, 0.5f, 0, 0, 2, 2, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(attr(0, i), expected[i]) << i;
}

TEST_F(GameNodes, DamagedTransformRecordKeepsTheCurrentValues) {
    reswrite::NodeGraphDesc d;
    d.nodes.push_back(transformNode("crate"));
    ASSERT_TRUE(build(d));
    mud::Node* crate = graph->getNode(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Six floats (translate, rotate with a NaN): scale must not collapse.
    uint8_t record[24];
    const float values[] = {4, 5, 6, nan, 0.25f, std::numeric_limits<float>::infinity()};
    for (int i = 0; i < 6; ++i) bent::storeBEF32(record + 4 * i, values[i]);
    bent::BitUnpacker in(record, sizeof record);
    // A false result does not mean that nothing was taken: the finite numbers in the record are
    // still applied.
    EXPECT_FALSE(crate->restore(in));
    // The NaN leaves rotate x at 0.5, the 0.25 is taken for y, and the infinity leaves z at 0. The
    // record ends before the scale, which stays 2.
    const float expected[] = {1, 4, 5, 6, 0.5f, 0.25f, 0, 2, 2, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(attr(0, i), expected[i]) << i;
}

}  // namespace
