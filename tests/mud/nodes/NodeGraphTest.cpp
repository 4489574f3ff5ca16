/*
 * Tests how a node graph is built from a serialized description, updated frame by frame, queried
 * by name, and saved and restored. A test fills a NodeGraphDesc and hands it to a GraphHarness,
 * which builds the graph; pass() then runs one frame, and probe nodes write each of their updates
 * to a shared log that the checks read. That log, the type registry, the shared-value table and
 * the allocation and graph counters are process-wide, so tests clear, restore or compare against
 * them instead of assuming a fresh start.
 */
#include "elem/mud/nodes/NodeGraph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/RegisterNodeType.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/nodes/TimerNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "support/DieTrap.h"

namespace {

using nodetest::GraphHarness;
using nodetest::link;
using nodetest::node;
using nodetest::probe;
using nodetest::probeLog;
using reswrite::NodeGraphDesc;

// Reduces the probe log to node indices in the order the updates ran, duplicates included, so one
// comparison checks both which nodes ran and in what order.
std::vector<int> loggedIndices() {
    std::vector<int> v;
    for (const nodetest::ProbeUpdate& u : probeLog()) v.push_back(u.index);
    return v;
}

// Gives n unconnected probes named p0, p1 and so on, where the position in the list is the node
// index. Tests add connections, values or custom attributes to the description before building it.
NodeGraphDesc probes(int n) {
    NodeGraphDesc desc;
    for (int i = 0; i < n; ++i) desc.nodes.push_back(probe("p" + std::to_string(i)));
    return desc;
}

// The order here is free, because each name is looked up by itself; it is not the sorted order the
// registry keeps. Adding or removing a name also means changing the count in the static_assert
// below.
const char* const kEngineTypes[] = {
    "body",
    "blendWeighted",
    "camera",
    "combiner",
    "damper",
    "effectControl",
    "effect",
    "expression",
    "gameSaveControl",
    "gameState",
    "helpnode",
    "joint",
    "lod",
    "latch",
    "levelSwitch",
    "light",
    "locator",
    "luaScript",
    "mathNode",
    "pAccelerator",
    "pBodyEmitter",
    "pBoxSink",
    "pBurstEmitter",
    "pEmitter",
    "pGravity",
    "pNull",
    "pPlaneDeflector",
    "pRendererB",
    "pRenderer",
    "pSink",
    "pSphereDeflector",
    "pSystem",
    "pVortex",
    "platform",
    "playerLocation",
    "polyTrail",
    "projector",
    "puppetMaster",
    "randomNumber",
    "rumble",
    "sequencer",
    "shader",
    "sndfx",
    "audioBusManipulator",
    "timer",
    "toggle",
    "transform",
    "worldLocator",
    "lightning",
    "lightningLocator",
};

TEST(NodeRegistryTest, EngineTypesWithTheirSchemas) {
    static_assert(sizeof(kEngineTypes) / sizeof(kEngineTypes[0]) == 50, "fifty engine types");
    for (const char* name : kEngineTypes) {
        int i = mud::Node::findRegisteredNodeType(name);
        ASSERT_GE(i, 0) << name;
        const mud::NodeFactoryEntry& e = mud::getNodeFactories()[static_cast<size_t>(i)];
        EXPECT_STREQ(e.name, name);
        EXPECT_EQ(e.schema, twig::findNodeInfo(name)) << name;
        EXPECT_NE(e.schema, nullptr) << name;
    }
    // The lookups above count as use, so from here on the table accepts no new names.
    EXPECT_TRUE(mud::nodeFactoriesInUse());
    const std::vector<mud::NodeFactoryEntry>& all = mud::getNodeFactories();
    // Strictly less, not less or equal: this checks the order that the search by name relies on
    // and also that no name occurs twice.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(std::strcmp(all[i - 1].name, all[i].name), 0);
    // Schemas of bases and of the game's types have no factory here; a
    // factory without a schema has none.
    EXPECT_EQ(mud::Node::findRegisteredNodeType("pComponent"), -1);
    EXPECT_EQ(mud::Node::findRegisteredNodeType("critterGenerator"), -1);
    EXPECT_EQ(all[static_cast<size_t>(mud::Node::findRegisteredNodeType("testNoRoom"))].schema,
              nullptr);
}

// The game replaces engine factories by registering under the same name.
TEST(NodeRegistryTest, ARegistrationUnderATakenNameReplacesTheFactory) {
    size_t before = mud::getNodeFactories().size();
    int index = mud::Node::findRegisteredNodeType("timer");
    // Allowed even though the lookup above has already put the table in use, because a taken name
    // keeps its slot: neither the size nor the index moves, and indices cached in records stay
    // right.
    mud::Node::registerNodeFactory("timer", mud::RegisterNodeType<mud::LevelSwitchNode>::make);
    EXPECT_EQ(mud::getNodeFactories().size(), before);
    EXPECT_EQ(mud::Node::findRegisteredNodeType("timer"), index);

    NodeGraphDesc desc;
    desc.nodes.push_back(node("timer", "t", {0, 10, 1, 1, 0, 0, 0}));
    GraphHarness h;
    h.make(desc);
    // The replacement decides the class of the node that gets built, while the schema still
    // follows the registered name.
    EXPECT_EQ(h.graph->getNode(0)->isTimerNode(), nullptr);
    EXPECT_EQ(h.graph->getNode(0)->schema, twig::findNodeInfo("timer"));
    // The registry outlives this test, and later tests expect "timer" to build a TimerNode. The
    // checks above are EXPECT, which carries on after a failure, so this line is still reached.
    mud::Node::registerNodeFactory("timer", mud::RegisterNodeType<mud::TimerNode>::make);
    GraphHarness restored;
    restored.make(desc);
    EXPECT_NE(restored.graph->getNode(0)->isTimerNode(), nullptr);
}

// Records cache indices into the sorted table: a new name once it is in
// use would either be missed by the search or move the cached indices.
TEST(NodeRegistryTest, ANewNameAfterTheFirstLookupIsFatal) {
    // Besides giving the index to compare with at the end, this lookup puts the table in use, so
    // the test also holds when it is run alone.
    const int timer = mud::Node::findRegisteredNodeType("timer");
    const size_t before = mud::getNodeFactories().size();
    std::optional<std::string> message = catchDie([] {
        mud::Node::registerNodeFactory("lateType", mud::RegisterNodeType<mud::TimerNode>::make);
    });
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("\"lateType\" registered after the first node graph was built"),
              std::string::npos)
        << *message;
    // The refused registration must leave no trace: same size, name not found, and the old index
    // unmoved.
    EXPECT_EQ(mud::getNodeFactories().size(), before);
    EXPECT_EQ(mud::Node::findRegisteredNodeType("lateType"), -1);
    EXPECT_EQ(mud::Node::findRegisteredNodeType("timer"), timer);
}

