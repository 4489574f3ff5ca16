#include "elem/mud/resource/UnusedEffects.h"

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Sim.h"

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
        graphs[out++] = g;
    }
    graphs.resize(out);
}
