#pragma once

#include "main/critters/AIMission.h"

namespace bent {
struct ControllerState;
}

namespace twig {
class SoundDataResource;
}

namespace game {

// The bobble-head game's shooter: it fires on a fresh press of a shot
// button while the active bobble-head level is out of transition, shows a
// hit or a miss on the meter and plays the matching clips; a hit's recoil
// starts the next round. Now and then a voice line goes with a shot, the
// lines in turn.
//
// Settled here:
// - a fire binding past the pad's buttons never counts as pressed;
// - without an "elfhead" joint the hit effect starts at the shooter's own
//   world matrix.
class BobbleHeadMission : public AIMission {
public:
    static constexpr int kLines = 3;
    static constexpr const char* kHitEffect = "characters/track_switch/fx/fx_hit_target";

    BobbleHeadMission();
    bent::DispatchResult update() override;

    // True when one of the four shot buttons was pressed since the last
    // acknowledgement.
    static bool firePressed(const bent::ControllerState* pad);
    // The hit and recoil clips of a round; null from round 9 on.
    static const char* hitClip(int round);
    static const char* recoilClip(int round);

    float missAmount = 0.0f;
    int32_t voiceIndex = 0;
    twig::SoundDataResource* hitLines[kLines] = {};
    twig::SoundDataResource* missLines[kLines] = {};

private:
    void tryLine(twig::SoundDataResource* const* lines, unsigned odds);
    void startHitEffect();
};

void bobblehead_Mission(AIDispatch* dispatch, const char* args);

}  // namespace game