TEST(NodeRegistryTest, RecordsCacheTheirTypeIndex) {
    NodeGraphDesc desc;
    desc.nodes.push_back(node("timer", "t", {0, 10, 1, 1, 0, 0, 0}));
    GraphHarness h;
    h.make(desc);
    // Points into the resource the graph was built from, so the write further down changes the
    // bytes that every later build from this resource reads.
    twig::NodeData* rec = h.graph->getResource()->getNode(0);
    EXPECT_TRUE(rec->isTypeCached());
    // The top bit marks the word as a cached index and the bits below it hold the index; index 5,
    // for example, would be stored as 0x80000005.
    EXPECT_EQ(rec->getTypeWord(),
              0x80000000u | static_cast<unsigned>(mud::Node::findRegisteredNodeType("timer")));
    // A second build of the same bytes takes the cached index.
    mud::NodeGraph again(&h.scheduler, 4);
    ASSERT_TRUE(
        again.init(h.graph->getResource(), nullptr, twig::CellSet(), nullptr, &h.allocator));
    EXPECT_NE(again.getNode(0)->isTimerNode(), nullptr);
    // A cached index beyond the registry names no type.
    rec->setCachedType(100000);
    mud::NodeGraph bad(&h.scheduler, 4);
    EXPECT_FALSE(bad.init(h.graph->getResource(), nullptr, twig::CellSet(), nullptr, &h.allocator));
}

TEST(NodeGraphUpdateTest, FirstPassRunsEveryNodeThenNothing) {
    GraphHarness h;
    h.make(probes(3));
    // Compares the whole flag word, so a freshly built graph must carry this flag and no other.
    EXPECT_EQ(h.graph->getFlags(), unsigned(mud::NodeGraph::FLAG_INITIALISED));
    EXPECT_TRUE(h.graph->isScheduled());
    h.pass();
    ASSERT_EQ(loggedIndices(), (std::vector<int>{0, 1, 2}));
    for (const nodetest::ProbeUpdate& u : probeLog()) EXPECT_EQ(u.mask, 0xFFFFFFFFu);
    EXPECT_TRUE(h.graph->isSettled());
    probeLog().clear();
    // Counted after the first pass, so only the cost of settled frames is measured: two passes
    // with nothing to do must not allocate.
    unsigned long long allocations = bent::getAllocationCount();
    h.pass();
    h.pass();
    EXPECT_TRUE(probeLog().empty());
    EXPECT_EQ(bent::getAllocationCount(), allocations);
}

