#pragma once

#include "main/critters/CritterAnimIds.h"
#include "main/player/modes/ControlMode.h"

namespace mud {
class Thing;
}

namespace game {

// The middle child with the bopper: the frame marks the targeter every
// tick so that it looks for things to bop; a fresh attack press turns her
// toward the attack target and swings by the target's height against hers
// (anims::ATTACK_3 above her, anims::ATTACK_2 below, anims::ATTACK_1 else, anims::ATTACK_4 while
// she is almost still), then fires the bopper; the action button puts the
// bopper away and ends the frame, as does a held invention that is not the
// bopper.
//
// Settled here: "above" and "below" mean more than her body half height
// from her position, the rule the other attack frames use; with no attack
// target she swings level; "almost still" is a horizontal speed below
// kStillSpeed, which takes precedence over the height.
class BopperMode : public ControlMode {
public:
    static constexpr uint32_t kTargeterMark = 0x100000;
    static constexpr float kStillSpeed = 0.1f;

    using ControlMode::ControlMode;
    bent::DispatchResult update() override;
    // The swing for a target (null: none) at the child's speed.
    static int pickSwing(const Critter* child, const mud::Thing* aim, float speed);
};

BopperMode* bopperMode(PlayerDispatch* dispatch);

}  // namespace game
