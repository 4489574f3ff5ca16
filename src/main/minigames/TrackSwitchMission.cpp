/*
 * Runs a critter through a ladder of states. Even states up to 4 loop an idle and wait for the
 * state to be raised from outside; odd states up to 5 play a move once and raise the state
 * themselves. State -1 comes first and 7 is the end, where the score is written.
 */
#include "main/minigames/TrackSwitchMission.h"

#include "elem/mud/nodes/GameStateVar.h"
#include "main/critters/AIBase.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/minigames/BobbleHeadGame.h"

namespace game {

namespace {
const char* const kIdle[] = {"idle_0", "idle_1", "idle_2"};
const char* const kMove[] = {"move_1", "move_2", "move_3"};
}  // namespace

TrackSwitchMission::~TrackSwitchMission() {
    BobbleHeadGame* game = BobbleHeadGame::active();
    // The level may hold another switch by now, so only a link to this one is cleared.
    if (game != nullptr && game->getTrackSwitch() == this) game->setTrackSwitch(nullptr);
}

bent::DispatchResult TrackSwitchMission::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_POP;
    switch (state) {
        case -1:
            // With no active game the state stays -1, so the next update tries again.
            if (BobbleHeadGame* game = BobbleHeadGame::active()) {
                game->setTrackSwitch(this);
                state = 0;
            }
            return bent::DISPATCH_YIELD;
        case 0:
        case 2:
        case 4:
            dispatch->setAnim(kIdle[state / 2], AIBase::kLoopAnim);
            return bent::DISPATCH_YIELD;
        case 1:
        case 3:
        case 5:
            // Integer halving pairs the states: 2 idles on "idle_1", 3 plays kMove[1], "move_2",
            // and 4 idles on "idle_2".
            dispatch->setAnim(kMove[state / 2], AIBase::kOnceAnim);
            waitForAnimDoneMission(dispatch);
            ++state;
            return bent::DISPATCH_RUN;
        case 6:
            dispatch->setAnim("idle_3", AIBase::kOnceAnim);
            waitForAnimDoneMission(dispatch);
            state = 7;
            return bent::DISPATCH_RUN;
        case 7:
            mud::GameStateVar::set("mini_mission_score", static_cast<float>(kWon));
            return bent::DISPATCH_YIELD;
        default:
            return bent::DISPATCH_YIELD;
    }
}

void track_switch_Mission(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    dispatch->push(new TrackSwitchMission());
}

}  // namespace game