// A change flows forward within a pass, across word boundaries too; a
// change flowing back to an earlier node waits for the next frame.
TEST(NodeGraphUpdateTest, ForwardWithinThePassBackwardNextFrame) {
    // 41 nodes put node 40 beyond the first 32, so its mark lies in another word than those of
    // nodes 3 and 7. The links form 3 to 7 to 40 going forward, with 7 to 3 and 40 to 1 going
    // back.
    NodeGraphDesc desc = probes(41);
    desc.nodes[3].connections = {link(1, 7, 0)};
    desc.nodes[7].connections = {link(1, 3, 5), link(1, 40, 0)};
    desc.nodes[40].connections = {link(1, 1, 0)};
    GraphHarness h;
    h.make(desc);
    h.pass();
    probeLog().clear();

    unsigned long long allocations = bent::getAllocationCount();
    h.graph->getNode(3)->setInputAttr(0, 5.0f);
    EXPECT_FALSE(h.graph->isSettled());
    h.pass();
    EXPECT_EQ(loggedIndices(), (std::vector<int>{3, 7, 40}));
    // Only bit 0 is set, since node 7 was woken by its attribute 0 alone; the all-ones mask
    // belongs to the first pass.
    EXPECT_EQ(probeLog()[1].mask, 1u);
    EXPECT_EQ(h.attr(40, 0), 5.0f);
    probeLog().clear();
    h.pass();
    // Both backward links arrive one frame late. Node 3 runs because its attribute 5 changed, but
    // its output is still 5, so node 7 is not marked again and the loop between them dies out.
    ASSERT_EQ(loggedIndices(), (std::vector<int>{1, 3}));
    EXPECT_EQ(probeLog()[1].mask, 1u << 5);
    probeLog().clear();
    h.pass();
    EXPECT_TRUE(probeLog().empty());
    EXPECT_EQ(bent::getAllocationCount(), allocations);
}

// A node's update that marks another node (here through a shared value)
// reaches a later node in the same pass and an earlier one in the next.
TEST(NodeGraphUpdateTest, ChangesMadeByAnUpdateFollowTheSameOrder) {
    // The table is process-wide; a value left under the same name by another test would otherwise
    // reach these latches.
    mud::SharedValue::resetTable();
    NodeGraphDesc desc;
    for (const char* name : {"early", "writer", "late"})
        desc.nodes.push_back(
            node("latch", name, {5, 0, 0}, {}, reswrite::DataBlock().str("ngShared")));
    GraphHarness h;
    h.make(desc);
    h.pass();
    // Attribute 1 makes the writer put its attribute 0, which is 5, into the shared value, and all
    // three latches receive that in attribute 2.
    h.graph->getNode(1)->setInputAttr(1, 1.0f);
    h.pass();
    EXPECT_EQ(h.attr(2, 2), 5.0f);
    // The late node has already run with the new value, so its mask is clear again. The early node
    // below has the value too, but its turn had passed, so bit 2 stays pending and the graph is
    // not settled.
    EXPECT_EQ(h.graph->getNode(2)->changedMask, 0u);
    EXPECT_EQ(h.attr(0, 2), 5.0f);
    EXPECT_EQ(h.graph->getNode(0)->changedMask, 1u << 2);
    EXPECT_FALSE(h.graph->isSettled());
}

TEST(NodeGraphUpdateTest, ConnectionsScaleShapeAndWake) {
    NodeGraphDesc desc = probes(4);
    // The last two arguments of link are factors that multiply the value. The plain link below
    // gives 0.5 * 2 * 0.5 = 0.5. The curve here rises evenly from 0 at 0 to 10 at 1, so the factor
    // 2 gives 10 on either side of it: 5 doubled, or the curve read at 1.
    reswrite::ConnectionDesc curved = link(1, 2, 0, 1.0f, 2.0f);
    curved.hasCurve = true;
    curved.curve.keys = {{0, 0, 10, 10}, {1, 10, 10, 10}};
    // A source index of 0xFF names no attribute: such a link carries no value and only marks its
    // destination whenever the source node runs.
    reswrite::ConnectionDesc wake = link(0xFF, 3, 0);
    desc.nodes[0].connections = {link(1, 1, 0, 2.0f, 0.5f), curved, wake};
    GraphHarness h;
    h.make(desc);
    h.pass();
    probeLog().clear();

    h.graph->getNode(0)->setInputAttr(0, 0.5f);
    h.pass();
    EXPECT_EQ(h.attr(1, 0), 0.5f);
    EXPECT_EQ(h.attr(2, 0), 10.0f);
    EXPECT_EQ(h.attr(3, 0), 0.0f);
    ASSERT_EQ(loggedIndices(), (std::vector<int>{0, 1, 2, 3}));
    // The wake sets the top bit instead of bit 0, and attribute 0 of node 3 keeps its value, as
    // checked above.
    EXPECT_EQ(probeLog()[3].mask, 0x80000000u);

    // The same value again changes nothing downstream; the wake still does.
    probeLog().clear();
    // Attribute 3 feeds no link, so node 0 runs without changing its output and nodes 1 and 2 stay
    // asleep.
    h.graph->getNode(0)->markChanged(1u << 3);
    h.pass();
    EXPECT_EQ(loggedIndices(), (std::vector<int>{0, 3}));
    probeLog().clear();
    // Setting an input to the value it already has does not even mark the node itself, so no wake
    // follows either.
    h.graph->getNode(0)->setInputAttr(0, 0.5f);
    h.pass();
    EXPECT_TRUE(probeLog().empty());
}

