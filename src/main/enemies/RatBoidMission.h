#pragma once

#include <cstdint>

#include "main/enemies/AIPlayerTrackingBoid.h"
#include "main/enemies/LinkedListMember.h"

namespace bent {
class DebugOption;
}

namespace game {

// The free-running rat: a player-tracking boid that runs about its
// territory, closes in on the active child and bites, pauses now and then
// for its idle clip, and takes its critter's own update off the scheduler
// while nobody has seen it for a while. Its kinds give the steering of
// each running frame (calculateRunMovement). Every rat is on the rat list,
// through which the rats avoid each other.
//
// Settled here:
// - The critter's task goes back on its scheduler whenever the rat lets
//   go of it: on suspension by a pushed reaction and on deletion, so a
//   hurt or defeat clip above a suspended rat still plays.
// - The random pause draws from at least 1 (a frame rate below 0.1).
// - Without an active child a bite ends at once: back to running, no
//   message.
class RatBoidMission : public AIPlayerTrackingBoid, public LinkedListMember<RatBoidMission> {
public:
    enum RatState {
        RAT_START = 0,
        RAT_RUN = 1,
        RAT_SLOW = 2,
        RAT_PAUSE = 3,
        RAT_BITE = 4,
        RAT_PANIC = 5
    };
    static constexpr int32_t kBiteCooldown = 180;
    static constexpr uint32_t kUnseenFrames = 120;
    // "Handled in this update": the state machine goes on.
    static constexpr int kGoOn = -1;

    RatBoidMission(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control);
    ~RatBoidMission() override;

    bent::DispatchResult update() override;
    void handleSuspend() override;
    float getTargetSpeed() const override;
    float getMaxSpeed() const override;
    virtual void calculateRunMovement() = 0;
    virtual void handleState();

    int updateRun();
    int updateAttack();
    int updatePause();

    // Read once, from the first rat's species ("biteDistance", 1.5).
    static float biteDistance();
    static bent::DebugOption& disableAI();
    // Forgets the shared bite distance, so the next rat reads it again.
    static void resetSharedSettings();

    int32_t biteCooldown = 0;
    float meanderHeading = 0.0f;
    int32_t suspended = 0;

protected:
    // The meander's random walk: the wandering heading moves by up to
    // 16 pi a second, the boid follows at 4 pi a second; the heading the
    // boid should take this frame.
    float meanderStep();
    float walkSpeed() const;

private:
    void resumeCritter();
};

}  // namespace game
