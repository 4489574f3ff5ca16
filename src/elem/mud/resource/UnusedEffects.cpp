/*
 * Passes the clean-up of finished effect graphs to the simulation.
 */
#include "elem/mud/resource/UnusedEffects.h"

#include "elem/mud/world/Sim.h"

void unloadUnusedEffects() {
    if (mud::g_sim != nullptr) mud::g_sim->deleteDoneEffectGraphs();
}
