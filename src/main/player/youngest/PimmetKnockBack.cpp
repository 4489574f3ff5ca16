/*
 * Throws her along a flat direction and steps her through flight, slump and getting up. The first
 * update settles the direction and starting velocity. From then on finished animations drive the
 * state, while a probe of each move tells whether there is floor; that sets landed, which allows
 * the slump and the braking, and airborneTicks, which can end the mode in a fall.
 */
#include "main/player/youngest/PimmetKnockBack.h"

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"
#include "main/player/youngest/PimmetMovement.h"

namespace game {

namespace {}  // namespace

PimmetKnockBack::PimmetKnockBack(PlayerDispatch* owner, const bent::Vec3f& dir)
    : GroundControlBase(owner), direction(dir) {}

PimmetKnockBack* pimmetKnockBack(PlayerDispatch* dispatch, const bent::Vec3f& direction) {
    PimmetKnockBack* m = new PimmetKnockBack(dispatch, direction);
    dispatch->push(m);
    // Without a species the member defaults of 10 and 100 stay in force.
    if (const Species* s = dispatch->getCritter()->species) {
        m->speed = s->config.getFloat("ouchVelocity", 10.0f, 0.0f, 1e6f);
        m->deceleration = s->config.getFloat("frictionDecc", 100.0f, 0.0f, 1e6f);
    }
    return m;
}

bent::DispatchResult PimmetKnockBack::update() {
    Critter* critter = getCritter();
    switch (state) {
        case kStart: {
            dispatch->desiredHeading = mud::coords::heading(critter->getOrient());
            critter->setAnim(anims::HIT_FLIGHT, mud::ANIM_RESTART, 0);
            // The negated comparison also catches a NaN length, which a plain less-than would let
            // through.
            if (!(std::sqrt(direction.x * direction.x + direction.y * direction.y) >= kFlatEpsilon))
                direction = -critter->getOrient().transformYAxis();
            direction.z = 0.0f;
            // If her own axis has no horizontal part either, the direction stays zero and she is
            // not thrown sideways.
            direction = direction.lengthSquared() > 0.0f ? direction.normalized() : direction;
            landed = false;
            dispatch->setVelocity(direction * speed);
            state = kFlying;
            break;
        }
        case kFlying:
            // Both are needed: landed comes from earlier ticks, so she stays in the flight state
            // until she has touched ground.
            if (critter->isAnimFinished() && landed) {
                critter->setAnim(anims::HIT_SLUMP, mud::ANIM_RESTART, 0);
                state = kSlumped;
                deceleration *= 2.0f;
            }
            break;
        case kSlumped:
            if (critter->isAnimFinished()) {
                critter->setAnim(anims::HIT_GETUP, mud::ANIM_RESTART, 0);
                state = kGettingUp;
                speed = 0.0f;
            }
            break;
        default:
            break;
    }
    // On the tick that starts the get-up this relies on a restarted animation not counting as
    // finished.
    if (state == kGettingUp && critter->isAnimFinished()) return bent::DISPATCH_POP;
    const float dt = frameLength();
    // The vertical speed is carried over from the last probe so that a drop can build up, while
    // the horizontal part is rebuilt from speed each tick.
    const float vz = dispatch->getVelocity().z;
    handlePlatform();
    TryMoveInfo probe;
    tryMoveP(probe, bent::Vec3f(direction.x * speed, direction.y * speed, vz + direction.z * speed),
             critter->getPos(), kGravity, false);
    dispatch->setVelocity(probe.newVelocity);
    if (foundFloor(probe)) {
        // Once set, landed stays set, so braking goes on across a later gap. The tick count
        // restarts on floor, and the 30th tick in a row without it starts the fall.
        landed = true;
        airborneTicks = 0;
    } else if (++airborneTicks >= kMaxAirborneTicks) {
        fallMode(dispatch, true);
        return bent::DISPATCH_POP;
    }
    critter->move(dt, probe.newPos, nullptr,
                  probe.newPos - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius()),
                  critter->getOrient());
    if (landed) {
        // With the defaults she stops 0.1 seconds after landing, or sooner if the doubled slump
        // friction sets in.
        speed -= deceleration * dt;
        if (speed < 0.0f) speed = 0.0f;
    }
    // The direction is not used afterwards; the call is made for its placement of her on the path.
    bent::Vec3f along;
    orientAndMovePimmetToPath(dispatch, critter, critter->getOrient().transformYAxis(), along);
    return bent::DISPATCH_YIELD;
}

}  // namespace game
