/*
 * Drives the aunt with a small state machine stepped once per update: NEW waits until a leech
 * controller exists and registers with it, IDLE loops, and CAUGHT starts a clip that
 * CAUGHT_PLAYING waits out before she idles again. playouch() sets CAUGHT from outside, so the
 * clip starts at the next update and not in the call itself.
 */
#include "main/minigames/Aunt_LeechGame_Mission.h"

#include "elem/bent/math/RandomStream.h"
#include "main/critters/AIBase.h"
#include "main/critters/AIDispatch.h"
#include "main/minigames/LeechMissionController.h"

namespace game {

// Clears the controller's pointer only while it still names this mission, so an aunt registered
// later keeps her place.
Aunt_LeechGame_Mission::~Aunt_LeechGame_Mission() {
    LeechMissionController* lmc = LeechMissionController::getLeechMissionController();
    if (lmc != nullptr && lmc->aunt == this) lmc->assignAunt(nullptr);
}

// Refused until update() has counted hurtDelay back down to 0, one per call, so repeated bites
// can't restart the clip on every frame.
bool Aunt_LeechGame_Mission::playouch() {
    if (hurtDelay != 0) return false;
    hurtDelay = LeechMissionController::kHurtDelay;
    state = CAUGHT;
    return true;
}

bent::DispatchResult Aunt_LeechGame_Mission::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_POP;
    if (hurtDelay > 0) --hurtDelay;
    LeechMissionController* lmc = LeechMissionController::getLeechMissionController();
    switch (state) {
        case NEW:
            // Without a controller yet she asks again next time.
            if (lmc != nullptr) {
                lmc->assignAunt(this);
                state = IDLE;
            }
            break;
        case IDLE:
            // About one idle update in 200 asks for a line.
            if (bent::irand(200u) == 0 && lmc != nullptr) lmc->playTYRandVO();
            break;
        case CAUGHT:
            dispatch->setAnim("sailboat_caught", AIBase::kOnceAnim);
            state = CAUGHT_PLAYING;
            break;
        case CAUGHT_PLAYING:
            if (dispatch->animFinished()) {
                state = IDLE;
                dispatch->setAnim("sailboat_idle", AIBase::kLoopAnim);
            }
            break;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

void aunt_leechgame_Mission(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    Aunt_LeechGame_Mission* m = new Aunt_LeechGame_Mission();
    dispatch->push(m);
    dispatch->setAnim("sailboat_idle", AIBase::kLoopAnim);
}

void tyleechCallBack(AIDispatch*, const mud::Message&) {}

}  // namespace game
