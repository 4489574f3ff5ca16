/*
 * Moves the critter by its animation's root motion each tick; the animation must be set before the
 * frame is pushed, since nothing here starts one.
 */
#include "main/player/modes/PlayerAnimDeltaMode.h"

#include <cmath>

#include "elem/mud/body/Body.h"
#include "main/critters/Critter.h"
#include "main/player/PlayerDispatch.h"

namespace game {

PlayerAnimDeltaMode* playerAnimDeltaMode(PlayerDispatch* dispatch) {
    PlayerAnimDeltaMode* m = new PlayerAnimDeltaMode(dispatch);
    dispatch->push(m);
    return m;
}

bent::DispatchResult PlayerAnimDeltaMode::update() {
    Critter* critter = getCritter();
    if (critter->isAnimFinished() || critter->body == nullptr) return bent::DISPATCH_POP;
    const float dt = frameLength();
    bent::Vec3f t;
    bent::Quat4f r;
    critter->body->getMotionDelta(dt, &t, &r, nullptr);
    bent::Vec3f world;
    critter->getOrient().transform(t, &world);
    // One NaN or infinite component drops the whole step, since it would otherwise stay in the
    // position; the turn is still applied.
    if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z))
        world = bent::Vec3f();
    critter->move(dt, critter->getPos() + world, critter->getOrient() * r);
    return bent::DISPATCH_YIELD;
}

}  // namespace game
