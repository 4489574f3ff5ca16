#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// A ballistic jump to a point: take-off on the first update, the jump
// animation's flight at twice the usual gravity, and a landing animation
// once the critter stands on a floor past the target.
//
// Settled here:
// - The flight time is at least kMinFlightTime (and a species runSpeed not
//   above 0 jumps at 1 unit a second), so no speed is infinite or NaN.
// - A jump that lands short (a wall in the way) ends too, once the critter
//   stands on a floor and gets no nearer the target.
class JumpToPointMission : public TandrelAIBase {
public:
    static constexpr float kMinFlightTime = 0.1f;
    static constexpr float kJumpGravity = 40.0f;

    explicit JumpToPointMission(const bent::Vec3f& goal) : target(goal) {}
    bent::DispatchResult update() override;

    bool started = false;
    bent::Vec3f target;
    float takeOffSpeed = 0.0f;
    bool fallSet = false;
};

// Walks (without gravity) toward a point and jumps to it when the ground
// under the critter ends.
class WalkOrJumpToPointMission : public TandrelAIBase {
public:
    WalkOrJumpToPointMission(const bent::Vec3f& goal, float moveSpeed, float arriveRadiusSquared)
        : target(goal), speed(moveSpeed), radiusSquared(arriveRadiusSquared) {}
    bent::DispatchResult update() override;

    bent::Vec3f target;
    float speed;
    float radiusSquared;
};

// The take-off of a jump over horizontal distance d to a height gain h:
// the flight time (the take-off values a test can check).
float jumpFlightTime(float distance, float runSpeed, float animDuration);
float jumpTakeOffSpeed(float flightTime, float heightGain);

// Pushes the jump, then the jump animation above it, and clears the
// control's reference frame: the animation starts and the jump runs in the
// same tick.
void jumpToPointMission(AIDispatch* d, const bent::Vec3f& target);
void walkOrJumpToPointMission(AIDispatch* d, const bent::Vec3f& target, float speed, float radius);

}  // namespace game
