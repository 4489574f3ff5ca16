#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/player/modes/ControlMode.h"

namespace mud {
struct SimCollisionResult;
}

namespace game {

// The base of the modes that move a child on foot: the stick becomes a
// wanted speed and heading, velocity and heading ease toward them, the
// critter moves through a collision probe and touches what it stands on.
//
// Settled here:
// - The stick's length is taken at most 1, so a diagonal asks no more
//   than the run speed.
// - A ground type's velocity (a conveyor) carries the move of the tick it
//   is found in; it is not added to the stored velocity, which would let it
//   pile up from tick to tick.
// - probeAction consumes the action button's press when it acted on it, so
//   a held button acts once (a pickup collects once); while the button
//   stays held after that nothing more is sent, and its release sends 0.
// - A pickup collects nothing while no owner node names its component.
// - Footsteps on a platform play as on any other ground until platforms
//   play their own.
class GroundControlBase : public ControlMode {
public:
    static constexpr float kTurnRate = 6.0f;
    static constexpr float kGravity = 20.0f;

    using ControlMode::ControlMode;

    virtual void readStickState();
    virtual bent::Vec3f groundControlMoveLocal(bent::Vec3f velocity);
    // The move of the ground rules with the probe lift below her (at the
    // stilts' feet) and the lift added back on top.
    bent::Vec3f moveOnStilts(const bent::Vec3f& velocity, float lift);
    virtual void setWalkAnim(float) {}

    void handleWalk();
    void handlePlatform();
    bool probeGround(mud::SimCollisionResult* result);
    bool probeAction();
    // Left foot at phase 0.1, right at 0.6 of the walk animation.
    void playWalkSound(const bent::Vec3f& feet);
    // Whether the animation passed phase between the two progress values,
    // counting a wrap when prev is above now.
    static bool phaseCrossed(float prev, float now, float phase);

    float desiredSpeed = 0.0f;
};

}  // namespace game
