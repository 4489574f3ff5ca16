#pragma once

#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "main/nav/Mesh.h"

namespace benchworld {

// The process-wide world that a benchmark's own replaces while it lives:
// the current simulation, the collision map and the navigation mesh, put
// back as they were when it ends. Worlds made per run nest, so the one a
// benchmark found (another's, or the game's, started once per process) is
// whole again when the next one runs.
class SavedWorld {
public:
    SavedWorld() : sim_(mud::g_sim), map_(Map::s_theMap), mesh_(game::nav::Mesh::s_data) {}
    ~SavedWorld() { restore(); }
    SavedWorld(const SavedWorld&) = delete;
    SavedWorld& operator=(const SavedWorld&) = delete;

    void restore() const {
        mud::g_sim = sim_;
        Map::s_theMap = map_;
        if (game::nav::Mesh::s_data != mesh_) game::nav::Mesh::setup(mesh_);
    }

private:
    mud::Sim* sim_;
    Map* map_;
    const twig::nav::MeshData* mesh_;
};

// A world kept from run to run (made once, then left) made current for one
// run: its simulation, its map and, when it has one, its navigation mesh.
class Entered {
public:
    Entered(mud::Sim* sim, Map* map, const twig::nav::MeshData* mesh = nullptr) {
        mud::g_sim = sim;
        Map::s_theMap = map;
        if (mesh != nullptr) game::nav::Mesh::setup(mesh);
    }

private:
    SavedWorld saved_;
};

}  // namespace benchworld
