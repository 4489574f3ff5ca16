#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/CritterLink.h"
#include "main/player/CSParamBlock.h"
#include "main/player/CritterState.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/states/Steering.h"

namespace game {

// The eldest child on stilts: raising (14), idle (12), walk (13), lowering
// (15) and a hit (16). The stilts are these states, the stilt joints of her
// body and the snap task (StiltSnapTask); no stilt invention is made.
//
// Settled here, for the whole family:
// - Damage: the shared family handler, ouch state 16 (ElderSupport.h).
// - Root motion becomes a velocity through the frame's 1/dt, as the
//   control's own movement does.
// - The walk puts back the drive rise rate it found at init, so walking on
//   stilts does not change how the drive rises for the rest of the
//   control's life.
// - Raising skids first when the child was moving: the smoothed stick
//   amount becomes the skid speed, which loses 15% per tick (a 30 Hz tick,
//   as the clips are authored) until below 0.1.
// - "showActiveInvention" goes to 0 as the stilts go on and back to 1 once
//   the lowering clip has played.
// - Clips the family waits for that are missing count as finished.

bool stiltsHandleMessage(CritterStateControl* control, const CSMessage& message);

class CritterState;

// Ripples where a stilt stands in water, while the idle or walk state that
// owns it exists (bucket 8 of the child's scheduler).
//
// Settled: a stilt whose joints the body lacks is skipped; with a walking
// speed of 0 or less any distance moved counts as a full walkSpeed; the
// ripple is turned by the game's random stream, not the C library's.
class StiltsContactWaterTask : public bent::Task {
public:
    static constexpr int kBucket = 8;
    static constexpr unsigned kWater = 0x100;

    StiltsContactWaterTask() = default;
    ~StiltsContactWaterTask() override;

    void start(Critter* c);
    void updateTask() override;
    // One tick of a stilt (0 left, 1 right) whose segment hit water at p;
    // true when a ripple is due (its point is then the raised hit point).
    bool touch(int stilt, const bent::Vec3f& p, float walkSpeed);

    CritterLink child;
    int32_t ticks[2] = {0, 0};
    bent::Vec3f lastRipple[2];
    int32_t ripples = 0;
};

class CSStiltsActivate : public CritterStateTyped<CSStiltsActivate, CS_STILTS_ACTIVATE> {
public:
    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void resume() override { phase = 0; }
    bool verifyTransition(int) override { return false; }

    float slideSpeed = 0.0f;
};

class CSStiltsIdle : public CritterStateTyped<CSStiltsIdle, CS_STILTS_IDLE> {
public:
    struct Params {
        int32_t leave = 0;
    };
    using ParamBlock = CSParamBlockTyped<Params>;
    static constexpr float kDeadZone = 0.5f;
    static constexpr float kBackward = 1.0995574f;

    void init(const CSParamBlock* params) override;
    void terminate() override;
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void resume() override { phase = 0; }
    bool handleMessage(const CSMessage& message) override;
    bool verifyTransition(int id) override;

    int32_t leave = 0;
    StiltsContactWaterTask water;
};

class CSStiltsWalk : public CritterStateTyped<CSStiltsWalk, CS_STILTS_WALK> {
public:
    struct Params {
        int32_t backward = 0;
    };
    using ParamBlock = CSParamBlockTyped<Params>;
    static constexpr float kTurnRate = 5.5f;
    static constexpr int kOffGroundTicks = 15;

    void init(const CSParamBlock* params) override;
    void terminate() override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool handleMessage(const CSMessage& message) override;
    // Accepts 16; 15 is refused but ends the walk at the end of its step.
    bool verifyTransition(int id) override;

    float drive = 0.0f;
    float wantedHeading = 0.0f;
    bent::Vec3f forward{0.0f, 1.0f, 0.0f};
    int32_t backward = 0;
    int32_t lower = 0;
    float prevProgress = 0.0f;
    float curProgress = 0.0f;
    int32_t offGround = 0;
    float savedRiseRate = 2.0f;
    StiltsContactWaterTask water;

private:
    void playStep(const char* suffix);
};

class CSStiltsDeactivate : public CritterStateTyped<CSStiltsDeactivate, CS_STILTS_DEACTIVATE> {
public:
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void terminate() override;
    void resume() override { phase = 0; }
    bool verifyTransition(int) override { return false; }

    AnimSteering steering;
};

class CSStiltsOuch : public CritterStateTyped<CSStiltsOuch, CS_STILTS_OUCH> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void resume() override { phase = 0; }
    bool verifyTransition(int) override { return false; }
};

}  // namespace game
