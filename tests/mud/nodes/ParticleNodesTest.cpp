/*
 * Builds small graphs of particle, trail and lightning nodes, runs update passes and then reads
 * the particle objects behind the nodes. The functions at the top write node descriptions whose
 * starting values are given as pairs of attribute index and value. Components, targets, parents
 * and renderers are indices into the graph's node list, so the order of g.nodes matters. A value
 * set with setInputAttr is looked for in the particle object only after the next pass().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/PSystemNode.h"
#include "elem/mud/nodes/PolyTrailNode.h"
#include "elem/mud/particles/LightningThing.h"
#include "elem/mud/particles/PBurstEmitter.h"
#include "elem/mud/particles/PEmitter.h"
#include "elem/mud/particles/PRenderer.h"
#include "elem/mud/particles/PSink.h"
#include "elem/mud/particles/PSystem.h"
#include "elem/mud/particles/ParticleThing.h"
#include "elem/mud/particles/PolyTrailThing.h"
#include "mud/nodes/NodeTestSupport.h"
#include "mud/world/TestWorld.h"
#include "reswrite/ParticleNodeWriter.h"

using nodetest::node;
using reswrite::DataBlock;
using reswrite::NodeDesc;
using reswrite::NodeGraphDesc;

namespace {

// Starts from zeros with attribute 0 at 1, then applies the pairs in order, so a later pair for
// the same index wins. n must be at least 1 and each index below n.
std::vector<float> values(int n, std::vector<std::pair<int, float>> set = {}) {
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    v[0] = 1;
    for (auto& s : set) v[static_cast<size_t>(s.first)] = s.second;
    return v;
}

NodeDesc pSystem(const reswrite::PSystemDesc& d, std::vector<std::pair<int, float>> set = {}) {
    // Goes in last and so overrides a value the caller gives for attribute 4.
    set.push_back({4, 1});
    return node("pSystem", "system", values(8, set), {}, reswrite::pSystemData(d));
}
NodeDesc component(const std::string& type, int count,
                   std::vector<std::pair<int, float>> set = {}) {
    set.push_back({4, 1});
    return node(type, type, values(count, set), {}, reswrite::pComponentData(-1));
}
NodeDesc burst(const std::vector<int32_t>& targets, std::vector<std::pair<int, float>> set = {}) {
    set.push_back({4, 1});
    return node("pBurstEmitter", "burst", values(26, set), {},
                reswrite::pBurstEmitterData(-1, targets));
}
NodeDesc renderer() {
    return node("pRenderer", "look", values(17, {{14, 0.5f}, {15, 0.5f}}), {},
                reswrite::pRendererData());
}
NodeDesc transform() {
    return node("transform", "parent", values(10, {{7, 1}, {8, 1}, {9, 1}}), {},
                reswrite::transformData(-1));
}
NodeDesc trail(int parent, std::vector<std::pair<int, float>> set = {}) {
    return node("polyTrail", "trail", values(14, set), {}, reswrite::polyTrailData(parent, {}));
}
NodeDesc lightning(const std::vector<int32_t>& targets,
                   std::vector<std::pair<int, float>> set = {}) {
    // One value for each of 17 attributes. The test below works with index 8, the branch depth (2
    // here), index 10, the update interval (4), and index 13, the number of bolts (1).
    std::vector<float> v = {1, 1, 1, 1, 0.2f, 0.05f, 1, 0.2f, 2, 1, 4, 1, 0.5f, 1, 1, -1, 0.5f};
    for (auto& s : set) v[static_cast<size_t>(s.first)] = s.second;
    return node("lightning", "bolt", v, {}, reswrite::lightningData(-1, {}, targets));
}
NodeDesc locator(float radius = 1) {
    return node("lightningLocator", "target", {1, 0, 0, 0, 1, radius, 1, 1}, {},
                reswrite::pComponentData(-1));
}

struct ParticleNodes : ::testing::Test {
    mud::Node* at(int i) { return h.graph->getNode(i); }
    // Declared before the harness so that the world exists before the graph and is destroyed after
    // it.
    worldtest::TestWorld world;
    nodetest::GraphHarness h;
};

TEST_F(ParticleNodes, ASystemGetsItsComponentsTheSharedIntegratorAndItsRenderer) {
    reswrite::PSystemDesc d;
    d.components = {1, 2};
    d.renderer = 3;
    NodeGraphDesc g;
    g.nodes = {pSystem(d, {{5, 30}}), component("pEmitter", 18, {{5, 12}, {15, 1}, {16, 1}}),
               component("pPlaneDeflector", 7), renderer()};
    h.make(g);
    h.pass();
    auto* sys = static_cast<mud::PSystemNode*>(at(0));
    mud::PSystem* s = sys->getSystem();
    // Two components come from the node data and the shared integrator takes slot 0, which moves
    // component i of the data to slot i + 1.
    ASSERT_EQ(s->getComponentCount(), 3);
    EXPECT_EQ(s->getComponent(0), mud::PSystemNode::sharedIntegrator());
    EXPECT_EQ(s->getComponent(1), mud::PComponentNode::from(at(1))->getComponent());
    EXPECT_EQ(s->getComponent(2), mud::PComponentNode::from(at(2))->getComponent());
    EXPECT_EQ(s->renderer, mud::PRendererNodeBase::from(at(3))->getRenderer());
    EXPECT_EQ(static_cast<mud::PEmitter*>(s->getComponent(1))->emitRate.rate, 12.0f);
    EXPECT_FLOAT_EQ(sys->thing->emitDelta, 1.0f / 30.0f);
    // emitRate 0 leaves the interval as it was.
    at(0)->setInputAttr(5, 0);
    h.pass();
    EXPECT_FLOAT_EQ(sys->thing->emitDelta, 1.0f / 30.0f);

    reswrite::PSystemDesc bare;
    NodeGraphDesc g2;
    g2.nodes = {pSystem(bare)};
    // Replaces the first graph, so sys and s must not be used from here on.
    h.make(g2);
    EXPECT_EQ(static_cast<mud::PSystemNode*>(at(0))->getSystem()->renderer, nullptr);
}

TEST_F(ParticleNodes, WrongIndicesInNodeDataFailTheBuildWithAMessage) {
    struct Case {
        const char* what;
        std::vector<int32_t> components;
        int32_t count;
        int32_t rendererIndex;
        const char* message;
    } cases[] = {
        {"component past the nodes", {9}, -1, -1, "no particle component"},
        {"component that is a renderer", {2}, -1, -1, "no particle component"},
        {"negative component", {-4}, -1, -1, "no particle component"},
        {"renderer that is a component", {1}, -1, 1, "no particle renderer"},
        {"renderer past the nodes", {1}, -1, 12, "no particle renderer"},
        {"negative count", {1}, -1000, -1, "outside the resource"},
        {"count past the list", {1}, 100000, -1, "outside the resource"},
    };
    // Node 0 is the system, 1 a component and 2 a renderer, so 9, 12 and -4 are no nodes at all,
    // while 2 as a component and 1 as a renderer are of the wrong kind. A renderer of -1 means
    // none. A count of -1 is not faulted as a count, so the row for a negative count uses -1000.
    for (const Case& c : cases) {
        reswrite::PSystemDesc d;
        d.components = c.components;
        d.count = c.count;
        d.renderer = c.rendererIndex;
        NodeGraphDesc g;
        g.nodes = {pSystem(d), component("pNull", 5), renderer()};
        // Made anew for each case and before the build, so the text holds the output of this case
        // alone.
        nodetest::DebugCapture debug;
        EXPECT_FALSE(h.build(g)) << c.what;
        EXPECT_NE(debug.text().find(c.message), std::string::npos)
            << c.what << ": " << debug.text();
    }
    // Burst targets and lightning targets are checked the same way.
    NodeGraphDesc b;
    b.nodes = {burst({1}), renderer()};
    EXPECT_FALSE(h.build(b));
    // Target 0 is the burst emitter itself, which is a component and therefore accepted.
    b.nodes = {burst({1, 0}), component("pNull", 5)};
    EXPECT_TRUE(h.build(b));
    NodeGraphDesc l;
    l.nodes = {lightning({1}), component("pNull", 5)};
    EXPECT_FALSE(h.build(l));
    l.nodes = {lightning({3}), locator()};
    EXPECT_FALSE(h.build(l));
    l.nodes = {lightning({1}), locator()};
    EXPECT_TRUE(h.build(l));
}

TEST_F(ParticleNodes, BurstCountsAreTruncatedAndClamped) {
    NodeGraphDesc g;
    g.nodes = {burst({1}, {{7, 7.9f}}), component("pNull", 5)};
    h.make(g);
    h.pass();
    auto* e = static_cast<mud::PBurstEmitter*>(mud::PComponentNode::from(at(0))->getComponent());
    EXPECT_EQ(e->maxCount, 7);
    EXPECT_EQ(e->targetCount, 1);
    // In C++ the conversion of a NaN or of 1e30 to an integer is undefined, so the value has to be
    // cut before it is converted. The test asks only for a result from 0 to 2000.
    for (float bad : {NAN, -3.0f, 1e30f}) {
        at(0)->setInputAttr(7, bad);
        h.pass();
        EXPECT_GE(e->maxCount, 0) << bad;
        EXPECT_LE(e->maxCount, 2000) << bad;
    }
}

TEST_F(ParticleNodes, SinksReportTheirCountsAndSaveTheTotalWhole) {
    NodeGraphDesc g;
    g.nodes = {component("pSink", 9)};
    g.saveable = {0};
    h.make(g);
    auto* sink = static_cast<mud::PSink*>(mud::PComponentNode::from(at(0))->getComponent());
    sink->justSunk = 2;
    sink->totalSunk = 5;
    at(0)->setInputAttr(5, 4.0f);  // any update
    h.pass();
    EXPECT_EQ(h.attr(0, 7), 2.0f);
    EXPECT_EQ(h.attr(0, 8), 5.0f);
    std::vector<uint8_t> saved = h.saveBytes();
    // A second graph takes the saved bytes. Its total of 5 can only come from the stream, since
    // the description starts attribute 8 at 0.
    nodetest::GraphHarness again;
    bent::BitUnpacker state(saved.data(), static_cast<unsigned>(saved.size()));
    ASSERT_TRUE(again.build(g, &state));
    EXPECT_EQ(again.attr(0, 8), 5.0f);
}

TEST_F(ParticleNodes, TrailsRecordOnlyWhenTheirParentMovesWhileEnabled) {
    NodeGraphDesc g;
    g.nodes = {transform(), trail(0, {{1, 1}, {2, 2}, {4, 1}, {13, 6}})};
    h.make(g);
    h.pass();
    auto* t = static_cast<mud::PolyTrailNode*>(at(1))->thing;
    int first = t->getEdgeCount();
    h.pass();
    EXPECT_EQ(t->getEdgeCount(), first);  // still
    at(1)->setInputAttr(2, 6);            // the width alone
    h.pass();
    EXPECT_EQ(t->halfWidth, 3.0f);
    EXPECT_EQ(t->getEdgeCount(), first);
    at(0)->setInputAttr(1, 5);  // the parent moves
    h.pass();
    EXPECT_EQ(t->getEdgeCount(), first + 1);
    at(1)->setInputAttr(1, 0);  // disabled: moving adds nothing
    at(0)->setInputAttr(1, 9);
    h.pass();
    EXPECT_EQ(t->getEdgeCount(), first + 1);
    // The trail is still disabled, yet its settings are taken over: 300 is cut to 255, and with
    // attribute 13 set to 5 the mode still reads 6.
    at(1)->setInputAttr(11, 300);
    at(1)->setInputAttr(13, 5);
    h.pass();
    EXPECT_EQ(t->subdivisions, 255);
    EXPECT_EQ(t->paramMode, 6);
}

TEST_F(ParticleNodes, LightningSettingsAreCutBeforeTheyBecomeIntegers) {
    NodeGraphDesc g;
    g.nodes = {lightning({}), locator(0.25f)};
    h.make(g);
    h.pass();
    mud::LightningThing* t = static_cast<mud::LightningNode*>(at(0))->thing;
    EXPECT_EQ(t->targetCount, 0);  // no targets: links
    // The setting of 4 counts sixtieths of a second: 4 / 60 = 1 / 15.
    EXPECT_FLOAT_EQ(t->updateInterval, 1.0f / 15.0f);
    EXPECT_EQ(t->branchDepth, 2);
    // The locator's 0.25 arrives as 25, a factor of 100.
    EXPECT_EQ(static_cast<mud::LightningLocatorNode*>(at(1))->getLocatorNode()->radius, 25.0f);
    struct Case {
        int attr;
        float value;
    } cases[] = {{10, 0.5f}, {10, NAN}, {8, -1}, {8, NAN}, {8, 1e9f}, {13, -5}, {13, 1e20f}};
    // Only the last value of each attribute is looked at: NaN for 10 gives 0, 1e9 for 8 gives the
    // greatest depth and 1e20 for 13 gives 1024. The earlier values just have to get through an
    // update.
    for (const Case& c : cases) {
        at(0)->setInputAttr(c.attr, c.value);
        h.pass();
    }
    EXPECT_EQ(t->updateInterval, 0.0f);
    EXPECT_EQ(t->branchDepth, mud::LightningNode::kMaxBranchDepth);
    EXPECT_EQ(t->maxBolts, 1024);
    at(0)->setInputAttr(8, -1);
    at(0)->setInputAttr(13, -5);
    h.pass();
    EXPECT_EQ(t->branchDepth, 0);
    EXPECT_EQ(t->maxBolts, 0);
}

}  // namespace
