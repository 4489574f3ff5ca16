#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/critters/CritterLink.h"

namespace game {

class Critter;

// Turns a critter's bone "spine0" toward the targeter's attack target on
// its own, every tick: the stand-alone form of the player control's spine
// look-at. The turn is one yaw and one pitch shared by every instance,
// each eased toward the aim by at most kStep a tick; after the turn the
// body's bone matrices are brought up to date from their parents.
//
// Settled here:
// - The target is in reach while the heading and the pitch of its place
//   in the critter's frame, from the bone, are each within pi/2 of
//   straight ahead (the critter's own facing in that frame); otherwise,
//   and without a target, the spine eases back to straight ahead.
// - A target at the bone itself says no direction: the turn holds.
// - The task runs every tick while its critter lives and stops for good
//   once it is gone; a body without the bone is left alone.
// - The bone is not marked as driven by code: the animation's next pose
//   wins where it sets the bone.
class SpineJointManipulator : public bent::Task {
public:
    static constexpr int kBucket = 8;
    static constexpr float kStep = 0.5f;

    explicit SpineJointManipulator(Critter* critter);
    ~SpineJointManipulator() override;

    void updateTask() override;

    // The turn all instances share (radians).
    static float s_yaw;
    static float s_pitch;

    CritterLink critter;
};

}  // namespace game
