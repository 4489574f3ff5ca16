#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;
class HenchmenControl;

// The default patrol of a henchmen control, on the patrol thread the
// control forked: a walk (to the path's end, or round a closed path for a
// random distance) and an idle between walks hand over to each other
// through the control's factories. Each holds a weak link to its control
// and pops once the control is gone.

// Walks point by point toward the end it walks to, then idles.
class HenchmenPatrolWalkLineMission : public AIMission {
public:
    explicit HenchmenPatrolWalkLineMission(HenchmenControl* c);
    bent::DispatchResult update() override;

    int32_t unused = 0;
    bent::WeakPtr<HenchmenControl> control;
};

// Walks round the path for a budget drawn from 5 to 13 units, then idles.
// Settled here: a step that adds no distance (coinciding points) yields
// for the tick before the next step, and a whole lap of such steps ends
// the walk, so a path of one place never spins within a tick.
class HenchmenPatrolWalkLoopMission : public AIMission {
public:
    explicit HenchmenPatrolWalkLoopMission(HenchmenControl* c);
    bent::DispatchResult update() override;

    int32_t unused = 0;
    bent::WeakPtr<HenchmenControl> control;
    float budget = -1.0f;
    float walked = 0.0f;
    bent::Vec3f lastPoint;
    int32_t emptySteps = 0;
    int32_t resting = 0;
};

// Plays random idles for a number of cycles, then starts the walk (on a
// path of two points or more); puts the critter to sleep far from the
// camera ("sleepDistance", and "sleepDistanceOffScreen" while it is not
// drawn). Settled here: the drawn test takes the frame difference
// unsigned, so a wrapped counter cannot read as drawn; waking does
// nothing once the critter is gone.
class HenchmenPatrolIdleMission : public AIMission {
public:
    enum NextDirection { KEEP = 0, FLIP = 1, RANDOM = 2 };
    static constexpr uint32_t kDrawnFrames = 31;

    HenchmenPatrolIdleMission(HenchmenControl* c, int cycles, NextDirection next);
    ~HenchmenPatrolIdleMission() override;
    bent::DispatchResult update() override;
    bool handleSleep();
    void goSleep();
    void wakeUp();

    int32_t started = 0;
    bent::WeakPtr<HenchmenControl> control;
    int32_t asleep = 0;
    int32_t cyclesLeft;
    NextDirection nextDirection;
    // "sleepDistance" and "sleepDistanceOffScreen", read on the first run.
    float sleepDistance = -1.0f;
    float sleepOffScreen = 0.0f;

private:
    void playIdle();
};

void henchmenPatrolWalkLineMission(AIDispatch* dispatch, HenchmenControl* control);
void henchmenPatrolWalkLoopMission(AIDispatch* dispatch, HenchmenControl* control);
void henchmenPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control);

}  // namespace game
