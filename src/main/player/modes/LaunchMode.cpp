/*
 * Carries the critter through a launched flight: the first update cuts it loose from the ground,
 * each update moves it under gravity, and the end of the animation hands it to a fall frame.
 */
#include "main/player/modes/LaunchMode.h"

#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"

namespace game {

LaunchMode* launchMode(PlayerDispatch* dispatch) {
    LaunchMode* m = new LaunchMode(dispatch);
    dispatch->push(m);
    return m;
}

bent::DispatchResult LaunchMode::update() {
    Critter* critter = getCritter();
    if (!started) {
        // Restarted, so that isAnimFinished below tells of this flight even if the same animation
        // was already playing.
        critter->setAnim(anims::FALL, mud::ANIM_RESTART, 0);
        dispatch->setReferenceFrame(nullptr);
        dispatch->localContact = bent::Vec3f();
        // The pad's push is in the velocity now; the ground it came from is left.
        dispatch->groundType.reset();
        dispatch->groundContact = bent::Vec3f(0.0f, 0.0f, -1.0f);
        started = true;
    }
    TryMoveInfo probe;
    // The new velocity is stored back below, so gravity adds up from tick to tick.
    tryMoveP(probe, dispatch->getVelocity(), critter->getPos(), kGravity, false);
    critter->move(frameLength(), probe.newPos, critter->getOrient());
    dispatch->setVelocity(probe.newVelocity);
    if (!critter->isAnimFinished()) return bent::DISPATCH_YIELD;
    critter->setAnim(anims::FALL, mud::ANIM_LOOP, 0);
    fallMode(dispatch, true);
    return bent::DISPATCH_POP;
}

}  // namespace game
