/*
 * Steers the walking rat by adding up separate pushes and turning their sum into one movement.
 * RatBoidMission::updateRun calls calculateRunMovement once for each running step and then moves
 * the critter by the result. Walls and other rats count only while their debug options are not 0.
 */
#include "main/enemies/RatWalkMission.h"

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"

namespace game {

bent::DebugOption& RatWalkMission::avoidWallsOption() {
    static bent::DebugOption option("rats avoid walls", 1, 0, 2);
    return option;
}

bent::DebugOption& RatWalkMission::avoidOtherRatsOption() {
    static bent::DebugOption option("rats avoid other rats", 1, 0, 2);
    return option;
}

RatWalkMission::RatWalkMission(AIDispatch* d, mud::AIPath* path, HenchmenControl* control)
    : RatBoidMission(d, path, control) {
    // The wandering starts from the way the rat already faces; from 0 it would first pull every
    // rat towards the same heading.
    meanderHeading = heading;
}

bent::Vec2f RatWalkMission::meander() {
    const float h = meanderStep();
    const float t = mud::g_updateTicksPerSecond > 0.0f ? mud::g_updateTicksPerSecond : 29.97f;
    const bent::Vec3f f = mud::coords::forwardAxis(h, 0.0f);
    // Slower updates get a stronger push: 0.5 at 60 updates a second, 1.0 at 30.
    return bent::Vec2f(f.x, f.y) * ((60.0f / t) * 0.5f);
}

bent::Vec2f RatWalkMission::avoidOtherRats() const {
    bent::Vec2f sum;
    for (const RatBoidMission* r = head(); r != nullptr; r = r->next())
        sum += avoidThing(r->getCritter());
    return sum;
}

void RatWalkMission::calculateRunMovement() {
    bent::Vec2f a = cruise();
    a += meander();
    a += stayInTerritory();
    if (avoidWallsOption().get() != 0) a += avoidWalls();
    if (avoidOtherRatsOption().get() != 0) a += avoidOtherRats();
    a += biteCooldown == 0 ? gravitateToPlayer() : avoidPlayer();
    calculateMovement(a);
    // Has to come after calculateMovement, as it corrects the movement computed there.
    constrainMovementToTerritory();
}

}  // namespace game
