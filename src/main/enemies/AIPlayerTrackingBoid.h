#pragma once

#include "main/enemies/AIBoidControl.h"

namespace game {

// A boid that keeps track of the child the player controls: each frame a
// tracking call measures the offset to that child, and the steering flees
// from or heads for the child within the tracking distance.
//
// Settled here:
// - Without an active child (no squad, member missing) the player distance
//   is kMaxFloat and the offset (0, 0); both start so before the first
//   tracking call.
// - A tracking distance of 0 or less steers nothing.
class AIPlayerTrackingBoid : public AIBoidControl {
public:
    AIPlayerTrackingBoid(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control);

    void trackPlayer();
    // The vertical gap counts to the nearest point of the child's body
    // column.
    void trackPlayer3D();

    bent::Vec2f avoidPlayer() const;
    bent::Vec2f gravitateToPlayer() const;
    HeadingPush steerFromPlayer() const;

    float trackingDistance = 6.0f;
    bent::Vec2f offsetToPlayer;
    float playerDistance = kMaxFloat;

private:
    bool inRange() const { return trackingDistance > 0.0f && playerDistance <= trackingDistance; }
    void measure(float d2);
};

}  // namespace game
