#pragma once

#include "main/player/modes/GroundControlBase.h"

namespace game {

// Standing and walking on a player's dispatch: idle, walk, run and slide
// animations, turning on the spot, and each tick the question whether to
// leave for another mode (fall, ladder, launch, first person). The youngest child's
// ground mode is built on it and runs its own update.
//
// Settled here:
// - The airborne count starts again whenever ground is found, so only
//   more than five airborne ticks in a row start a fall (seams and stair
//   steps spread over a level do not add up).
// - The action button's press is read once, before the shared action
//   handling consumes it, so a ladder press acts once.
class GroundControlMode : public GroundControlBase {
public:
    static constexpr int kFallTicks = 5;
    static constexpr unsigned kFeatureClimbable = 0x20000;

    using GroundControlBase::GroundControlBase;

    bent::DispatchResult update() override;
    void handleSuspend() override;
    void handleResume() override { suspended = 0; }
    void setWalkAnim(float speed) override;
    virtual bool probeFall();
    // The first-person view asked for: the look-around over suspended
    // threads (offerFirstPerson).
    virtual bool probeFirstPerson();
    virtual int handleTransitions();
    virtual void updateIdleAnim();

    bool probeAction();
    bool probeLaunch();
    void handleIdle();
    void updateStickActiveFrames();
    // The idle by animation groups: any idle, the main idle in state 1, an
    // idle reset in state 2, their holding kind with a weapon in hand; the
    // current animation while it fits, plain idle when the species has none.
    int baseIdleAnim() const;

    int32_t airborneTicks = 0;
    int32_t skidTicks = 0;
    int32_t stickActiveTicks = 0;
    int32_t suspended = 0;
};

}  // namespace game
