/*
 * Tests the services the simulation offers to the rest of the game: finding nodes by name,
 * stopping effects whose memory is unloaded, and deleting queued things, plus the one-time
 * start-up. Effect graphs are built from bytes placed in numbered slots of one buffer, so that a
 * test can unload a chosen slot range and see which graphs go. Unloading may only mark a graph as
 * done; it is the purge that then deletes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "elem/bent/memory/MemoryRange.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/MudInit.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/Thing.h"
#include "mud/nodes/NodeTestSupport.h"
#include "mud/world/TestWorld.h"

namespace {

using nodetest::node;
using reswrite::NodeGraphDesc;

// Builds one probe node per name, in order, so getNode(0) is the first name. The control node
// comes last, and its first attribute says whether the effect unloads itself.
NodeGraphDesc named(const std::vector<std::string>& names, float autoUnload = 1.0f) {
    NodeGraphDesc d;
    for (const std::string& n : names) d.nodes.push_back(nodetest::probe(n));
    std::vector<float> control(24, 0.0f);
    control[0] = autoUnload;
    d.nodes.push_back(node("effectControl", "control", control));
    return d;
}

class SimServices : public ::testing::Test {
protected:
    static constexpr size_t kSlot = 8192;
    // The buffer gets its full size of four slots here and is never resized, because graphs and
    // ranges keep pointers into it.
    SimServices() : memory(4 * kSlot) {}

    // An effect graph built from bytes in slot i of the memory, as from a
    // loaded resource.
    mud::EffectGraph* effect(const NodeGraphDesc& d) {
        std::vector<uint8_t> b = reswrite::makeNodeGraph(d).bytes;
        // Slots are handed out in order of creation, so the first effect sits in slot 0. A test
        // can make at most four, each fitting in 8192 bytes.
        uint8_t* at = memory.data() + kSlot * used++;
        std::copy(b.begin(), b.end(), at);
        // Nothing here deletes the graph. The simulation lists it in liveEffectGraphs, and a purge
        // deletes it once it is done.
        auto* g = new mud::EffectGraph(&world.scheduler, 9);
        EXPECT_TRUE(g->initEffect(twig::NodeGraphResource::at(at), twig::CellSet(), nullptr,
                                  &allocator, nullptr));
        return g;
    }
    // Slots first up to first + n.
    bent::MonitoredMemoryRange* range(size_t first, size_t n) {
        // Each range lives on the heap, so pointers handed out earlier stay valid when the vector
        // grows.
        ranges.emplace_back(new bent::MonitoredMemoryRange(memory.data() + kSlot * first,
                                                           static_cast<int>(kSlot * n)));
        return ranges.back().get();
    }

    worldtest::TestWorld world;
    bent::MallocAllocator allocator;
    std::vector<uint8_t> memory;
    size_t used = 0;
    std::vector<std::unique_ptr<bent::MonitoredMemoryRange>> ranges;
};

TEST_F(SimServices, LookupsTryTheLevelGraphThenTheEffects) {
    mud::EffectGraph* fx = effect(named({"spark", "both"}));
    // Without a level graph (a movie or text level) only effects are
    // searched.
    EXPECT_EQ(world.sim.getNodeByName("spark"), fx->getNode(0));
    EXPECT_EQ(world.sim.getNodeByName(nullptr), nullptr);
    EXPECT_FALSE(world.sim.triggerNamedTeleport("spark"));

    nodetest::GraphHarness level;
    NodeGraphDesc d = named({"both"});
    d.nodes.push_back(node("playerLocation", "spot", std::vector<float>(7, 0.0f), {},
                           reswrite::locatorData(-1, {}, reswrite::DataBlock().zeros(40))));
    level.make(d);
    world.sim.levelGraph = level.graph.get();
    // Both graphs hold a node called "both", and the level's one wins. "spark" is only in the
    // effect, so the search goes on to it.
    EXPECT_EQ(world.sim.getNodeByName("both"), level.graph->getNode(0));
    EXPECT_EQ(world.sim.getNodeByName("spark"), fx->getNode(0));
    EXPECT_EQ(world.sim.getShapeNodeByName("nothing"), nullptr);

    world.sim.signals->pendingTeleport = nullptr;
    // A node with the right name is not enough: "both" is a probe and not a location, so no
    // teleport is left pending.
    EXPECT_FALSE(world.sim.triggerNamedTeleport("both"));
    EXPECT_EQ(world.sim.signals->pendingTeleport, nullptr);
    EXPECT_TRUE(world.sim.triggerNamedTeleport("spot"));
    EXPECT_NE(world.sim.signals->pendingTeleport, nullptr);
    // The level graph belongs to the local harness, which goes before the world does, so the
    // simulation must let go of it first.
    world.sim.levelGraph = nullptr;
}

TEST_F(SimServices, UnloadsStopTheEffectsOfTheirRange) {
    effect(named({"a"}));
    effect(named({"b"}));
    mud::EffectGraph* stubborn = effect(named({"c"}, 0.0f));
    // The three effects fill slots 0 to 2. Slot 3 holds none, so its unload may proceed at once.
    EXPECT_TRUE(world.sim.onSlowUnload(range(3, 1)));

    // Two graphs in one range: an immediate unload deletes both.
    world.sim.onImmediateUnload(range(0, 2));
    ASSERT_EQ(world.sim.liveEffectGraphs.size(), 1u);
    EXPECT_EQ(world.sim.liveEffectGraphs[0], stubborn);

    // A graph that never unloads itself holds a slow unload only so long.
    bent::MonitoredMemoryRange* r = range(2, 1);
    int tries = 0;
    // The bound of 1000 ends the loop should the graph never finish.
    while (!stubborn->isDone() && tries < 1000) {
        EXPECT_FALSE(world.sim.onSlowUnload(r));
        ++tries;
    }
    // The unload is refused for kSlowUnloadFrames calls, and the call after that marks the graph
    // done but still answers false. That makes one call more than the limit.
    EXPECT_EQ(tries, mud::Sim::kSlowUnloadFrames + 1);
    // This attribute started at 0 in named(); the unload set it to tell the effect to stop.
    EXPECT_EQ(stubborn->controlNode->attributes[1], 1.0f);
    // The range is free only once the purge has deleted the finished graph.
    world.sim.purge();
    EXPECT_TRUE(world.sim.onSlowUnload(r));
}

TEST_F(SimServices, PurgeDeletesQueuedThings) {
    auto* a = new mud::Thing();
    auto* b = new mud::Thing();
    bent::WeakPtr<mud::Thing> wa(a), wb(b);
    a->destroyThing();
    b->destroyThing();
    // destroyThing only queues. Both objects stay alive until the purge, after which the weak
    // pointers read as null.
    EXPECT_EQ(world.sim.deadThings.size(), 2u);
    world.sim.purge();
    EXPECT_TRUE(world.sim.deadThings.empty());
    EXPECT_FALSE(wa);
    EXPECT_FALSE(wb);
}

TEST(MudInit, StartsFeaturesShaderAndShadows) {
    mud::mudInit();
    EXPECT_NE(mud::featuresFromString("player"), mud::kUnknownFeature);
    EXPECT_NE(mud::getDarkShaderMaterial(), nullptr);
    const twig::SurfaceResource* buffer = mud::Shadow::getBigShadowColorBuffer();
    ASSERT_NE(buffer, nullptr);
    // A second start must keep the shadow buffer made by the first, not replace it.
    mud::mudInit();
    EXPECT_EQ(mud::Shadow::getBigShadowColorBuffer(), buffer);
}

}  // namespace
