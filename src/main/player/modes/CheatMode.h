#pragma once

#include "main/player/modes/ControlMode.h"

namespace game {

// The developer fly mode, held by the cheat-fly button: the stick flies
// the child at run speed, each fresh jump press adds lift, and the lift
// decays by one step a second. Released, the child falls without harm.
class CheatMode : public ControlMode {
public:
    static constexpr float kLiftStep = 0.5f;

    explicit CheatMode(PlayerDispatch* dispatch);
    bent::DispatchResult update() override;

    int lift = 0;
    float liftTimer;
};

CheatMode* cheatMode(PlayerDispatch* dispatch);

}  // namespace game
