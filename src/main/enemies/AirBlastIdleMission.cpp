/*
 * Keeps a critter standing at its current facing and restarts one of two idle clips when the
 * current clip ends or is not an idle.
 */
#include "main/enemies/AirBlastIdleMission.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"

namespace game {

bent::DispatchResult AirBlastIdleMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (started == 0) {
        if (c->animId == kAttackAnim) settleCount = kSettleRuns;
        ++started;
    }
    // Chosen before the count drops, so a start of 3 picks the settle clip on updates 1 to 3.
    const int idle = settleCount > 0 ? kSettleAnim : kIdleAnim;
    // Counted down to 0 and no further: below it nothing changes.
    if (settleCount > 0) --settleCount;
    if (!AIBase::isGroupedAnim(c->animId, kIdleGroup) || dispatch->animFinished())
        dispatch->setAnim(idle, AIBase::kOnceAnim);
    dispatch->sit(c->orientation);
    return bent::DISPATCH_YIELD;
}

void startAirBlastIdleMission(AIDispatch* dispatch, HenchmenControl*) {
    if (dispatch != nullptr) dispatch->push(new AirBlastIdleMission());
}

}  // namespace game
