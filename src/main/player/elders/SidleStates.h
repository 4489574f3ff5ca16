#pragma once

#include <cstdint>

#include "main/player/CSParamBlock.h"
#include "main/player/CritterState.h"
#include "main/player/NewPlayerControl.h"

namespace game {

// The middle child's sidle ids.
enum SidleStateId {
    CS_SIDLE_OUCH = 21,
    CS_SIDLE_IDLE = 22,
    CS_SIDLE_FIDGET = 23,
    CS_SIDLE_MOVE = 24,
    CS_SIDLE_ONESHOT = 25,
};

// The middle child with his back to a wall. No sidle state accepts any
// transition, so falling, jumping, the cheat and first person are refused
// while he sidles.
//
// Settled here, for the whole family:
// - The child's back turns to the horizontal part of the wall's normal; a
//   normal with too little of it (a ramp or floor met by the probe behind,
//   a degenerate face) keeps the orientation he has.
// - The probe behind that finds nothing means no pull and no turn: the
//   frame stays as prepared.
// - Root motion becomes a velocity through the frame's 1/dt, as the
//   control's own movement does.
// - Clips the family waits for that are missing count as finished, so the
//   child never freezes against the wall.
// - The one-shot's root motion moves him without collision, as authored;
//   the clips must keep him clear of walls.

// Damage while sidling: the shared family handler, ouch state 21.
bool sidleHandleMessage(CritterStateControl* control, const CSMessage& message);

// Behind him along -Y, 4 units, and the pull back to a distance from the
// wall (toward it when farther); turns his back square when asked. False
// when nothing is behind him.
bool sidleHoldToWall(CritterStateControl* control, CSMovementFrame* frame, float distance,
                     bool turn);

// Stands against the wall; any stick input moves along it.
class CSSidleIdle : public CritterStateTyped<CSSidleIdle, CS_SIDLE_IDLE> {
public:
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool handleMessage(const CSMessage& message) override;
    bool verifyTransition(int) override { return false; }
};

class CSSidleOuch : public CritterStateTyped<CSSidleOuch, CS_SIDLE_OUCH> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool verifyTransition(int) override { return false; }
};

class CSSidleFidget : public CritterStateTyped<CSSidleFidget, CS_SIDLE_FIDGET> {
public:
    void updateMovement(CSMovementFrame*) override {}
    void updateAnimation(CSAnimationFrame*) override {}
    void updateState() override {}
    bool verifyTransition(int) override { return false; }
};

// Shuffles along the wall; its phase is the mode of this tick.
class CSSidleMove : public CritterStateTyped<CSSidleMove, CS_SIDLE_MOVE> {
public:
    enum Mode {
        MOVE_LEFT = 0,
        MOVE_RIGHT = 1,
        CORNER_LEFT = 2,
        CORNER_RIGHT = 3,
        LEDGE_LEFT = 4,
        LEDGE_RIGHT = 5,
        RELEASED = 6,
    };
    static constexpr float kProbe = 4.0f;
    static constexpr float kSideOffset = 0.5f;
    static constexpr float kWallDistance = 0.125f;
    static constexpr float kSpeedFactor = 3.0f;

    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool handleMessage(const CSMessage& message) override;
    bool verifyTransition(int) override { return false; }

    // The mode of the stick, the floor and the wall at the side it points.
    int findMode() const;
};

// A corner or ledge move: its block's clip, back to idle when done or, if
// interruptible, once the stick moves past the clip's middle.
class CSSidleOneshot : public CritterStateTyped<CSSidleOneshot, CS_SIDLE_ONESHOT> {
public:
    struct Params {
        float crossfade = 0.25f;
        float weight = 1.0f;
        float rate = 1.0f;
        uint32_t flags = 4;
        int32_t reserved = 0;
        int32_t anim = -1;
        int32_t interruptible = 1;
    };
    using ParamBlock = CSParamBlockTyped<Params>;
    static constexpr float kWallDistance = 0.5f;

    void init(const CSParamBlock* params) override;
    void updateMovement(CSMovementFrame* frame) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    bool handleMessage(const CSMessage& message) override;
    bool verifyTransition(int) override { return false; }

    Params block;
};

}  // namespace game
