// A simulation for the world benchmarks: a scheduler, the tree of things,
// the cleaner and a collision map built from meshes, installed as the
// current simulation while it lives; what it replaced is put back after.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "SavedWorld.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "reswrite/CollisionWriter.h"

namespace benchworld {

constexpr float kTick = 1.0f / 29.97f;

struct CollisionWorld {
    explicit CollisionWorld(const std::vector<reswrite::CollisionMeshDesc>& meshes);
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // For a world kept from run to run: left once made, entered per run.
    void leave() const { saved.restore(); }
    Entered enter() { return Entered(&sim, map); }

    SavedWorld saved;
    bent::Scheduler scheduler;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::Sim sim;
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> bytes;
    Map* map = nullptr;
};

// A flat walkable rectangle at height 0.
reswrite::CollisionMeshDesc floorQuad(float x0, float y0, float x1, float y1);

}  // namespace benchworld
