#pragma once

#include "main/player/modes/ControlMode.h"

namespace game {

// Hanging on a climbable thing: the child stays until jump is pressed or
// a frame pushed above has gone (she was hurt), then falls.
class BaseClimbMode : public ControlMode {
public:
    enum Direction { MOVE_NONE = 0, MOVE_UP = 1, MOVE_DOWN = 2, MOVE_LEFT = 3, MOVE_RIGHT = 4 };

    using ControlMode::ControlMode;
    bent::DispatchResult update() override;
    void handleSuspend() override { suspended = true; }
    virtual int handleTransitions();
    virtual int getMoveDirection() const { return MOVE_NONE; }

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
bool ladderClimbMode(PlayerDispatch* dispatch);

}  // namespace game
