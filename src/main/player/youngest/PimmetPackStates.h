#pragma once

#include "main/player/CritterState.h"
#include "main/player/youngest/PimmetPackControl.h"

namespace game {

// The carried youngest child's idle: loops "idle" and pushes a fidget
// after 5 to 10 seconds of idling.
class CSPimmetPackIdle : public CritterStateTyped<CSPimmetPackIdle, CS_PACK_IDLE> {
public:
    CSPimmetPackIdle();
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void resume() override { phase = 0; }
    bool verifyTransition(int id) override;

    float fidgetTimer = 0.0f;
    float nextFidgetTime;
};

// Hides in the pack from a stranger: the begin animation, the hidden loop
// until the all-clear, 5 seconds more, the end animation.
//
// Settled here: with none of the hidden fidgets on her species she stays
// in the hidden loop.
class CSPimmetPackHide : public CritterStateTyped<CSPimmetPackHide, CS_PACK_HIDE> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool handleMessage(const CSMessage& message) override;
    bool verifyTransition(int id) override;
    // One of the ids first .. end-1 her species has, at random; -1 none.
    virtual int simplePickAnim(int first, int end);
    void resetFidgetTimer();

    float fidgetClock = 0.0f;
    float nextFidgetTime = 0.0f;
    float endTimer = 0.0f;
};

// Reaches for the item the control saw, turning her spine toward it.
//
// Settled here: without the bone "pimmet_spine1" the spine is not turned
// (the reach still ends when the item goes or the time is up).
class CSPimmetPackReach : public CritterStateTyped<CSPimmetPackReach, CS_PACK_REACH> {
public:
    static constexpr int fittingFidgets[3] = {14, 15, 21};
    static constexpr int fittingFidgetsCount = 3;
    static constexpr float kTurnRate = 5.5f;

    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override;

    float spineHeading = 0.0f;

private:
    void turnSpine();
};

// Conducts during the rhythm minigame.
class CSPimmetPackConduct : public CritterStateTyped<CSPimmetPackConduct, CS_PACK_CONDUCT> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool handleMessage(const CSMessage& message) override;
};

// Opens a small umbrella with the eldest's.
//
// Settled here: the state needs a held boned invention; when "umbrella"
// gives none (no such invention, or a held thing that is not boned) it
// puts away what it took out and replaces itself with the idle state.
class CSUmbrellaOpen : public CritterStateTyped<CSUmbrellaOpen, CS_UMBRELLA_OPEN> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool handleMessage(const CSMessage& message) override;
};

// 5 plus a uniform draw below 5 seconds.
float calcNextFidgetTime();

}  // namespace game
