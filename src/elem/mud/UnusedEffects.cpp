/*
 * Deletes the finished graphs in the sim's live list and closes the gaps in place, keeping the
 * others in order.
 */
#include "elem/mud/UnusedEffects.h"

#include "elem/mud/EffectGraph.h"
#include "elem/mud/Sim.h"

void unloadUnusedEffects() {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr) return;
    auto& graphs = sim->liveEffectGraphs;
    size_t out = 0;
    for (size_t i = 0; i < graphs.size(); ++i) {
        mud::EffectGraph* g = graphs[i];
        if (g->isDone()) {
            delete g;
            continue;
        }
        // out never passes i, so this overwrites only slots already read.
        graphs[out++] = g;
    }
    graphs.resize(out);
}
