/*
 * Runs the piano player as a small state machine on the public pose field: a pose written from
 * outside is turned into an animation by the next update, which then moves on to the following
 * pose. The starter function links mission, dispatch and menu, and the destructor undoes the
 * menu's side of that link.
 */
#include "main/minigames/QuessaPlayingPianoMission.h"

#include "main/critters/AIDispatch.h"
#include "main/minigames/MenuDDRGame.h"

namespace game {

namespace {
constexpr bent::DispatchResult kYield = 3;
constexpr bent::DispatchResult kPop = 1;
}  // namespace

QuessaPlayingPianoMission::QuessaPlayingPianoMission(MenuDDRGame* menu) : m_menu(menu) {}

QuessaPlayingPianoMission::~QuessaPlayingPianoMission() {
    if (m_menu != nullptr) m_menu->forgetPianoMission(this);
}

const char* QuessaPlayingPianoMission::hitAnim(int p) {
    switch (p) {
        case POSE_HIT_A:
            return "piano/hit_a";
        case POSE_HIT_D:
            return "piano/hit_d";
        case POSE_HIT_C:
            return "piano/hit_c";
        case POSE_HIT_B:
            return "piano/hit_b";
        default:
            return nullptr;
    }
}

bent::DispatchResult QuessaPlayingPianoMission::update() {
    // Tested before the dispatch, so a finish request ends the mission even without one.
    if (pose == POSE_FINISH) return kPop;
    if (dispatch == nullptr) return kYield;
    switch (pose) {
        case POSE_START:
            dispatch->setAnim(kIdleAnim, AIBase::kLoopAnim);
            pose = POSE_IDLE;
            break;
        case POSE_IDLE:
            dispatch->setAnim(kIdleAnim, AIBase::kLoopAnim);
            break;
        case POSE_HIT_A:
        case POSE_HIT_D:
        case POSE_HIT_C:
        case POSE_HIT_B:
            dispatch->setAnim(hitAnim(pose), AIBase::kOnceAnim);
            // Moving on at once keeps the hit animation from being set again each update. A new
            // hit pose written while one plays is taken on the next update, without waiting for
            // animFinished.
            pose = POSE_HIT_PLAYING;
            break;
        case POSE_HIT_PLAYING:
            if (dispatch->animFinished()) {
                dispatch->setAnim(kIdleAnim, AIBase::kLoopAnim);
                pose = POSE_IDLE;
            }
            break;
        default:
            break;
    }
    return kYield;
}

void quessaPlayingPianoMission(AIDispatch* dispatch, MenuDDRGame* menu) {
    if (dispatch == nullptr) return;
    auto* mission = new QuessaPlayingPianoMission(menu);
    // With a null menu the mission is still pushed and stays idle unless something else sets its
    // pose.
    dispatch->push(mission);
    if (menu != nullptr) menu->setPianoMission(mission);
}

}  // namespace game
