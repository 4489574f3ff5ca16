/*
 * Starts effect graphs by name, through a handle with a driver or through an effect node in a
 * level graph, and follows them until their memory is given back. publish() writes the graphs to a
 * resource file and loads it, which has to happen before a start can find them. While an effect
 * runs, the driver supplies its origin and inputs and hears its outputs. An effect ends in two
 * steps: the graph becomes done, then unloadUnusedEffects() removes it and its handle turns empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/resource/UnusedEffects.h"
#include "mud/nodes/NodeTestSupport.h"
#include "mud/world/TestWorld.h"
#include "reswrite/NodeWriter.h"
#include "support/DiscFolder.h"

namespace {

using bent::Mat4f;
using bent::Vec3f;
using mud::EffectControlNode;
using mud::EffectHandle;
using mud::EffectNode;
using nodetest::link;
using nodetest::node;
using reswrite::NodeGraphDesc;

// Counts the blocks it holds.
class CountingAllocator : public bent::VAllocator {
public:
    void* allocate(unsigned n) override {
        ++live;
        return std::malloc(n);
    }
    // Forwards to the plain form, so a labelled block is counted once as well.
    void* allocate(unsigned n, const char*, int) override { return allocate(n); }
    void free(void* p) override {
        // Freeing null is allowed and matches no allocation; counting it would push live below the
        // number of blocks held.
        if (p == nullptr) return;
        --live;
        std::free(p);
    }
    int live = 0;
};

// A driver with one input transform ("grip", its number 7), fixed inputs
// and a log of the outputs it heard.
class Driver : public mud::EffectDriver {
public:
    // The origin moves along z and grip along x, so a position of (2, 0, 10) shows that both were
    // applied.
    Driver() { origin.loadTranslate(Vec3f(0, 0, 10)); }
    void getEffectOrigin(bent::Mat4f* m) const override {
        ++originCalls;
        *m = origin;
    }
    void getEffectCells(twig::CellSet* cells) const override { *cells = myCells; }
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override { *io = in; }
    void onEffectOutputChanged(const mud::EffectIOArray& out) override { heard.push_back(out); }
    // 0 stands for "no such input", which is why grip has a number other than 0.
    int findEffectInput(const char* name) const override {
        return std::string(name) == "grip" ? 7 : 0;
    }
    void getEffectInput(int input, mud::GenericTransform* t) const override {
        // An unknown number leaves the transform as it came, with hasMatrix untouched.
        if (input != 7) return;
        t->matrix.loadTranslate(Vec3f(2, 0, 0));
        t->hasMatrix = 1;
    }

    Mat4f origin;
    twig::CellSet myCells;
    mud::EffectIOArray in;
    std::vector<mud::EffectIOArray> heard;
    // Mutable because the const getEffectOrigin counts its calls here.
    mutable int originCalls = 0;
};

// "sparkle": a root transform, the input transform "grip", and a control
// node whose fxIn[0] forces the unload and whose fxIn[1] is copied to
// fxOut[2].
NodeGraphDesc sparkle(float autoUnload = 1.0f) {
    // The order gives the indices: root 0, grip 1, control 2. The links below name node 2 as their
    // target, so a node put in front of control would need them changed.
    NodeGraphDesc d;
    d.nodes.push_back(
        node("transform", "root", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {}, reswrite::transformData(-1)));
    // The extra true is what sets grip apart from root and lets a driver place it by name.
    d.nodes.push_back(node("transform", "grip", {1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {},
                           reswrite::transformData(-1, true)));
    std::vector<float> control(24, 0.0f);
    // With 1 a request to unload ends the effect; with 0 the request can be seen while the effect
    // runs on.
    control[0] = autoUnload;
    // A link is source attribute, target node, target attribute. Both links lead from the control
    // node back to itself.
    d.nodes.push_back(node("effectControl", "control", control,
                           {link(EffectControlNode::FX_IN, 2, EffectControlNode::FORCE_UNLOAD),
                            link(EffectControlNode::FX_IN + 1, 2, EffectControlNode::FX_OUT + 2)}));
    return d;
}

class Effects : public ::testing::Test {
protected:
    // The resource manager has to exist before publish() loads a file. Both priorities share one
    // allocator, so counted.live covers an effect whichever of the two it is given.
    Effects() {
        tandrel::initResourceManager();
        world.sim.lowPriEffectAllocator = &counted;
        world.sim.highPriEffectAllocator = &counted;
    }
    ~Effects() override { tandrel::shutdownResourceManager(); }

    // The first of each pair is the resource's name, the same string that starts the effect later.
    void publish(const std::vector<std::pair<std::string, NodeGraphDesc>>& graphs) {
        reswrite::ResourceFileWriter w;
        for (const auto& g : graphs)
            w.addResource(g.first, reswrite::tag("node"), reswrite::makeNodeGraph(g.second));
        disc.write("fx.res", w.build());
        tandrel::loadResFile("fx.res", 1, 0);
    }

    DiscFolder disc;
    worldtest::TestWorld world;
    CountingAllocator counted;
};

TEST_F(Effects, StartedByNameRunsItsDriverAndEndsReleasingWhatItHeld) {
    publish({{"sparkle", sparkle()}});
    Driver driver;
    // This value has to come back as output 2, by way of the link from fxIn[1] to fxOut[2].
    driver.in[1] = 0.25f;
    {
        EffectHandle handle;
        handle.init("sparkle", twig::CellSet(), mud::EFFECT_STOP_ON_RELEASE, &driver, nullptr, -1);
        ASSERT_FALSE(handle.empty());
        mud::EffectGraph* g = handle.getNodeGraph();
        EXPECT_EQ(g->getBucket(), 9u);
        EXPECT_EQ(g->getScheduler(), &world.scheduler);
        // Updated once in the frame that started it.
        EXPECT_EQ(driver.originCalls, 1);
        EXPECT_EQ(g->getNode(0)->isTransformNode()->getWorldTransform().getTranslation(),
                  Vec3f(0, 0, 10));
        EXPECT_EQ(handle.getInputTransform("grip"), g->getNode(1));
        // Started between frames, it runs again in the frame after next.
        world.frame();
        world.frame();
        EXPECT_EQ(g->getNode(1)->isTransformNode()->getWorldTransform().getTranslation(),
                  Vec3f(2, 0, 10));
        ASSERT_FALSE(driver.heard.empty());
        EXPECT_EQ(driver.heard.back()[2], 0.25f);

        // Input 0 drives forceUnload. The loop gives the graph three frames at most, so an effect
        // that doesn't end fails the test instead of hanging it.
        driver.in[0] = 1.0f;
        for (int i = 0; i < 3 && !g->isDone(); ++i) world.frame();
        EXPECT_TRUE(g->isDone());
        // A done graph still holds its blocks. This also proves that they came from the counting
        // allocator, without which the count of 0 at the end would say nothing.
        EXPECT_GT(counted.live, 0);
        unloadUnusedEffects();
        EXPECT_TRUE(handle.empty());
    }
    EXPECT_TRUE(world.sim.liveEffectGraphs.empty());
    EXPECT_EQ(counted.live, 0);
}

TEST_F(Effects, ReleaseFlagsAndALostDriver) {
    publish({{"sparkle", sparkle(0.0f)}});
    Driver driver;
    // Flag 1 with autoUnload off: the request is made, the effect runs on.
    {
        EffectHandle h;
        h.init("sparkle", twig::CellSet(), mud::EFFECT_STOP_ON_RELEASE, &driver, nullptr, -1);
        // The graph pointer is fetched first because the handle is empty after uninit() while the
        // graph lives on.
        mud::EffectGraph* g = h.getNodeGraph();
        h.uninit();
        EXPECT_TRUE(h.empty());
        world.frame();
        EXPECT_EQ(g->controlNode->attributes[EffectControlNode::REQUEST_UNLOAD], 1.0f);
        EXPECT_FALSE(g->isDone());
        // Ends the effect for good, so that it can be cleared with the others by the unload at the
        // end of the test.
        g->stop(true);
    }
    // Flag 2: the driver lets go and the effect plays on alone.
    {
        EffectHandle h;
        h.init("sparkle", twig::CellSet(), mud::EFFECT_DETACH_ON_RELEASE, &driver, nullptr, -1);
        mud::EffectGraph* g = h.getNodeGraph();
        h.uninit();
        // The driver is gone at once, before any frame has run.
        EXPECT_EQ(g->getEffectDriver(), nullptr);
        world.frame();
        EXPECT_FALSE(g->isDone());
        g->stop(true);
    }
    // Flag 4: the driver's end stops the effect gracefully on its next
    // frame.
    {
        // On the heap so that it can die before the effect it drives.
        auto* gone = new Driver();
        EffectHandle h;
        h.init("sparkle", twig::CellSet(), mud::EFFECT_STOP_WITHOUT_DRIVER, gone, nullptr, -1);
        mud::EffectGraph* g = h.getNodeGraph();
        delete gone;
        world.frame();
        world.frame();
        // The flag is cleared once it has been acted on, and the stop shows as a request on the
        // control node.
        EXPECT_EQ(g->getFlags() & mud::NodeGraph::FLAG_STOP_WITHOUT_DRIVER, 0u);
        EXPECT_EQ(g->controlNode->attributes[EffectControlNode::REQUEST_UNLOAD], 1.0f);
        // A graph deleted by anyone leaves the list.
        delete g;
        EXPECT_TRUE(h.empty());
    }
    unloadUnusedEffects();
    EXPECT_TRUE(world.sim.liveEffectGraphs.empty());
    // A missing graph leaves the handle empty.
    EffectHandle none;
    none.init("nothing", twig::CellSet(), 0, &driver, nullptr, -1);
    EXPECT_TRUE(none.empty());
}

// A level graph: the effect node "fx" (child "sparkle") whose fxActive
// and fxOut[2] feed probes.
class EffectNodes : public Effects {
protected:
    // Builds the level graph with fx as node 0 and the probes as nodes 1 and 2. Here load is the
    // starting value of loadEffect: 1 starts the child on the first pass, 0 leaves that to the
    // test.
    EffectNode* build(float load = 1.0f) {
        std::vector<float> v(31, 0.0f);
        v[0] = 1.0f;
        v[EffectNode::LOAD_EFFECT] = load;
        v[EffectNode::AUTO_STOP] = 1.0f;
        reswrite::DataBlock name;
        name.str("sparkle");
        NodeGraphDesc d;
        d.nodes.push_back(
            node("effect", "fx", v,
                 {link(EffectNode::FX_ACTIVE, 1, 0), link(EffectNode::FX_OUT + 2, 2, 0)},
                 reswrite::locatorData(-1, {}, name)));
        d.nodes.push_back(nodetest::probe("active"));
        d.nodes.push_back(nodetest::probe("out2"));
        // Only node 0, the effect node, is saved; the probes are not.
        d.saveable = {0};
        h.make(d);
        return h.graph->getNode(0)->isEffectNode();
    }
    // Steps the harness's own scheduler by one frame. It is separate from world.frame() of the
    // base fixture.
    void frame() { h.scheduler.runTo(h.scheduler.nextFrame + 1, 1.0f); }

    nodetest::GraphHarness h;
};

TEST_F(EffectNodes, StartAChildDriveItAndCountIt) {
    publish({{"sparkle", sparkle()}});
    EffectNode* fx = build();
    h.pass();
    ASSERT_FALSE(fx->handle.empty());
    mud::EffectGraph* child = fx->handle.getNodeGraph();
    // The effect node is itself the driver of its child.
    EXPECT_EQ(child->getEffectDriver(), fx);
    EXPECT_EQ(h.attr(0, EffectNode::FX_TOTAL), 1.0f);
    h.pass();
    // The link feeds attribute 0 of the probe and the test reads attribute 1, here and for the
    // second probe.
    EXPECT_EQ(h.attr(1, 1), 1.0f);  // fxActive reached its probe

    // The child's fxOut[2] comes back as attribute 23 and travels on.
    fx->setInputAttr(EffectNode::FX_IN + 1, 0.37f);
    // The frames take the value into the child and back to the node's output; the pass after them
    // moves it on to the probe.
    for (int i = 0; i < 3; ++i) frame();
    h.pass();
    EXPECT_FLOAT_EQ(h.attr(0, EffectNode::FX_OUT + 2), 0.37f);
    EXPECT_FLOAT_EQ(h.attr(2, 1), 0.37f);

    // Stop requested with loadEffect (visibility unchanged) in one update:
    // acted on, not lost.
    fx->setInputAttr(EffectNode::LOAD_EFFECT, 1.0f);
    // loadEffect has been 1 since build(), so its bit is set by hand to make sure the update sees
    // both attributes as changed.
    fx->markChanged(mud::Node::changedBit(EffectNode::LOAD_EFFECT));
    fx->setInputAttr(EffectNode::STOP_EFFECT, 1.0f);
    h.pass();
    EXPECT_EQ(child->controlNode->attributes[EffectControlNode::REQUEST_UNLOAD], 1.0f);
    // sparkle() was published with autoUnload at 1, so here the request is enough to end the
    // child.
    frame();
    frame();
    EXPECT_TRUE(child->isDone());
    unloadUnusedEffects();
    h.pass();
    EXPECT_EQ(h.attr(0, EffectNode::FX_ACTIVE), 0.0f);

    // Input numbers past the graph's nodes ask nothing.
    mud::GenericTransform t;
    fx->getEffectInput(500, &t);
    EXPECT_EQ(t.hasMatrix, 0u);
    EXPECT_EQ(fx->findEffectInput("nobody"), 0);
}

TEST_F(EffectNodes, SavedCountsAndOutputsKeepTheirValuesAndAPlayedOneShotStaysOff) {
    publish({{"sparkle", sparkle()}});
    EffectNode* fx = build(0.0f);
    h.pass();
    // Written straight into the attributes, then cleared after saving, so the values checked below
    // can only come from the saved bytes.
    fx->attributes[EffectNode::FX_TOTAL] = 5.0f;
    fx->attributes[EffectNode::FX_OUT + 3] = 0.37f;
    std::vector<uint8_t> saved = h.saveBytes();
    fx->attributes[EffectNode::FX_TOTAL] = 0.0f;
    fx->attributes[EffectNode::FX_OUT + 3] = 0.0f;
    bent::BitUnpacker u(saved.data(), static_cast<unsigned>(saved.size()));
    ASSERT_TRUE(h.graph->restore(u));
    EXPECT_EQ(h.attr(0, EffectNode::FX_TOTAL), 5.0f);
    EXPECT_FLOAT_EQ(h.attr(0, EffectNode::FX_OUT + 3), 0.37f);
    // Nothing has played yet, so the node is restored ready to start.
    EXPECT_EQ(fx->armed, 1);

    // Played out: saved as disarmed, and a disarmed node starts nothing.
    fx->setInputAttr(EffectNode::LOAD_EFFECT, 1.0f);
    h.pass();
    fx->handle.stop(true);
    unloadUnusedEffects();
    saved = h.saveBytes();
    // A newly built node takes over, so its disarmed state comes from the saved bytes and not from
    // the node that played.
    EffectNode* again = build(0.0f);
    bent::BitUnpacker u2(saved.data(), static_cast<unsigned>(saved.size()));
    ASSERT_TRUE(h.graph->restore(u2));
    EXPECT_EQ(again->armed, 0);
    // The same step from 0 to 1 started the child above; here the handle has to stay empty.
    again->setInputAttr(EffectNode::LOAD_EFFECT, 1.0f);
    h.pass();
    EXPECT_TRUE(again->handle.empty());
}

}  // namespace
