#pragma once

// Deletes every finished live effect graph of the simulation and drops it
// from the list (the others keep their order); nothing without a
// simulation. Called once per tick and on every frame the resource caches
// wait for memory to unload.
void unloadUnusedEffects();