TEST(NodeGraphUpdateTest, ChangedBitsOfHighAttributes) {
    NodeGraphDesc desc = probes(1);
    // Custom attributes come after the six of the probe type, so c0 is attribute 6 and c29 is
    // attribute 35. Each needs both a value and a name.
    for (int i = 0; i < 30; ++i) {
        desc.nodes[0].values.push_back(0.0f);
        desc.nodes[0].customNumeric.push_back("c" + std::to_string(i));
    }
    GraphHarness h;
    h.make(desc);
    h.pass();
    mud::Node* n = h.graph->getNode(0);
    ASSERT_EQ(n->numAttributes(), 36);
    struct Case {
        int attribute;
        unsigned mask;
    };
    // The cases sit on both sides of the limit: attributes up to 29 have a bit of their own, while
    // 30 and above share the top bit, so a node cannot tell from the mask which of those changed.
    for (Case c : {Case{29, 1u << 29}, Case{30, 0x80000000u}, Case{35, 0x80000000u}}) {
        probeLog().clear();
        n->setInputAttr(c.attribute, 1.0f);
        h.pass();
        ASSERT_EQ(probeLog().size(), 1u) << c.attribute;
        EXPECT_EQ(probeLog()[0].mask, c.mask) << c.attribute;
    }
    EXPECT_EQ(n->lookupCustomNumericAttr("c0"), 6);
    EXPECT_EQ(n->lookupCustomNumericAttr("c29"), 35);
    EXPECT_EQ(n->lookupCustomNumericAttr("nonesuch"), -1);
    EXPECT_STREQ(n->getAttrName(35), "c29");
    EXPECT_STREQ(n->getAttrName(2), "time");
    EXPECT_TRUE(n->validAttr(35, 1.0f));
    EXPECT_FALSE(n->validAttr(36, 1.0f));
    EXPECT_FALSE(n->validAttr(0, std::numeric_limits<float>::infinity()));
}

TEST(NodeGraphUpdateTest, NodesThatAskRunEveryFrame) {
    NodeGraphDesc desc = probes(2);
    // A nonzero attribute 3 makes a probe ask for another run. Node 0 therefore runs in the first
    // frame only and node 1 in all three.
    desc.nodes[1].values[3] = 1.0f;
    GraphHarness h;
    h.make(desc);
    for (int frame = 0; frame < 3; ++frame) h.pass();
    EXPECT_EQ(loggedIndices(), (std::vector<int>{0, 1, 1, 1}));
}

TEST(NodeGraphUpdateTest, TheSchedulerRunsTheGraphUnlessPaused) {
    GraphHarness h;
    h.make(probes(1));
    h.scheduler.secondsPerTick = 0.5f;
    // Two frames pass but one update is logged: the first settles the graph, which stays scheduled
    // all the same.
    h.scheduler.runTo(h.scheduler.currentFrame + 2, 1.0f);
    EXPECT_EQ(probeLog().size(), 1u);
    EXPECT_TRUE(h.graph->isScheduled());

    h.graph->addFlag(mud::NodeGraph::FLAG_PAUSED);
    EXPECT_FALSE(h.graph->isScheduled());
    // A change made during the pause is kept rather than lost: nothing runs for three frames, and
    // the pending update follows once the flag is cleared.
    h.graph->getNode(0)->setInputAttr(0, 1.0f);
    h.scheduler.runTo(h.scheduler.currentFrame + 3, 1.0f);
    EXPECT_EQ(probeLog().size(), 1u);
    h.graph->clearFlag(mud::NodeGraph::FLAG_PAUSED);
    h.scheduler.runTo(h.scheduler.currentFrame + 2, 1.0f);
    EXPECT_EQ(probeLog().size(), 2u);
}

