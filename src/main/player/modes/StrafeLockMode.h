#pragma once

#include "main/critters/CritterLink.h"
#include "main/player/modes/GroundControlBase.h"

namespace game {

// Strafing round a locked target while the attack button is held: the
// stick moves the child at the ground speeds while she keeps facing the
// target, with the strafe animations; releasing the button ends the mode,
// and losing the ground drops her into the lethal fall.
//
// Settled here:
// - The target is held weakly; with none (or once it died) she keeps her
//   heading.
// - The target "stands lower" when its position is more than the child's
//   body half height below hers; then, or while it plays an animation of
//   group 0x4000, the "_down" idle and side steps are used.
class StrafeLockMode : public GroundControlBase {
public:
    StrafeLockMode(PlayerDispatch* owner, Critter* lockOn);
    bent::DispatchResult update() override;
    void setWalkAnim(float speed) override;

    // The strafe animation for a move at the angle (radians, wrapped; 0
    // ahead, positive to the left) relative to her facing.
    int strafeAnim(float speed, float relative, bool down) const;
    bool targetStandsLower() const;

    CritterLink target;
};

StrafeLockMode* strafeLockMode(PlayerDispatch* dispatch, Critter* lockOn);

// One swing with the held invention: 102 when the attack target stands
// lower than the child or plays an animation of group 0x4000, else 101,
// played as a root-motion animation; the invention fires and the frame
// ends.
class BopperAttackMode : public ControlMode {
public:
    using ControlMode::ControlMode;
    bent::DispatchResult update() override;
    static int pickSwing(const Critter* child, const Critter* aim);
};

BopperAttackMode* bopperAttackMode(PlayerDispatch* dispatch);
BopperAttackMode* inhalerAttackMode(PlayerDispatch* dispatch);

}  // namespace game
