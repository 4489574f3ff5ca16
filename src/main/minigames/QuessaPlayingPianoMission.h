#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"

namespace game {

class MenuDDRGame;

// The eldest child at the piano: she sits idle and plays a hit animation
// for each piano button, until the piano menu asks her to finish (pose 7).
// The menu and the mission know each other: whichever goes first tells the
// other, so neither touches the other once it is gone (the mission dies
// with its critter's dispatch, a level reset or a killed thread).
class QuessaPlayingPianoMission : public AIMission {
public:
    enum Pose {
        POSE_START = 0,
        POSE_IDLE = 1,
        POSE_HIT_A = 2,
        POSE_HIT_D = 3,
        POSE_HIT_C = 4,
        POSE_HIT_B = 5,
        POSE_HIT_PLAYING = 6,
        POSE_FINISH = 7,
    };
    static constexpr const char* kIdleAnim = "piano/sit_idle";

    explicit QuessaPlayingPianoMission(MenuDDRGame* menu);
    ~QuessaPlayingPianoMission() override;

    bent::DispatchResult update() override;

    // The hit animation of a pose, null for another pose.
    static const char* hitAnim(int pose);
    // The menu goes first: the mission no longer tells it anything.
    void forgetMenu() { m_menu = nullptr; }

    int32_t pose = POSE_START;

private:
    MenuDDRGame* m_menu;
};

// Makes the mission, pushes it on the dispatch and stores it in the menu.
void quessaPlayingPianoMission(AIDispatch* dispatch, MenuDDRGame* menu);

}  // namespace game
