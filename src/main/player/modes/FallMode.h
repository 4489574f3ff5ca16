#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/player/modes/ControlMode.h"

namespace game {

// The airborne mode of a child: gravity, gentle steering by the stick, a
// landing as soon as ground is within reach, and the squad's end when a
// lethal landing was too deep or too fast.
//
// Settled here:
// - "FALL_DEATH_HEIGHT" and "FALL_DEATH_VELOCITY" that are not finite or
//   negative give their defaults; "touchdownAnimBlend" is taken within
//   0 .. kMaxTouchdownBlend seconds, the default when not finite.
// - While a death restart is already under way a landing starts no second
//   one: it ends the mode without moving the child.
class FallMode : public ControlMode {
public:
    static constexpr float kGravity = 20.0f;
    static constexpr float kDefaultDeathHeight = 100.0f;
    static constexpr float kDefaultDeathVelocity = 100.0f;
    static constexpr float kDefaultTouchdownBlend = 0.25f;
    static constexpr float kMaxTouchdownBlend = 5.0f;

    using ControlMode::ControlMode;

    bent::DispatchResult update() override;
    virtual int handleTransitions();
    virtual void readStickState();
    virtual float accelRate() const { return 3.0f; }
    int handleCollision(const bent::Vec3f& point);
    bool probeKilledByFall();

    float startHeight = 0.0f;
    float fallDeathHeight = kDefaultDeathHeight;
    float fallDeathVelocity = kDefaultDeathVelocity;
    float touchdownBlend = kDefaultTouchdownBlend;
    int32_t lethal = 0;
};

// Pushes a fall mode on the dispatch and reads its script globals.
FallMode* fallMode(PlayerDispatch* dispatch, bool lethal);

}  // namespace game
