#pragma once

#include "elem/bent/core/Dispatcher.h"

namespace game {

class PlayerDispatch;

// A hit player's grace time: untargetable, invulnerable and flashing for a
// number of ticks, longer while the god-mode option is on.
class InvulnerableMode : public bent::DispatchFrame {
public:
    InvulnerableMode(PlayerDispatch* owner, int ticks) : dispatch(owner), ticksLeft(ticks) {}

    bent::DispatchResult update() override;

    PlayerDispatch* dispatch;
    bool started = false;
    int ticksLeft;
};

// The god-mode option's value.
bool godModeOn();

}  // namespace game
