/*
 * Checks that unloadUnusedEffects deletes the graphs flagged as done from the simulation's live
 * list, and leaves the others there in their order.
 */
#include "elem/mud/resource/UnusedEffects.h"

#include <gtest/gtest.h>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Sim.h"
#include "support/ScopedValue.h"

namespace {

int g_deleted = 0;
struct CountedGraph : mud::EffectGraph {
    explicit CountedGraph(int id) : EffectGraph(nullptr, 0), id(id) {}
    // Counting in the destructor shows that a graph was really deleted and not merely dropped from
    // the list.
    ~CountedGraph() override { ++g_deleted; }
    int id;
};

}  // namespace

TEST(UnusedEffects, DeletesFinishedGraphsKeepingTheOrderOfTheRest) {
    unloadUnusedEffects();  // no simulation: nothing happens
    mud::Sim* sim = new mud::Sim;
    ScopedValue<mud::Sim*> savedSim(mud::g_sim, sim);
    CountedGraph* graphs[4] = {new CountedGraph(0), new CountedGraph(1), new CountedGraph(2),
                               new CountedGraph(3)};
    graphs[1]->addFlag(mud::NodeGraph::FLAG_DONE);
    graphs[3]->addFlag(mud::NodeGraph::FLAG_DONE);
    // This flag alone does not make a graph finished: graph 2 must survive next to graph 0.
    graphs[2]->addFlag(mud::NodeGraph::FLAG_STOP_WITHOUT_DRIVER);
    // Graphs list themselves as they are made.
    ASSERT_EQ(sim->liveEffectGraphs.size(), 4u);
    g_deleted = 0;
    unloadUnusedEffects();
    EXPECT_EQ(g_deleted, 2);
    ASSERT_EQ(sim->liveEffectGraphs.size(), 2u);
    EXPECT_EQ(sim->liveEffectGraphs[0], graphs[0]);
    EXPECT_EQ(sim->liveEffectGraphs[1], graphs[2]);
    // And take themselves off as they go.
    while (!sim->liveEffectGraphs.empty()) delete sim->liveEffectGraphs.back();
    // The global gets its old value back first, so it never points at a deleted simulation.
    savedSim.restore();
    delete sim;
}
