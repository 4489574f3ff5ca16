#pragma once

#include "main/player/modes/GroundControlBase.h"

namespace game {

// The eldest child on stilts as dispatch frames. The extension lifts her by
// her body half height as its animation plays; the stilt mode walks her at
// the species' "stiltSpeedMult" times the ground speeds with the stilt walk
// and idle animations, and a fresh jump press retracts the stilts; once the
// retraction animation has played out, the stilts come off and she falls.
//
// Settled here:
// - The lift follows the animation's progress; a missing animation counts
//   as played out, so she stands at the full lift at once (and a missing
//   down animation takes her straight off the stilts).
// - The retraction ends with its animation rather than waiting for the
//   stilts' effect to report them fully in, which a stilt without an effect
//   never does.
// - "stiltSpeedMult" is read from the species' table through the checked
//   reader (0 .. 10, default 1).
class FallStiltsBase : public GroundControlBase {
public:
    using GroundControlBase::GroundControlBase;
    // Moves with the probe at the feet, the lift added back on top.
    bent::Vec3f groundControlMoveLocal(bent::Vec3f velocity) override;

    float lift = 0.0f;
};

// Lifts her onto the stilts, then hands over to the stilt mode.
class ExtendStiltsMode : public FallStiltsBase {
public:
    using FallStiltsBase::FallStiltsBase;
    bent::DispatchResult update() override;
};

// Walking on stilts. Each tick it offers, in this order, the inhaler (a
// fresh attack press with the inhaler held hands over to the inhaler's
// frame, on the stilts), the first-person view (offerFirstPerson) and the
// retraction (a fresh jump press). While the stilts stand in water (the
// segment from her feet down past the stilts' tips meets the water's
// collision class) it plays "fx_instances/fx_ripple" at her node "root":
// at once, then every kRippleTicks while she stays in.
//
// Settled here: the ripple's pace is the stilts' own pace when standing
// still (about one a second); the figures carry no stilt joints to time
// each stilt's steps by.
class StiltMode : public FallStiltsBase {
public:
    static constexpr unsigned kWaterMask = 0x100;
    static constexpr int kRippleTicks = 31;

    StiltMode(PlayerDispatch* owner, float lifted);
    bent::DispatchResult update() override;
    void readStickState() override;
    void setWalkAnim(float speed) override;
    bool standsInWater() const;
    void handleRipples();

    float speedMult = 1.0f;
    int rippleWait = 0;
    // Ripples started so far.
    int ripples = 0;
};

// Lowers her as the retraction animation plays, then takes the stilts off
// and starts a lethal fall.
class WaitForStiltAnimDone : public FallStiltsBase {
public:
    WaitForStiltAnimDone(PlayerDispatch* owner, float lifted);
    bent::DispatchResult update() override;

    float startLift;
};

ExtendStiltsMode* extendStilts(PlayerDispatch* dispatch);
StiltMode* stiltMode(PlayerDispatch* dispatch, float lift);
WaitForStiltAnimDone* waitForStiltAnimDone(PlayerDispatch* dispatch, float lift);

}  // namespace game
