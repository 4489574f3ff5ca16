#pragma once

#include "main/player/modes/ControlMode.h"

namespace game {

// A flight along the velocity a launcher gave the dispatch, handing over
// to the lethal fall mode when the fall animation has played out. A
// missing animation counts as played out.
class LaunchMode : public ControlMode {
public:
    static constexpr float kGravity = 20.0f;

    using ControlMode::ControlMode;
    bent::DispatchResult update() override;

    bool started = false;
};

LaunchMode* launchMode(PlayerDispatch* dispatch);

}  // namespace game
