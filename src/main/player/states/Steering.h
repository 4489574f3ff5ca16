#pragma once

#include "elem/bent/math/Vec3f.h"

namespace game {

class NewPlayerControl;
struct CSMovementFrame;

// The rules with which a state fills its movement request from the main
// stick, the child's orientation and speeds, and the body's root motion.
// A state owns its rule by value and applies it first in updateMovement.
//
// Settled here:
// - Turns are proportional: error x maxTurn, clamped to +-maxTurn, with
//   maxTurn = turn rate x dt (the child eases into a heading instead of
//   snapping at the turn rate).
// - Speed is clamped to [min(walk, run), max(walk, run)] of the species,
//   so species data with walkSpeed above runSpeed still gives one answer.
// - Root motion becomes a velocity through 1/dt, as the control's own
//   movement does, for ticks of any length.
// - A horizontal glide velocity that is not finite is 0.
class WalkSteering {
public:
    virtual void update(NewPlayerControl* control, CSMovementFrame* frame);

    float stickAmount = 0.0f;
    float targetHeading = 0.0f;
    bent::Vec3f forward{0.0f, 0.0f, 0.0f};
    float speed = 0.0f;
    float turnRate = 7.5f;
    float velocityWeight = 1.0f;
};

class FallSteering {
public:
    virtual void update(NewPlayerControl* control, CSMovementFrame* frame);

    WalkSteering walk;
};

class GlideSteering {
public:
    virtual void update(NewPlayerControl* control, CSMovementFrame* frame);

    float turnRate = 7.5f;
    float minFactor = 0.0f;
    float push = 0.75f;
};

class AnimSteering {
public:
    virtual void update(NewPlayerControl* control, CSMovementFrame* frame);
};

class GroundedAnimSteering {
public:
    virtual void update(NewPlayerControl* control, CSMovementFrame* frame);
};

namespace steering {
// The proportional turn: error x maxTurn within +-maxTurn; 0 when either
// is not finite.
float proportionalTurn(float error, float maxTurn);
// [min(walk, run), max(walk, run)]; non-finite speeds take the defaults.
float clampSpeed(float speed, float walkSpeed, float runSpeed);
}  // namespace steering

}  // namespace game
