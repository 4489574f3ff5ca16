/*
 * Writes a periodic text trace of a running game level so that two replays can be compared line by
 * line. reportState decides whether a line is due and gathers its readable part; stateHash
 * condenses squad and camera into one number. Neither keeps anything between calls, and a level
 * without a squad produces no line.
 */
#include "main/shell/StateReport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/CameraStep.h"
#include "main/critters/Critter.h"
#include "main/levels/GameLevel.h"
#include "main/player/SquadController.h"
#include "platform/os/Host.h"

namespace game {

namespace {

constexpr unsigned kEvery = 30;

// Each add continues from the last result, so the order of calls is part of the hash. The single
// byte 0x61 gives e40c292c.
struct Fnv {
    uint32_t h = 2166136261u;
    void add(const void* data, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
    }
    void add(const bent::Vec3f& v) {
        // Only these components enter the hash, not padding or other members. Their exact bits
        // count, so a difference too small for the three printed decimals still shows.
        const float f[3] = {v.x, v.y, v.z};
        add(f, sizeof f);
    }
    void add(const bent::Quat4f& q) {
        const float f[4] = {q.x, q.y, q.z, q.w};
        add(f, sizeof f);
    }
};

mud::Camera* activeCamera() {
    mud::Sim* sim = mud::g_sim;
    return sim != nullptr && sim->cameraStack != nullptr ? sim->cameraStack->getActiveCamera()
                                                         : nullptr;
}

// Turns the camera's cell into its graph id, or -1 when the simulation, renderer, graph or cell is
// absent or the graph has no valid id for it.
int cameraCellId() {
    mud::Sim* sim = mud::g_sim;
    mud::Cell* cell = CameraStep::cameraCell();
    if (cell == nullptr || sim == nullptr || sim->renderer == nullptr ||
        sim->renderer->cellPortalGraph == nullptr)
        return -1;
    const twig::CellID id = sim->renderer->cellPortalGraph->getCellID(cell);
    return id == twig::CellID::INVALID ? -1 : static_cast<int>(id.id);
}

}  // namespace

unsigned stateHash() {
    GameLevel* level =
        BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->isGameLevel() : nullptr;
    SquadController* squad = level != nullptr ? level->getSquad() : nullptr;
    if (squad == nullptr) return 0;
    Fnv f;
    const int active = squad->getActiveIndex();
    f.add(&active, sizeof active);
    for (int i = 0; i < SquadController::kMembers; ++i) {
        // An absent member adds nothing, and neither does a missing camera below.
        if (const Critter* c = squad->getPlayer(i)) {
            f.add(c->position);
            f.add(c->getOrient());
        }
    }
    if (mud::Camera* cam = activeCamera()) {
        f.add(cam->getPos());
        f.add(cam->getOrient());
    }
    const int cell = cameraCellId();
    f.add(&cell, sizeof cell);
    return f.h;
}

void reportState(unsigned tick) {
    const char* path = host::setting("STATE");
    // Ticks 0, 30, 60 and so on pass.
    if (path == nullptr || tick % kEvery != 0) return;
    GameLevel* level =
        BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->isGameLevel() : nullptr;
    SquadController* squad = level != nullptr ? level->getSquad() : nullptr;
    if (squad == nullptr) return;
    const Critter* c = squad->getActivePlayer();
    if (c == nullptr) return;
    // Opened for append and closed again for each line, so earlier lines are already handed over
    // if the run ends abruptly. A second run with the same path adds to the first one's lines.
    std::FILE* out = std::fopen(path, "a");
    if (out == nullptr) return;
    std::fprintf(out, "tick %u level %s child %d pos %.3f %.3f %.3f cell %d hash %08x\n", tick,
                 level->getName(), squad->getActiveIndex(), static_cast<double>(c->position.x),
                 static_cast<double>(c->position.y), static_cast<double>(c->position.z),
                 cameraCellId(), stateHash());
    std::fclose(out);
}

}  // namespace game
