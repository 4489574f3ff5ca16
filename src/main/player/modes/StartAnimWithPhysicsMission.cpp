/*
 * Starts an animation on the first update, then keeps the critter on the ground or platform each
 * tick until it has played out.
 */
#include "main/player/modes/StartAnimWithPhysicsMission.h"

#include <cmath>

#include "elem/mud/body/Body.h"
#include "main/critters/Critter.h"
#include "main/player/PlayerDispatch.h"

namespace game {

StartAnimWithPhysicsMission* startAnimWithPhysicsMission(PlayerDispatch* dispatch, int animId,
                                                         unsigned flags, float rate) {
    auto* m = new StartAnimWithPhysicsMission(dispatch, animId, flags, rate);
    dispatch->push(m);
    return m;
}

bent::DispatchResult StartAnimWithPhysicsMission::update() {
    Critter* critter = getCritter();
    if (!started) {
        // The animation is set before its rate, because the rate goes to the body that plays it. A
        // NaN, infinite, zero or negative rate becomes 1.
        critter->setAnim(animId, animFlags, 0);
        // Rate: a factor of the animation's speed, > 0; 1 for anything else.
        if (critter->body != nullptr)
            critter->body->setAnimRate(std::isfinite(animRate) && animRate > 0.0f ? animRate
                                                                                  : 1.0f);
        started = true;
    }
    if (critter->isAnimFinished()) return bent::DISPATCH_POP;
    handlePlatform();
    // Zero velocity asks for no walking, so only the ground rules move her. The point half a body
    // height below the result is passed on as her feet.
    const bent::Vec3f pos = groundControlMoveLocal(bent::Vec3f());
    critter->move(0.0f, pos, nullptr, pos - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius()),
                  critter->getOrient());
    return bent::DISPATCH_YIELD;
}

}  // namespace game
