#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/player/modes/GroundControlMode.h"

namespace game {

// The youngest child on foot under the player: idle, walk and bite, the
// direction she may move in (a path of her network, the tangent of a wall
// beside her, or her facing), a slide while standing on steep ground, and
// the hand-over to the fall and the jet-pack jump.
//
// Settled here:
// - Her heading comes from the stick's direction even outside side-scroller
//   play (the stick reading always sets one).
// - The fall starts after more than five airborne ticks in a row (the
//   count starts again on ground), as the base mode counts.
// - Fidget times are taken in 0 .. kMaxFidgetTime; bounds given the wrong
//   way round are swapped. Slide angles are taken in 0 .. 90 degrees.
// - A slide direction that cannot be found (a vertical contact) starts no
//   slide.
class PimmetGroundControlMode : public GroundControlMode {
public:
    static constexpr int kStateIdle = 1, kStateWalk = 2, kStateBite = 3;
    static constexpr float kMaxFidgetTime = 600.0f;

    explicit PimmetGroundControlMode(PlayerDispatch* owner) : GroundControlMode(owner) {}
    ~PimmetGroundControlMode() override;

    bent::DispatchResult update() override;
    void readStickState() override;
    bent::Vec3f groundControlMoveLocal(bent::Vec3f velocity) override;
    void setWalkAnim(float speed) override;
    bool probeFall() override;
    int handleTransitions() override;
    void updateIdleAnim() override;
    virtual bool probeJump();
    virtual bool probeAttack() { return false; }
    virtual bool probeBite();
    virtual bool probeFirstPerson() { return false; }
    virtual void updateSliding(bent::Vec3f groundNormal);

    void handleStates();
    void handleBite();
    void triggerFreshBite();
    void calculateAllowedDirection(const bent::Vec3f& facing);
    bool probePimmetTurn();
    void calcTimeToFidget();

    float startSlideSine = 0.0f;
    float stopSlideTangent = 0.0f;
    float walkOverrideSine = 0.0f;
    bent::Vec3f allowedDirection;
    bool turnAround = false;
    bent::Vec3f slideVelocity;
    float fidgetTimer = -1.0f;
    int lastFidget = 4;
};

}  // namespace game
