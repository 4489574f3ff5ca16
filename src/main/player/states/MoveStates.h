#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "main/player/CSParamBlock.h"
#include "main/player/CritterState.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/states/Steering.h"

namespace game {

// Walking and running; back to the default state once the speed is 0.
class CSWalk : public CritterStateTyped<CSWalk, CS_WALK> {
public:
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override;

    // Whether the progress went past mark between prev and cur, a wrap past
    // 1 included.
    static bool passed(float prev, float cur, float mark);
    void playWalkSound(int foot);

    // Below this horizontal speed (units per second) a walk that the stick
    // drives counts as blocked: no walk cycle, no footsteps.
    static constexpr float kBlockedSpeed = 0.05f;

    WalkSteering steering;
    float prevProgress = 0.0f;
    float curProgress = 0.0f;
    // The move of the last tick got nowhere though the stick drove it.
    bool blocked = false;
    // The steps taken, left and right (for the record).
    int32_t steps[2] = {0, 0};
};

// Slides to a stop over the state below, then resumes it.
class CSSkid : public CritterStateTyped<CSSkid, CS_SKID> {
public:
    struct Params {
        float startSpeed = 0.0f;
    };
    using ParamBlock = CSParamBlockTyped<Params>;

    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override { return id == CS_OUCH; }

    Params block;
};

// Wind-up, take-off, one launch, rise and fall; lands in CS_JUMP_LAND.
class CSJump : public CritterStateTyped<CSJump, CS_JUMP> {
public:
    static constexpr float kLaunchHeight = 4.5f;

    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override;

    FallSteering steering;
};

// Settled: a missing, zero-length or looping landing clip counts as done.
class CSJumpLand : public CritterStateTyped<CSJumpLand, CS_JUMP_LAND> {
public:
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override;

    WalkSteering steering;
    int32_t landAnim = -1;
};

class CSFall : public CritterStateTyped<CSFall, CS_FALL> {
public:
    struct Params {
        int32_t fromCheat = 0;
    };
    using ParamBlock = CSParamBlockTyped<Params>;

    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override { return id == CS_OUCH; }

    FallSteering steering;
    Params block;
};

struct OuchParams {
    int32_t anim = -1;
    bent::Vec3f direction{0.0f, 0.0f, 0.0f};
};
using OuchParamBlock = CSParamBlockTyped<OuchParams>;

// Settled: a missing, zero-length or looping ouch clip counts as done, so
// the child never stays hurt for good.
class CSOuch : public CritterStateTyped<CSOuch, CS_OUCH> {
public:
    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override { return id == CS_FALL; }

    int32_t landed = 0;
    int32_t anim = -1;
};

// The developer's fly cheat. Settled: the vertical speed stays within
// +-kMaxSpeed.
class CSCheat : public CritterStateTyped<CSCheat, CS_CHEAT> {
public:
    static constexpr int32_t kMaxSpeed = 30;

    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame*) override {}
    void updateState() override;
    bool verifyTransition(int id) override { return id == CS_FALL; }

    int32_t verticalSpeed = 0;
    int32_t ticks = -1;
};

}  // namespace game
