#pragma once

#include <cstdint>

namespace game {

class CritterStateControl;
class CSAnimationFrame;
class CSMessage;
class CSParamBlock;
struct CSMovementFrame;

// One state of a critter-state control's stack. While it is the top it is
// asked once per pass for a movement request, animation requests and its
// own logic, and offered every message first. It changes the stack only by
// signalling transitions on its control.
class CritterState {
public:
    CritterState() = default;
    CritterState(const CritterState&) = delete;
    CritterState& operator=(const CritterState&) = delete;

    virtual void updateMovement(CSMovementFrame* frame) = 0;
    virtual void updateAnimation(CSAnimationFrame* frame) = 0;
    virtual void updateState() = 0;
    // True when the state consumed the message.
    virtual bool handleMessage(const CSMessage& message);
    // Right after construction; the block (may be null) lives only for the
    // call, so a state copies what it needs.
    virtual void init(const CSParamBlock* params);
    // A state was pushed over this one.
    virtual void suspend();
    // The state above this one was popped.
    virtual void resume();
    // Just before deletion.
    virtual void terminate();
    // Whether a verified transition to id is accepted.
    virtual bool verifyTransition(int id);
    virtual int getId() const = 0;
    virtual ~CritterState();

    // The state's own step counter: 0 when made, kPhaseDone when done by
    // convention; the framework never touches it again.
    static constexpr int32_t kPhaseDone = 100;
    int32_t phase = 0;
    CritterStateControl* control = nullptr;
};

using CritterStateCreator = CritterState* (*)(CritterStateControl*, const CSParamBlock*);

// Ties a state class to its id; creator is what a control registers.
template <class T, int ID>
class CritterStateTyped : public CritterState {
public:
    static constexpr int kId = ID;

    int getId() const override { return ID; }

    static CritterState* creator(CritterStateControl* owner, const CSParamBlock* params) {
        T* state = new T();
        state->control = owner;
        state->init(params);
        return state;
    }
};

}  // namespace game
