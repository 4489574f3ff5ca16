#pragma once

#include "main/critters/AIMission.h"

namespace game {

// The track switch of the bobble-head game: it announces itself to the
// active bobble-head level, idles, and moves one notch each time the level
// raises its state (every third hit); after the third move and "idle_3"
// it reports the win, 11 in "mini_mission_score", on every update.
//
// Settled here: a mission that goes while the active level still holds it
// takes itself out of the level, so a later hit never reaches it.
class TrackSwitchMission : public AIMission {
public:
    static constexpr int kWon = 11;

    TrackSwitchMission() { state = -1; }
    ~TrackSwitchMission() override;
    bent::DispatchResult update() override;

    int32_t hitCount = 0;
};

void track_switch_Mission(AIDispatch* dispatch, const char* args);

}  // namespace game
