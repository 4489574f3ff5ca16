#pragma once

#include "main/player/modes/GroundControlBase.h"

namespace game {

class Inhaler;

// The eldest aiming with the inhaler on the ground rules: the attack button
// turns her to the attack target and fires, the action button draws the
// action target in or, without one, puts the inhaler away. It marks the
// targeter every tick so that it looks for things to inhale. Where the
// first-person view is allowed, a camera-reset button opens the inhaler's
// aiming camera above it.
//
// Settled here:
// - The held invention counts as the inhaler by its name "inhaler", which
//   only the inhaler's factory gives.
// - On stilts (a lift above 0, from the stilt mode's offer) she moves with
//   the probe at the stilts' feet, as the stilt modes do.
class InhalerMode : public GroundControlBase {
public:
    static constexpr uint32_t kTargeterMark = 0x200000;
    static constexpr float kFireBlend = 0.5f;

    using GroundControlBase::GroundControlBase;
    bent::DispatchResult update() override;
    bent::Vec3f groundControlMoveLocal(bent::Vec3f velocity) override;

    // The held inhaler, or null.
    Inhaler* heldInhaler() const;

    float lift = 0.0f;
};

InhalerMode* inhalerMode(PlayerDispatch* dispatch, float lift = 0.0f);

}  // namespace game