TEST(NodeGraphQueryTest, NamesGlobalsAndDebugName) {
    NodeGraphDesc desc;
    desc.nodes.push_back(probe("door"));
    desc.nodes.push_back(node("transform", "doorFrame", std::vector<float>(10, 0.0f), {},
                              reswrite::transformData(-1, true)));
    desc.nodes.push_back(node("locator", "door", {1, 0, 0, 0}, {}, reswrite::locatorData(1, {})));
    desc.globals = {{2, "exit"}};
    GraphHarness h;
    h.make(desc);
    mud::NodeGraph& g = *h.graph;
    EXPECT_EQ(g.getNodeByName("door"), g.getNode(0));
    EXPECT_EQ(g.getNodeByName("nonesuch"), nullptr);
    // Matches any part of the name, where getNodeByName needs the whole of it.
    EXPECT_EQ(g.getNodeWithName("Fra"), g.getNode(1));
    // The first node of the name answers, though it has no shape.
    EXPECT_EQ(g.getShapeNodeByName("door"), nullptr);
    EXPECT_EQ(g.getShapeNodeByName("doorFrame"), g.getNode(2));
    // Globals have names of their own, set apart from node names: node 2 answers to "exit" here
    // although it is called "door", and "door" finds no global.
    EXPECT_EQ(g.getGlobalNode("exit"), g.getNode(2));
    EXPECT_EQ(g.getGlobalNode("door"), nullptr);
    EXPECT_EQ(g.getInputTransform("doorFrame"), g.getNode(1));
    EXPECT_EQ(g.getInputTransform("door"), nullptr);
    EXPECT_EQ(g.getDebugGraph(), nullptr);
    EXPECT_STREQ(g.getGraphName(), "<unknown>");

    desc.hasDebugRecord = true;
    desc.debugName = "levels/attic";
    GraphHarness named;
    named.make(desc);
    EXPECT_NE(named.graph->getDebugGraph(), nullptr);
    EXPECT_STREQ(named.graph->getGraphName(), "levels/attic");
}

TEST(NodeGraphDagTest, ParentsChildrenAndNotifications) {
    NodeGraphDesc desc;
    desc.nodes.push_back(
        node("transform", "root", std::vector<float>(10, 0.0f), {}, reswrite::transformData(-1)));
    desc.nodes.push_back(node("locator", "a", {0.5f, 0, 0, 0}, {}, reswrite::locatorData(0, {})));
    desc.nodes.push_back(
        node("locator", "b", {1, 0, 0, 0}, {}, reswrite::locatorData(0, {3, 4, 5, 6, 7})));
    GraphHarness h;
    h.make(desc);
    h.pass();
    mud::TransformNode* root = h.graph->getNode(0)->isTransformNode();
    ASSERT_NE(root, nullptr);
    mud::DagNode* a = h.graph->getNode(1)->isDagNode();
    mud::DagNode* b = h.graph->getNode(2)->isDagNode();
    // Children are listed in reverse order of attachment.
    EXPECT_EQ(root->firstChild, b);
    EXPECT_EQ(b->nextSibling, a);
    EXPECT_EQ(a->parent, static_cast<mud::DagParent*>(root));
    // Null although two locators hang below: being a child does not by itself make a node the
    // shape of its transform.
    EXPECT_EQ(root->getShapeNode(), nullptr);
    EXPECT_EQ(root->isNode(), root);

    bent::Mat4f m = bent::Mat4f::identity;
    m.m[3][0] = 2.0f;
    root->setWorldTransform(m);
    // The children are marked at once, by the setter, and not during a later pass.
    EXPECT_EQ(a->changedMask, mud::Node::kChangedParentTransform);
    EXPECT_FALSE(h.graph->isSettled());
    EXPECT_EQ(&a->getParentWorldTransform(), &root->worldTransform);
    h.pass();
    // The same matrix again marks nobody, so a transform that stands still costs its children no
    // updates.
    root->setWorldTransform(m);
    EXPECT_EQ(a->changedMask, 0u);
    root->setCombinedLODAlpha(0.5f);
    EXPECT_EQ(b->changedMask, 1u);
    // The locator's own value of 0.5 times the 0.5 just set on the parent.
    EXPECT_FLOAT_EQ(a->calcLODAlpha(), 0.25f);
    // Without a parent the address of the identity constant itself is returned, so callers always
    // get a valid reference.
    EXPECT_EQ(&root->getParentWorldTransform(), &bent::Mat4f::identity);

    // A cell list longer than a set keeps its first four.
    twig::CellSet cells = h.graph->getNode(2)->isLocatorNode()->getCells();
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].id, 3);
    EXPECT_EQ(cells[3].id, 6);
    EXPECT_TRUE(h.graph->getNode(1)->isLocatorNode()->getCells().empty());
}

