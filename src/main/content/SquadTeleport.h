#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

namespace mud {
class LocatorNode;
}

namespace game {

class SquadController;
struct TandrelTeleportSignal;

// What a teleport node does to the squad: moves the members a mask names
// to a spot side by side, and tells the player camera through the
// simulation's signal slots. The records the slots point at are the
// module's own, one of each kind, so they never outlive their poster.
class SquadTeleport {
public:
    SquadTeleport() = default;
    // Empties the slots when this object posted last.
    ~SquadTeleport();
    SquadTeleport(const SquadTeleport&) = delete;
    SquadTeleport& operator=(const SquadTeleport&) = delete;

    // The members the mask takes (squad feature bits, "player",
    // "followers", "everyone"); true when the active child was moved.
    bool moveMembers(SquadController& squad, int mask, const bent::Vec3f& at,
                     const bent::Quat4f& orientation, twig::CellID cell);
    // Moves the camera to the locator.
    void moveCamera(const mud::LocatorNode& at);

    static bool takes(int mask, const SquadController& squad, int member);

    static TandrelTeleportSignal& playerRecord();
    static TandrelTeleportSignal& cameraRecord();
};

}  // namespace game
