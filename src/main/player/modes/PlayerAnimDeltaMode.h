#pragma once

#include "main/player/modes/ControlMode.h"

namespace game {

// Plays the current animation out, moving the critter by its root motion.
// The motion is taken in the critter's own axes, so a child facing any way
// moves the way the animation means.
class PlayerAnimDeltaMode : public ControlMode {
public:
    using ControlMode::ControlMode;
    bent::DispatchResult update() override;
};

PlayerAnimDeltaMode* playerAnimDeltaMode(PlayerDispatch* dispatch);

}  // namespace game