// Indices from the file are checked while building: a bad one fails the
// build instead of reaching outside the graph.
TEST(NodeGraphBuildTest, BadRecordsFailTheBuild) {
    struct Case {
        const char* what;
        NodeGraphDesc desc;
    };
    std::vector<Case> cases;
    // Each case starts from two good probes and breaks one thing, which keeps the cause of a
    // failed build clear. A probe has attributes 0 to 5, so index 6 below is the first one
    // outside, just as node 2 is.
    auto add = [&](const char* what, auto edit) {
        NodeGraphDesc s = probes(2);
        edit(s);
        cases.push_back({what, s});
    };
    add("unknown type", [](NodeGraphDesc& s) { s.nodes[1].type = "nonesuch"; });
    add("factory without room", [](NodeGraphDesc& s) { s.nodes[1].type = "testNoRoom"; });
    add("init fails", [](NodeGraphDesc& s) { s.nodes[0].type = "testFailInit"; });
    add("link fails", [](NodeGraphDesc& s) { s.nodes[1].type = "testFailLink"; });
    add("destination node", [](NodeGraphDesc& s) { s.nodes[0].connections = {link(1, 2, 0)}; });
    add("destination attribute",
        [](NodeGraphDesc& s) { s.nodes[0].connections = {link(1, 1, 6)}; });
    add("source attribute", [](NodeGraphDesc& s) { s.nodes[0].connections = {link(6, 1, 0)}; });
    add("saveable index", [](NodeGraphDesc& s) { s.saveable = {0, 2}; });
    add("global index", [](NodeGraphDesc& s) { s.globals = {{5, "g"}}; });
    add("too few attributes", [](NodeGraphDesc& s) { s.nodes[1].values.resize(5); });
    // The names count back from the end of the values: six values with one custom name leave five
    // for the type, which needs six.
    add("custom names eat type attributes",
        [](NodeGraphDesc& s) { s.nodes[1].customNumeric = {"x"}; });
    add("parent out of range", [](NodeGraphDesc& s) {
        s.nodes[1] = node("locator", "l", {1, 0, 0, 0}, {}, reswrite::locatorData(9, {}));
    });
    // -1 stands for no parent, as other tests use it; other negative numbers must be refused and
    // not taken for the same thing.
    add("negative parent", [](NodeGraphDesc& s) {
        s.nodes[1] = node("locator", "l", {1, 0, 0, 0}, {}, reswrite::locatorData(-2, {}));
    });
    add("parent not a transform", [](NodeGraphDesc& s) {
        s.nodes[1] = node("locator", "l", {1, 0, 0, 0}, {}, reswrite::locatorData(0, {}));
    });
    add("parent of itself", [](NodeGraphDesc& s) {
        s.nodes[1] =
            node("transform", "t", std::vector<float>(10, 0.0f), {}, reswrite::transformData(1));
    });
    add("parents of each other", [](NodeGraphDesc& s) {
        for (int i = 0; i < 2; ++i)
            s.nodes[i] = node("transform", "t", std::vector<float>(10, 0.0f), {},
                              reswrite::transformData(1 - i));
    });
    // Node 0 is not part of the loop, which runs between nodes 1 and 2. A walk up the parents that
    // only watches for its own starting node would never end here.
    add("a loop above the node", [](NodeGraphDesc& s) {
        s.nodes[0] = node("locator", "l", {1, 0, 0, 0}, {}, reswrite::locatorData(1, {}));
        s.nodes[1] =
            node("transform", "t", std::vector<float>(10, 0.0f), {}, reswrite::transformData(2));
        s.nodes.push_back(
            node("transform", "u", std::vector<float>(10, 0.0f), {}, reswrite::transformData(1)));
    });
    for (const Case& c : cases) {
        GraphHarness h;
        EXPECT_FALSE(h.build(c.desc)) << c.what;
        EXPECT_EQ(h.graph->getFlags() & mud::NodeGraph::FLAG_INITIALISED, 0u) << c.what;
        // Nothing half-built runs or saves.
        h.pass();
        std::vector<uint8_t> saved = h.saveBytes();
        // Eight bytes are the version and the count alone, with no node data after them.
        EXPECT_EQ(saved.size(), 8u) << c.what;
    }
    // The cases above differ from a good graph only in what they test.
    GraphHarness good;
    NodeGraphDesc ok = probes(2);
    // The highest index that is still good, 5, on both ends, plus the 0xFF source, which must not
    // be taken for an index out of range.
    ok.nodes[0].connections = {link(0xFF, 1, 5), link(5, 1, 5)};
    ok.saveable = {0, 1};
    EXPECT_TRUE(good.build(ok));
}

