/*
 * Starts a looping idle animation and ends the whole thread on the same update, with one factory
 * for the plain idle and one for the talking idle.
 */
#include "main/critters/missions/IdleMission.h"

#include "main/critters/AIDispatch.h"

namespace game {

bent::DispatchResult IdleMission::update() {
    if (!started) {
        dispatch->setAnim(animName, AIBase::kLoopAnim);
        started = true;
    }
    return bent::DISPATCH_END;
}

void idleMission(AIDispatch* d, const char*) {
    if (d != nullptr) d->push(new IdleMission);
}

void idleTalkMission(AIDispatch* d, const char*) {
    if (d != nullptr) d->push(new TalkingIdleMission);
}

}  // namespace game
