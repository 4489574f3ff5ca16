#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/GroundType.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/CSMessage.h"
#include "main/player/CritterState.h"

namespace mud {
struct Message;
}

namespace game {

class Critter;
class CSAnimationFrame;
struct CSMovementFrame;

// The control of a critter whose behaviour is a stack of states. Each pass
// (its task, bucket 7 of the critter's scheduler) it carries out the
// transitions asked for since the last one, then lets the top state fill a
// movement and an animation request and run its logic, and applies the two
// requests to the critter.
//
// Transitions are carried out only at safe points, never while a state's
// method is running:
// - signalTransition outside the message step sends a transition message
//   to the critter, which queues it for the next message step;
// - signalTransition during the message step (from a handler, or from a
//   state's init, suspend, resume or terminate that a transition runs) is
//   carried out once the handler or transition that asked has returned,
//   before the next message;
// - a closed state is deleted only after the message (or the pass) during
//   which it was closed, so a state closed under its own method outlives
//   the call.
// One message step handles the messages queued when it began and at most
// kMessageBudget more; the rest wait for the next pass, so a handler that
// answers every message with another cannot hang the frame.
//
// The stack is never left empty for good: a pass that finds it empty
// pushes the default state, and a target of -1 always means the default
// state. A transition to an id without a creator leaves the stack as it
// was (nothing is suspended or closed). Only a default state without a
// creator stops the control.
class CritterStateControl : public AIBase {
public:
    static constexpr int kBucket = 7;
    static constexpr int kMessageBudget = 64;

    CritterStateControl();
    ~CritterStateControl() override;

    // Replaces any earlier creator of the id.
    void registerState(int id, CritterStateCreator creator);
    bool hasState(int id) const { return findCreator(id) != nullptr; }

    // Binds the control to its critter and schedules the first pass at
    // once (this frame if bucket 7 has not run yet).
    void initCritter(Critter* c, const CritterInit& init) override;
    // The critter goes: every queued message and every state is let go
    // (without asking the critter anything), then the control is deleted.
    void critterDestroyed() override;
    // Queues the critter-state messages (their own type range, kind 35 and
    // above); every other message is ignored.
    void onMessage(const mud::Message& message) override;

    // The way states and other code ask for a transition (above). The
    // caller keeps params. With the critter gone the request is dropped:
    // the control is being taken down.
    void signalTransition(int mode, int to, const CSParamBlock* params);
    // Carries a transition out now.
    void handleTransition(int mode, int to, const CSParamBlock* params);
    void pushState(int id, const CSParamBlock* params);
    // Closes the top state; the one below is not resumed.
    void popState();
    CritterState* topState() const { return stack.empty() ? nullptr : stack.back(); }
    int getState() const { return stack.empty() ? -1 : stack.back()->getId(); }
    int getStackSize() const { return static_cast<int>(stack.size()); }
    CritterState* stateAt(int i) const { return stack[static_cast<size_t>(i)]; }
    // The top state's answer; false on an empty stack.
    bool verifyTransition(int id) const;

    // Kinds 12 and below are ignored; a clone of the rest is queued.
    void queueMessage(const CSMessage& message);
    void processMessageQueue();
    int getQueuedMessageCount() const { return static_cast<int>(queue.size()); }
    // Frees the queue, then closes every state.
    void reset();

    void updateTask() override;

    // Applies a movement request over the scheduler's time step: the
    // rotation onto the orientation (or as it, MOVE_WORLD_FRAME), root
    // motion when asked, then the move probe (or a plain move with
    // MOVE_NO_COLLISION), and moves the critter upright. A step of 0 or
    // less moves nothing and leaves the velocity 0.
    virtual void processMovementFrame(CSMovementFrame* frame);

    // The sound forms of a movement request's numbers. A rotation is cut to
    // unit length with w not negative; one too short to say a direction, or
    // not finite, is the identity.
    static bent::Quat4f normalizeRotation(const bent::Quat4f& q);
    // Turned by the shortest arc that takes its up axis onto world up; an
    // orientation upside down is first turned half round its own forward
    // axis (the shortest arc has no axis there; this one keeps the way the
    // critter faces).
    static bent::Quat4f uprightOrientation(const bent::Quat4f& q);
    // A component that is not finite is 0.
    static bent::Vec3f finiteVelocity(const bent::Vec3f& v);
    // Not finite: the default gravity.
    static float finiteGravity(float g);
    virtual void processAnimationFrame(CSAnimationFrame* frame);
    virtual void init();
    // After the top state declined a message. The base carries out
    // transition messages (a verified one only when the top accepts it).
    virtual void handleMessage(const CSMessage& message);
    virtual void shutdown();
    // The derived control's work, last in each pass.
    virtual void update();
    // Plays an animation on the critter; derived controls may add to it.
    virtual void setAnim(int id, unsigned int flags);
    // The ground probe and the move probe of one movement: the probe's
    // results are in probe; the orientation turns with a turning floor.
    void tryMoveP(TryMoveInfo& probe, const bent::Vec3f& velocity, const bent::Vec3f& position,
                  float gravity, bent::Quat4f* orientation, bool keepOnGround);

    mud::Thing* getReferenceFrame() const override;
    void setReferenceFrame(mud::Thing* frame);
    // Keeps the heading part only.
    void setReferenceOrientation(const bent::Quat4f& q);
    // Turns the orientation with a turning floor by the floor's change of
    // heading since the last move.
    virtual bent::Quat4f updateOrientForPlatform(const bent::Quat4f& q, const mud::Thing* floor);
    // At the start of every transition.
    virtual void onNotifyTransition(int mode, int to, const CSParamBlock* params) const;

    // What the behaviour base keeps of the last move; held here until the
    // behaviour base carries it. The floor is held weakly (it can die).
    bent::WeakPtr<mud::Thing> referenceFrame;
    // The contact point, floor-local (world without a floor).
    bent::Vec3f localPosition{0.0f, 0.0f, 0.0f};
    bent::Quat4f referenceOrientation;
    twig::GroundType groundType;
    // (0, 0, -1) after a move that found no floor.
    bent::Vec3f groundNormal{0.0f, 0.0f, 1.0f};
    TryMoveInfo moveProbe;

    // The state pushed whenever the stack is found empty.
    int32_t defaultState = -1;
    // The top state's id when the latest transition began, or the id of the
    // state a transition last closed (a resumed state reads who left).
    int32_t previousState = -1;

private:
    CritterStateCreator findCreator(int id) const;
    int resolve(int id) const { return id == -1 ? defaultState : id; }
    // terminate, previous id, off the stack; deleted at the next safe point.
    void closeTop();
    void carryOutRequests(int& budget);
    void freeClosedStates();

    std::map<int32_t, CritterStateCreator> registry;
    std::deque<CSMessage*> queue;
    std::vector<CritterState*> stack;
    // Asked for during the message step, carried out after the current
    // handler or transition.
    std::deque<CSTransitionMessage*> requests;
    std::vector<CritterState*> closed;
    int32_t processing = 0;
    int32_t inPass = 0;
};

}  // namespace game
