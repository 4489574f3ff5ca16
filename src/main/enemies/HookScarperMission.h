#pragma once

#include "main/critters/CritterAnimIds.h"
#include "main/enemies/AIPlayerTrackingBoid.h"

namespace game {

class AIDispatch;

// The hook-handed henchman in a panic: a player-tracking boid that runs
// away from the active child ("run_scared" at "runScaredSpeed", the
// species' runSpeed by default) for "panicTime" (3 s) after the child was
// last within its tracking distance, steering off walls, then slows to a
// stop and stands on "idle_1" until the child comes close again. It never
// ends by itself.
//
// Settled here: the run clip plays at rate 1 when "runScaredAnimSpeed"
// times the critter's scale is not above 0.
class HookScarperMission : public AIPlayerTrackingBoid {
public:
    enum ScarperState { START = 0, PANIC = 1, CALMING = 2, STANDING = 3 };
    static constexpr unsigned kNavMask = 17;
    static constexpr int kStandAnim = anims::IDLE_1;
    static constexpr const char* kRunAnim = "run_scared";

    explicit HookScarperMission(AIDispatch* dispatch);

    bent::DispatchResult update() override;
    float getTargetSpeed() const override;
    float getMaxSpeed() const override;
    void handleState();
    bent::DispatchResult runStep();
    bent::DispatchResult standStep();

    float panicTime = 3.0f;
    float runAnimSpeed = 5.0f;
    float runSpeed = 5.0f;
    float lastScare = -4.0f;
    float clock = 0.0f;
};

// "hook_thrower_scarper": every other behaviour thread of the critter
// goes and the panic run starts.
void setupHookThrowerScarper(AIDispatch* dispatch, const char* args);

}  // namespace game
