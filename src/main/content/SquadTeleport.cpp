#include "main/content/SquadTeleport.h"

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/player/SquadController.h"
#include "main/player/TandrelTeleportSignal.h"

namespace game {

namespace {

constexpr int kPlayerFeature = 0x1000000;

}  // namespace

SquadTeleport::SquadTeleport()
    : player(new TandrelTeleportSignal), camera(new TandrelTeleportSignal) {}

SquadTeleport::~SquadTeleport() {
    if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr) {
        if (mud::g_sim->signals->playerTeleport == player)
            mud::g_sim->signals->playerTeleport = nullptr;
        if (mud::g_sim->signals->cameraTeleport == camera)
            mud::g_sim->signals->cameraTeleport = nullptr;
    }
    delete player;
    delete camera;
}

bool SquadTeleport::takes(int mask, const SquadController& squad, int i) {
    const Critter* c = squad.getPlayer(i);
    if (c == nullptr) return false;
    if ((mask & FEATURE_EVERYONE) != 0) return true;
    const bool active = i == squad.getActiveIndex();
    if ((mask & kPlayerFeature) != 0 && active) return true;
    if ((mask & FEATURE_FOLLOWERS) != 0 && !active) return true;
    return (c->getFeatures() & static_cast<uint32_t>(mask) &
            (FEATURE_PIMMET | FEATURE_TOBREK | FEATURE_QUESSA)) != 0;
}

bool SquadTeleport::moveMembers(SquadController& squad, int mask, const bent::Vec3f& at,
                                const bent::Quat4f& orientation, twig::CellID cell) {
    player->position = at;
    player->orientation = orientation;
    player->cell = cell;
    player->navCell = -1;
    mud::Cell* in = mud::g_sim != nullptr ? mud::g_sim->getCell(cell) : nullptr;
    bent::Vec3f across;
    orientation.transform(bent::Vec3f(1, 0, 0), &across);
    int placed = 0;
    bool movedActive = false;
    for (int i = SquadController::kMembers - 1; i >= 0; --i) {
        if (!takes(mask, squad, i)) continue;
        Critter* c = squad.getPlayer(i);
        const float offset = placed == 0 ? 0.0f : (placed % 2 == 1 ? 0.8f : -0.8f);
        const float lift = c->species != nullptr ? -c->species->anchorZ : 0.0f;
        c->warp(at + across * offset + bent::Vec3f(0, 0, lift), orientation, in);
        movedActive = movedActive || i == squad.getActiveIndex();
        ++placed;
    }
    if (movedActive && mud::g_sim != nullptr) mud::g_sim->signals->playerTeleport = player;
    return movedActive;
}

void SquadTeleport::moveCamera(const mud::LocatorNode& at) {
    camera->position = at.getWorldPosition();
    camera->orientation = at.getWorldOrientation();
    camera->cell = at.getFirstCell();
    camera->navCell = -1;
    if (mud::g_sim != nullptr) mud::g_sim->signals->cameraTeleport = camera;
}

}  // namespace game
