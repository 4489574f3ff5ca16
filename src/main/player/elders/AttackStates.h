#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/critters/CritterLink.h"
#include "main/player/CritterState.h"
#include "main/player/NewPlayerControl.h"

namespace mud {
class Thing;
}

namespace game {

enum AttackStateId { CS_BOPPER_RECOIL = 37 };

// The middle child's swing with the bopper: the swing's root motion carries
// him on while he turns to the attack target, a short invulnerability, a
// trail of attack effects, and the default state once the swing is over.
//
// Settled here:
// - A child who no longer holds an invention when the swing starts (it
//   was put away since the press) swings without activating anything.
// - Root motion becomes a velocity through the frame's 1/dt, as the
//   control's own movement does, for ticks of any length.
// - The ledge guard runs only while the frame's velocity says a direction;
//   at rest nothing can carry the child over an edge.
// - A missing swing clip counts as finished: the state leaves at once.
class CSBopperAttack : public CritterStateTyped<CSBopperAttack, CS_ATTACK> {
public:
    static constexpr float kRootShare = 0.75f;
    static constexpr float kCarryDecay = 0.8f;
    static constexpr float kTurnRate = 15.0f;
    static constexpr float kLedgeProbe = 4.0f;
    static constexpr int kMaxTrailEffects = 10;

    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override { return id == CS_OUCH; }
    // One tick of the trail at a swing progress; true when an effect
    // started.
    bool trailStep(float progress, bool moving);

    int32_t invulnerabilityGiven = 0;
    bent::Vec3f carryVelocity{0.0f, 0.0f, 0.0f};
    bent::WeakPtr<mud::Thing> attackTarget;
    int32_t trailTicks = 0;
    int32_t trailEffects = 0;
    int32_t ticks = 0;

private:
    void startTrailEffect();

    mud::GameStateVar bubbleStart, bubbleDuration;
};

// Sidesteps round the attack target while the attack button is held. No
// code asks for it; it is registered for the middle child. Settled: a
// species of no walking speed plays the clips at rate 1, and a stick with
// no sideways part gives no sidestep.
class CSStrafe : public CritterStateTyped<CSStrafe, CS_STRAFE> {
public:
    static constexpr float kTurnRate = 2.0f;

    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override { return id == CS_ATTACK || id == CS_OUCH; }

    CritterLink target;
};

// Registered for the middle child and never asked for.
class CSBopperRecoil : public CritterStateTyped<CSBopperRecoil, CS_BOPPER_RECOIL> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame*) override {}
    void updateState() override {}
    bool verifyTransition(int) override { return false; }
};

}  // namespace game
