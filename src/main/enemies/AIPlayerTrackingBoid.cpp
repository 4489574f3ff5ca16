/*
 * Measures where the player's active child is and turns that into steering away from or toward it.
 * One of the two tracking calls has to run each frame before the steering methods, which read only
 * the stored offset and distance. Beyond trackingDistance the stored distance is kMaxFloat, which
 * makes every steering method here return nothing.
 */
#include "main/enemies/AIPlayerTrackingBoid.h"

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

const Critter* activeChild() {
    const SquadController* squad = SquadController::getController();
    return squad != nullptr ? squad->getActivePlayer() : nullptr;
}

}  // namespace

AIPlayerTrackingBoid::AIPlayerTrackingBoid(AIDispatch* d, mud::AIPath* path,
                                           HenchmenControl* control)
    : AIBoidControl(d, path, control) {
    const Critter* c = boidCritter();
    if (c != nullptr && c->species != nullptr)
        trackingDistance = c->species->config.getFloat("trackingDistance", 6.0f);
}

// Compares squares, so the root is taken only within range. At a trackingDistance of 6, a d2 of 25
// stores 5 and a d2 of 49 stores kMaxFloat.
void AIPlayerTrackingBoid::measure(float d2) {
    playerDistance = d2 > trackingDistance * trackingDistance ? kMaxFloat : std::sqrt(d2);
}

void AIPlayerTrackingBoid::trackPlayer() {
    const Critter* c = boidCritter();
    const Critter* child = activeChild();
    if (c == nullptr || child == nullptr) {
        offsetToPlayer = bent::Vec2f();
        playerDistance = kMaxFloat;
        return;
    }
    offsetToPlayer =
        bent::Vec2f(child->position.x - c->position.x, child->position.y - c->position.y);
    measure(offsetToPlayer.lengthSquared());
}

// Only playerDistance includes height; offsetToPlayer stays flat. With the child at z 1 and a half
// height of 1, a boid at z 5 measures to z 2, a gap of 3; a boid level with the body has no gap.
void AIPlayerTrackingBoid::trackPlayer3D() {
    const Critter* c = boidCritter();
    const Critter* child = activeChild();
    if (c == nullptr || child == nullptr) {
        offsetToPlayer = bent::Vec2f();
        playerDistance = kMaxFloat;
        return;
    }
    const float zr = child->bodyZRadius();
    float z = c->position.z;
    if (child->position.z + zr < c->position.z)
        z = child->position.z + zr;
    else if (child->position.z - zr > c->position.z)
        z = child->position.z - zr;
    offsetToPlayer =
        bent::Vec2f(child->position.x - c->position.x, child->position.y - c->position.y);
    const float dz = z - c->position.z;
    measure(offsetToPlayer.lengthSquared() + dz * dz);
}

// inRange also rules out a trackingDistance of 0, so the division is sound. After trackPlayer3D
// the flat offset is divided by the longer 3D distance, which weakens the push when the child is
// well above or below.
bent::Vec2f AIPlayerTrackingBoid::avoidPlayer() const {
    if (!inRange()) return bent::Vec2f();
    const float strength = (1.0f - playerDistance / trackingDistance) * maxAcceleration();
    const bent::Vec2f dir =
        playerDistance == 0.0f ? -forward : -offsetToPlayer * (1.0f / playerDistance);
    return dir * strength;
}

bent::Vec2f AIPlayerTrackingBoid::gravitateToPlayer() const { return -avoidPlayer(); }

HeadingPush AIPlayerTrackingBoid::steerFromPlayer() const {
    if (!inRange()) return {0, 0};
    const float weight = 1.0f - playerDistance / trackingDistance;
    // At distance 0 there is no direction away from the child, so the boid keeps its own heading.
    const float h = playerDistance > 0.0f ? mud::coords::heading(-offsetToPlayer) : heading;
    return {h, weight};
}

}  // namespace game
