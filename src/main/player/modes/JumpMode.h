#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "main/player/modes/ControlMode.h"

namespace twig {
struct GroundType;
}

namespace game {

// A jump arc with steering and the middle child's double jump.
//
// Settled here:
// - The arc's initial speed is d x 10 + jumpHeight / d for a jump animation
//   of d seconds. Without an animation of positive length it is that
//   formula's least value, the speed that just reaches jumpHeight under the
//   same gravity: sqrt(40 x jumpHeight).
class JumpMode : public ControlMode {
public:
    // The fall of the arc after its first tick, in units a second squared.
    static constexpr float kArcGravity = 40.0f;

    using ControlMode::ControlMode;

    bent::DispatchResult update() override;
    virtual float accelRate() const { return 3.0f; }
    virtual void updateVelocityAndHeadingFromStick(bent::Vec3f& velocity, float& heading);
    virtual void afterTryMove() {}
    virtual int handleTransitions();
    virtual float getVerticalDelta();
    bool probeDoubleJump();

    float appliedJumpSpeed = 0.0f;
    float initialVerticalSpeed = 0.0f;
    int32_t grounded = 0;
    int32_t doubleJumpUsed = 0;
    int32_t tickCount = -1;
};

// Plays the jump animation and pushes a jump mode; the ground type and the
// contact are not used.
JumpMode* jumpMode(PlayerDispatch* dispatch, const twig::GroundType& ground,
                   const bent::Vec3f& contact);

// The game-state value "HaveDoubleJump" and the option "acquire/getDoubleJump".
void initJumpModeModule();

}  // namespace game