TEST(NodeGraphBuildTest, ParentLoopFailsWithAMessageAndLookupsReturn) {
    NodeGraphDesc desc;
    desc.nodes.push_back(
        node("transform", "a", std::vector<float>(10, 0.0f), {}, reswrite::transformData(1)));
    desc.nodes.push_back(
        node("transform", "b", std::vector<float>(10, 0.0f), {}, reswrite::transformData(0)));
    // Must exist before the build, because the message is written while the build fails.
    nodetest::DebugCapture log;
    GraphHarness h;
    EXPECT_FALSE(h.build(desc));
    EXPECT_NE(log.text().find("\"a\": its chain of parents comes back to a node on it"),
              std::string::npos)
        << log.text();
    // The loop is still in the records after the failed build, so a lookup that followed parents
    // or shapes blindly could run forever; it has to return, and with null.
    EXPECT_EQ(h.graph->getShapeNodeByName("a"), nullptr);
    EXPECT_EQ(h.graph->getShapeNodeByName("b"), nullptr);
}

TEST(NodeGraphBuildTest, RecordsSharingTheirBytesCannotOverflowTheAttributeBlock) {
    // One record of 65535 attributes named by 17000 table entries: the
    // block would need more than 2^32 bytes although the resource is small.
    NodeGraphDesc one;
    one.nodes.push_back(probe("wide"));
    one.nodes[0].values.assign(0xFFFF, 0.0f);
    std::vector<uint8_t> bytes = reswrite::makeNodeGraph(one).bytes;
    const twig::NodeGraphResource* res = twig::NodeGraphResource::at(bytes.data());
    // Kept as an offset because the resize below may move the buffer, after which res and any
    // pointer into the old bytes are dead.
    size_t record = res->getNode(0)->bytes() - bytes.data();
    const unsigned n = 17000;
    size_t table = bytes.size();
    bytes.resize(table + 4 * n);
    // Offsets count from the place where they are stored. The record lies before the table, so the
    // difference is negative and is stored wrapped to 32 bits. At 4 bytes a value, 65535 * 4 *
    // 17000 is 4,456,380,000 bytes, which a 32-bit size would wrap to 161,412,704.
    for (unsigned i = 0; i < n; ++i)
        bent::storeBE32(bytes.data() + table + 4 * i,
                        static_cast<uint32_t>(record - (table + 4 * i)));
    // The first word is the node count and the second the offset to the table, measured from its
    // own position at byte 4, hence table - 4.
    bent::storeBE32(bytes.data(), n);
    bent::storeBE32(bytes.data() + 4, static_cast<uint32_t>(table - 4));
    GraphHarness h;
    mud::NodeGraph graph(&h.scheduler, 4);
    EXPECT_FALSE(graph.init(twig::NodeGraphResource::at(bytes.data()), nullptr, twig::CellSet(),
                            nullptr, &h.allocator));
}

TEST(NodeGraphBuildTest, EveryAllocationFailureIsClean) {
    NodeGraphDesc desc = probes(40);
    desc.globals = {{3, "g"}};
    bool built = false;
    // Raises the limit by 64 bytes until a build succeeds, so the failure moves step by step
    // through the allocations of a build. The bound of 20000 only keeps the loop from running on
    // if no build ever succeeds.
    for (unsigned limit = 0; limit < 20000 && !built; limit += 64) {
        // Declared before the harness so that it is destroyed after it; the graph gives its memory
        // back to this allocator.
        bent::LimitedAllocator limited(limit);
        GraphHarness h;
        built = h.build(desc, nullptr, &limited);
        if (built) h.pass();
        // The graph must be gone before the count is read, since a graph that was built still
        // holds its memory. Failed and successful builds alike must return to 0.
        h.graph.reset();
        EXPECT_EQ(bent::LimitedAllocator::s_totalAllocated, 0u) << limit;
    }
    EXPECT_TRUE(built);
}

