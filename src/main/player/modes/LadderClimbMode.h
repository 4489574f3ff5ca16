#pragma once

#include "main/player/modes/ControlMode.h"

namespace mud {
class Thing;
}

namespace game {

// Hanging on a climbable thing: the child stays until jump is pressed or
// a frame pushed above has gone (she was hurt), then falls; a dismount
// (probeClimbMove) ends the frame once its animation has carried her off.
class BaseClimbMode : public ControlMode {
public:
    enum Direction { MOVE_NONE = 0, MOVE_UP = 1, MOVE_DOWN = 2, MOVE_LEFT = 3, MOVE_RIGHT = 4 };
    static constexpr float kClimbStep = 0.465f;

    using ControlMode::ControlMode;
    bent::DispatchResult update() override;
    void handleSuspend() override { suspended = true; }
    virtual int handleTransitions();
    virtual int getMoveDirection() const { return MOVE_NONE; }

    // The step test of one climbing step (kClimbStep) in a direction: true
    // when the climbable thing still lies within a unit ahead of the
    // stepped place, or when the step leaves it and a dismount starts:
    // over its top ("climb_dismount_1") or, going down, onto ground
    // within the step below her feet ("climb_dismount_2"). A dismount sets
    // done and plays by its root motion above this frame. Nothing climbs
    // by it yet: the frame moves nothing.
    //
    // Settled here: sideways is along her own right (x) axis; a species
    // without the dismount's animation stays where she is (false), as she
    // would with no way on.
    bool probeClimbMove(int direction);
    // The climbable thing within a unit ahead of the point, or null.
    mud::Thing* climbableAhead(const bent::Vec3f& from) const;

    bool done = false;
    bool suspended = false;
};

class LadderClimbMode : public BaseClimbMode {
public:
    using BaseClimbMode::BaseClimbMode;
    int getMoveDirection() const override;
};

// Puts the child in front of the targeter's ladder and hangs her on it,
// after the mount animation's root motion when the species has it.
//
// Settled here: with no ladder platform (none, or an attack target also
// set) the ladder item is activated instead and nothing is pushed; a
// species without "climb_mount_1" is hung on at once, with no mount.
// "In front" is 0.3 along the ladder's own y axis from the middle of its
// bounds (at the height of its origin), not from its origin: a ladder
// drawn with the level has its origin at the world's, and one modelled
// round its own origin gets the same point either way.
bool ladderClimbMode(PlayerDispatch* dispatch);

}  // namespace game
