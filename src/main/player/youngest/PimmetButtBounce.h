#pragma once

#include "main/player/modes/FallMode.h"

namespace game {

// From a launch: a short hover, then a slam straight down under its own
// acceleration, an effect where she lands and the landing animation.
//
// Settled here: the slam dies as a lethal fall does (too deep below where
// the bounce began, or too fast), so a slam over a pit with no floor ends.
class PimmetButtBounce : public ControlMode {
public:
    using ControlMode::ControlMode;

    bent::DispatchResult update() override;
    int runState();
    // The damage of the landing; nothing calls it.
    void doDamage();

    float pause = 0.25f;
    float timer = 0.0f;
    float slamAcceleration = 100.0f;
    float startHeight = 0.0f;
    float fallDeathHeight = FallMode::kDefaultDeathHeight;
    float fallDeathVelocity = FallMode::kDefaultDeathVelocity;
};

PimmetButtBounce* pimmetButtBounce(PlayerDispatch* dispatch);

}  // namespace game
