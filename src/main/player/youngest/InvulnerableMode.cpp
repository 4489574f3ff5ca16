/*
 * Switches the critter's protection on at the first update and off again when the countdown ends.
 */
#include "main/player/youngest/InvulnerableMode.h"

#include "main/critters/Critter.h"
#include "main/player/PlayerDispatch.h"

namespace game {

bent::DispatchResult InvulnerableMode::update() {
    Critter* critter = dispatch->getCritter();
    if (critter == nullptr) return bent::DISPATCH_POP;
    if (!started) {
        critter->targetable = 0;
        critter->invulnerable = 1;
        critter->flashWhenInvulnerable = 1;
        started = true;
    }
    // With 3 ticks, two updates yield and the third restores the critter. The count keeps falling
    // during god mode, so the mode can end on the first update after that option goes off.
    if (--ticksLeft > 0 || godModeOn()) return bent::DISPATCH_YIELD;
    critter->invulnerable = 0;
    critter->targetable = 1;
    critter->flashWhenInvulnerable = 1;
    return bent::DISPATCH_POP;
}

}  // namespace game
