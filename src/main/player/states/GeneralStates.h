#pragma once

#include <cstdint>

#include "main/player/CSParamBlock.h"
#include "main/player/CritterState.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/states/Steering.h"

namespace mud {
class Camera;
}

namespace game {

// The default state: plays "idle_reset" once, then walks on stick input or
// idles once the animation is done. Settled: it also accepts 33 (push),
// so a child who has just stopped can push at once.
class CSIdleReset : public CritterStateTyped<CSIdleReset, CS_IDLE_RESET> {
public:
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override;
};

class CSIdle : public CritterStateTyped<CSIdle, CS_IDLE> {
public:
    struct Params {
        int32_t weapon = 0;
    };
    using ParamBlock = CSParamBlockTyped<Params>;

    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void resume() override;
    bool verifyTransition(int id) override;

    float idleTimer = 5.0f;
    float fidgetTimer = 0.0f;
    float nextFidgetTime = 5.0f;
    int32_t weapon = 0;
};

// Settled: a missing, zero-length or looping fidget pops at once.
class CSFidget : public CritterStateTyped<CSFidget, CS_FIDGET> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int id) override;
};

class CSFreezePlayer : public CritterStateTyped<CSFreezePlayer, CS_FREEZEPLAYER> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame*) override {}
    void updateState() override {}
    bool verifyTransition(int id) override { return id == CS_OUCH; }
};

// Plays one animation, then hands over to nextState; -1 (no follow-up)
// means the control's default state.
class CSPlayAnim : public CritterStateTyped<CSPlayAnim, CS_PLAY_ANIM> {
public:
    struct Params {
        float crossfade = 0.25f;
        float weight = 1.0f;
        float rate = 1.0f;
        uint32_t flags = 4;
        int32_t reserved = 0;
        int32_t anim = -1;
        int32_t nextState = -1;
    };
    using ParamBlock = CSParamBlockTyped<Params>;

    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;

    AnimSteering steering;
    Params block;
};

// Restarts the level as on the squad's death; asks for it once.
class CSDefeat : public CritterStateTyped<CSDefeat, CS_DEFEAT> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame*) override {}
    void updateState() override;
};

// The child's own view with its first-person camera.
//
// Settled here: however the state is left, the child (and the youngest in
// the eldest's pack) is drawn again, and a camera this state made is
// deactivated and deleted whatever the shared first-person flag says by
// then (the camera's own deactivate clears the flag too).
class CSFirstPerson : public CritterStateTyped<CSFirstPerson, CS_FIRSTPERSON> {
public:
    ~CSFirstPerson() override;
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame*) override {}
    void updateState() override;
    void terminate() override;

    mud::Camera* camera = nullptr;
    int32_t ownsCamera = 0;

private:
    void show(bool on);
    void dropCamera();
};

// Plays the put-away clip for the take-out too (the two share a clip).
class CSActivateInvention : public CritterStateTyped<CSActivateInvention, CS_ACTIVATE_INVENTION> {
public:
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;

    AnimSteering steering;
};

class CSDeactivateInvention
    : public CritterStateTyped<CSDeactivateInvention, CS_DEACTIVATE_INVENTION> {
public:
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;

    AnimSteering steering;
};

}  // namespace game
