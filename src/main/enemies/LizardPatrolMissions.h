#pragma once

#include <cstdint>

#include "main/critters/CritterAnimIds.h"
#include "main/enemies/HenchmenPatrolMissions.h"

namespace game {

class AIDispatch;
class HenchmenControl;

// The lizard's patrol on the thread its control forked: a walk from the
// path point nearest the lizard to the end it walks toward, where it
// spits, turns about and idles (which starts the next walk, back the
// other way). Walk settings are the control's.
//
// Settled here: a walk that gains less than kStuckGain on its point for
// kStuckTime (the lizard pressed against something) takes the point as
// reached.
class LizardPatrolWalkLoopMission : public HenchmenPatrolWalkLineMission {
public:
    enum Step { AT_POINT = 0, WALK = 1, AFTER_SPIT = 2, AFTER_TURN = 4 };
    static constexpr int kTurnAnim = anims::TURN;
    static constexpr float kArrived = 0.005f;
    static constexpr float kStuckTime = 3.0f;
    static constexpr float kStuckGain = 0.05f;

    explicit LizardPatrolWalkLoopMission(HenchmenControl* c);
    bent::DispatchResult update() override;

    int32_t step = WALK;
    // The nearest the lizard came to its point, and for how long it has
    // come no nearer.
    float bestDistance = -1.0f;
    float stuckFor = 0.0f;

private:
    // One tick of walking; false when the point is reached.
    bool walk(HenchmenControl& hc);
};

// The lizard's idle between walks: the patrol idle, keeping the direction.
class LizardPatrolIdleMission : public HenchmenPatrolIdleMission {
public:
    LizardPatrolIdleMission(HenchmenControl* c, int cycles)
        : HenchmenPatrolIdleMission(c, cycles, KEEP) {}
};

void lizardPatrolWalkLoopMission(AIDispatch* dispatch, HenchmenControl* control);
// 1 to 3 idle cycles.
void lizardPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control);

}  // namespace game
