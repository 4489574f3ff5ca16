/*
 * Warps the squad members a mask selects to one spot and posts teleport records for the player and
 * the camera in the simulation's signal slots. The two records are function statics shared by all
 * the objects here, so a slot's address alone cannot tell who filled it. The two poster pointers
 * remember that, and the destructor uses them to withdraw only its own posts.
 */
#include "main/content/SquadTeleport.h"

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/player/SquadController.h"
#include "main/services/TandrelTeleportSignal.h"

namespace game {

namespace {

const SquadTeleport* s_playerPoster = nullptr;
const SquadTeleport* s_cameraPoster = nullptr;

}  // namespace

TandrelTeleportSignal& SquadTeleport::playerRecord() {
    static TandrelTeleportSignal record;
    return record;
}

TandrelTeleportSignal& SquadTeleport::cameraRecord() {
    static TandrelTeleportSignal record;
    return record;
}

SquadTeleport::~SquadTeleport() {
    mud::SimSignals* slots = mud::g_sim != nullptr ? mud::g_sim->signals : nullptr;
    if (s_playerPoster == this) {
        // The slot is cleared only if it still holds this record, so a signal put there from
        // elsewhere stays.
        if (slots != nullptr && slots->playerTeleport == &playerRecord())
            slots->playerTeleport = nullptr;
        s_playerPoster = nullptr;
    }
    if (s_cameraPoster == this) {
        if (slots != nullptr && slots->cameraTeleport == &cameraRecord())
            slots->cameraTeleport = nullptr;
        s_cameraPoster = nullptr;
    }
}

// An empty slot is refused first, even for "everyone". With only the followers bit set and member
// 0 active, members 1 and 2 are taken and 0 is not.
bool SquadTeleport::takes(int mask, const SquadController& squad, int i) {
    const Critter* c = squad.getPlayer(i);
    if (c == nullptr) return false;
    if ((mask & FEATURE_EVERYONE) != 0) return true;
    const bool active = i == squad.getActiveIndex();
    if ((mask & mud::kPlayerFeature) != 0 && active) return true;
    if ((mask & FEATURE_FOLLOWERS) != 0 && !active) return true;
    // The mask is cut to the three children's own bits, so another feature shared by mask and
    // critter selects nobody.
    return (c->getFeatures() & static_cast<uint32_t>(mask) &
            (FEATURE_PIMMET | FEATURE_TOBREK | FEATURE_QUESSA)) != 0;
}

bool SquadTeleport::moveMembers(SquadController& squad, int mask, const bent::Vec3f& at,
                                const bent::Quat4f& orientation, twig::CellID cell) {
    TandrelTeleportSignal& player = playerRecord();
    player.position = at;
    player.orientation = orientation;
    player.cell = cell;
    player.navCell = -1;
    mud::Cell* in = mud::g_sim != nullptr ? mud::g_sim->getCell(cell) : nullptr;
    bent::Vec3f across;
    // The spot's local x axis in world space, along which the members are spread.
    orientation.transform(bent::Vec3f(1, 0, 0), &across);
    int placed = 0;
    bool movedActive = false;
    for (int i = SquadController::kMembers - 1; i >= 0; --i) {
        if (!takes(mask, squad, i)) continue;
        Critter* c = squad.getPlayer(i);
        // The first member placed stands on the spot, the second 0.8 along the axis and the third
        // 0.8 the other way. The count is of members taken, not their indices, so a single member
        // lands in the centre.
        const float offset = placed == 0 ? 0.0f : (placed % 2 == 1 ? 0.8f : -0.8f);
        // An anchorZ of -0.9 raises the critter 0.9 above the spot.
        const float lift = c->species != nullptr ? -c->species->anchorZ : 0.0f;
        c->warp(at + across * offset + bent::Vec3f(0, 0, lift), orientation, in);
        movedActive = movedActive || i == squad.getActiveIndex();
        ++placed;
    }
    // Moving followers alone posts nothing.
    if (movedActive && mud::g_sim != nullptr) {
        mud::g_sim->signals->playerTeleport = &player;
        s_playerPoster = this;
    }
    return movedActive;
}

void SquadTeleport::moveCamera(const mud::LocatorNode& at) {
    TandrelTeleportSignal& camera = cameraRecord();
    camera.position = at.getWorldPosition();
    camera.orientation = at.getWorldOrientation();
    camera.cell = at.getFirstCell();
    camera.navCell = -1;
    if (mud::g_sim != nullptr) {
        mud::g_sim->signals->cameraTeleport = &camera;
        s_cameraPoster = this;
    }
}

}  // namespace game