TEST(NodeGraphBuildTest, AtMostFiveHundredLiveGraphs) {
    // Declared first so that it outlives the graphs that hold its address.
    bent::Scheduler scheduler;
    std::vector<std::unique_ptr<mud::NodeGraph>> others;
    // Constructing a graph is enough to count it, even if it is never built. One place is left
    // free, which the first harness takes.
    while (mud::NodeGraph::s_totalNodeGraphs < mud::NodeGraph::s_maxNodeGraphs - 1)
        others.emplace_back(new mud::NodeGraph(&scheduler, 4));
    GraphHarness h;
    EXPECT_TRUE(h.build(probes(1)));
    GraphHarness over;
    EXPECT_FALSE(over.build(probes(1)));
    // A graph whose build failed still exists, so it is dropped as well as one of the others;
    // together that opens a single place below the limit.
    over.graph.reset();
    others.pop_back();
    GraphHarness again;
    EXPECT_TRUE(again.build(probes(1)));
}

// One probe saves: out (flags 0x103) and level (0x104) as bits, time
// (0x100) and angle (0x102) as floats, its custom numeric attribute as a
// float; in and again (not saved) not at all.
NodeGraphDesc savedProbe() {
    NodeGraphDesc desc = probes(2);
    desc.nodes[1].values = {4, 7.5f, 7.5f, 0, 0.25f, -3, 9};
    desc.nodes[1].customNumeric = {"c"};
    desc.saveable = {1};
    return desc;
}

TEST(NodeGraphSaveTest, StreamLayout) {
    GraphHarness h;
    h.make(savedProbe());
    // Version 2 and a count of 1 as big-endian words, then 0x03 with the bits of attributes 1 and
    // 4, both set because 7.5 and 0.25 are not zero. The floats 7.5, -3 and 9 follow, which makes
    // 21 bytes.
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                                           0x01, 0x03, 0x40, 0xF0, 0x00, 0x00, 0xC0,
                                           0x40, 0x00, 0x00, 0x41, 0x10, 0x00, 0x00};
    EXPECT_EQ(h.saveBytes(), expected);
}

TEST(NodeGraphSaveTest, RoundTripThroughABuild) {
    GraphHarness h;
    h.make(savedProbe());
    mud::Node* n = h.graph->getNode(1);
    float changed[] = {8, 0, 2.25f, 1, 0, 0.5f, -1};
    n->setAttrs(changed, 7);
    std::vector<uint8_t> saved = h.saveBytes();

    bent::BitUnpacker state(saved.data(), static_cast<unsigned>(saved.size()));
    GraphHarness r;
    ASSERT_TRUE(r.build(savedProbe(), &state));
    // Attributes 0 and 3 are not saved and keep the 4 and 0 of the description. Attributes 1 and 4
    // come back as 0 bits, replacing 7.5 and 0.25, and the three floats return exactly.
    const float expected[] = {4, 0, 2.25f, 0, 0, 0.5f, -1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.attr(1, i), expected[i]) << i;

    // A bit comes back as 0 or 1.
    n->attributes[1] = 7.5f;
    saved = h.saveBytes();
    bent::BitUnpacker again(saved.data(), static_cast<unsigned>(saved.size()));
    EXPECT_TRUE(r.graph->restore(again));
    EXPECT_EQ(r.attr(1, 1), 1.0f);
    EXPECT_EQ(r.attr(1, 2), 2.25f);
}

TEST(NodeGraphSaveTest, StreamsThatDoNotFit) {
    GraphHarness h;
    h.make(savedProbe());
    std::vector<uint8_t> good = h.saveBytes();
    // The bytes are taken by value, so each call reads from its own copy, which lives until
    // restore has returned.
    auto restoreFrom = [&](std::vector<uint8_t> bytes) {
        bent::BitUnpacker u(bytes.data(), static_cast<unsigned>(bytes.size()));
        return h.graph->restore(u);
    };
    std::vector<uint8_t> version = good;
    version[3] = 1;
    EXPECT_FALSE(restoreFrom(version));
    std::vector<uint8_t> count = good;
    count[7] = 2;
    EXPECT_FALSE(restoreFrom(count));
    EXPECT_EQ(h.attr(1, 2), 7.5f);
    EXPECT_EQ(h.attr(1, 6), 9.0f);

    // Cut after the angle: the custom float reads as 0.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 17);
    EXPECT_TRUE(restoreFrom(cut));
    EXPECT_EQ(h.attr(1, 5), -3.0f);
    EXPECT_EQ(h.attr(1, 6), 0.0f);

    // A build with a state of another version keeps its starting values.
    bent::BitUnpacker bad(version.data(), static_cast<unsigned>(version.size()));
    GraphHarness r;
    NodeGraphDesc desc = savedProbe();
    // The build succeeds although the state is refused: a saved state that does not fit costs the
    // saved values, not the graph.
    ASSERT_TRUE(r.build(desc, &bad));
    EXPECT_EQ(r.attr(1, 1), 7.5f);
}

}  // namespace
