#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"

namespace game {

class HenchmenControl;

// The youngest child's rats ("pimmet_rat_patrol"): a patrol on a named path,
// slow, with one idle clip at each stop, and this watch on a thread of its
// own. Every frame the rat touches the youngest, she is hurt, unless she is
// in "attack_2" or in the first kSquashWindow seconds of "attack_3", which
// squash the rat instead.
//
// Settled here: without the youngest's body the attack window cannot be
// read, so a touch then only hurts her.
class RatDetectCollisionMission : public AIMission {
public:
    static constexpr float kSquashWindow = 0.2f;
    // Each side of the rat's box grows by this share of its size in x and y.
    static constexpr float kReach = 0.2f;

    bent::DispatchResult update() override;

    int32_t unused = 0;
};

void setupRatForPimmet(AIDispatch* dispatch, const char* args);
void pimmetRatIdleMission(AIDispatch* dispatch, HenchmenControl* control);

}  // namespace game
