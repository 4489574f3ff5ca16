/*
 * Runs a critter from a stack of states and turns the top state's requests into movement and
 * animation. Messages and signalled transitions collect in queues, which updateTask drains before
 * it asks the top state for anything. Transitions go through handleTransition, and closed states
 * move to a separate list so that a method still running on one keeps its object. The movement
 * half probes for the floor, moves the critter, and remembers floor, contact point and heading for
 * the next pass. The queues own their messages and the stack and closed list own their states.
 */
#include "main/player/CritterStateControl.h"

#include <cmath>

#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/CSMessageRouter.h"
#include "main/player/CSMovementFrame.h"

namespace game {

CritterStateControl::CritterStateControl() = default;

CritterStateControl::~CritterStateControl() {
    // Taken down without critterDestroyed: the states and messages are
    // still ours. The critter is not asked for anything.
    if (!stack.empty() || !queue.empty() || !requests.empty()) {
        // The critter is dropped first, so a transition signalled from a state's terminate finds
        // no critter and goes nowhere.
        critter.reset();
        reset();
    }
    freeClosedStates();
}

void CritterStateControl::registerState(int id, CritterStateCreator creator) {
    registry[id] = creator;
}

CritterStateCreator CritterStateControl::findCreator(int id) const {
    auto it = registry.find(id);
    return it != registry.end() ? it->second : nullptr;
}

void CritterStateControl::initCritter(Critter* c, const CritterInit& creation) {
    AIBase::initCritter(c, creation);
    bent::Scheduler* s = c != nullptr ? c->getScheduler() : nullptr;
    if (s == nullptr && mud::g_sim != nullptr) s = mud::g_sim->gameScheduler;
    // Taken off the old scheduler before the new one is set. Without a scheduler no pass is
    // scheduled; init comes last, so a derived control finds the critter and scheduler already
    // bound.
    unschedule();
    setScheduler(s);
    setBucket(kBucket);
    if (s != nullptr) scheduleSoon();
    init();
}

void CritterStateControl::critterDestroyed() {
    // Cleared before reset for the states' terminate calls, which must not reach the dying
    // critter; the base call comes last because it ends the control's life.
    critter.reset();
    reset();
    CritterControl::critterDestroyed();
}

void CritterStateControl::onMessage(const mud::Message& message) {
    const CSMessage* m = CSMessage::from(message);
    if (m != nullptr && m->getType() >= CSTransitionMessage::kType) queueMessage(*m);
}

// The queue holds its own clone, released after handling or in reset, so the caller's message may
// live on its stack.
void CritterStateControl::queueMessage(const CSMessage& message) {
    if (message.getType() <= 12) return;
    if (CSMessage* copy = message.clone()) queue.push_back(copy);
}

void CritterStateControl::signalTransition(int mode, int to, const CSParamBlock* params) {
    const uint32_t now = getScheduler() != nullptr ? getScheduler()->currentFrame : 0;
    // Inside the message step the request goes to a separate list, which is emptied before the
    // next queued message; otherwise it travels as a message through the critter.
    if (processing != 0) {
        requests.push_back(new CSTransitionMessage(critter.get(), to, mode, 0, params, now));
        return;
    }
    Critter* c = critter.get();
    if (c == nullptr) return;
    CSTransitionMessage message(c, to, mode, 0, params, now);
    CSMessageRouter::sendMessage(c, &message, 0.0f);
}

void CritterStateControl::handleTransition(int mode, int to, const CSParamBlock* params) {
    onNotifyTransition(mode, to, params);
    // Closing a state writes previousState again. With states 1 and 2 on the stack (2 on top), a
    // reset to 5 sets it to 2, then 2, then 1, so the init of 5 reads 1.
    previousState = getState();
    switch (mode) {
        case TRANSITION_PUSH: {
            const int id = resolve(to);
            // Checked before suspend, since pushState's own check would come too late: the old top
            // would already be suspended with nothing above it.
            if (findCreator(id) == nullptr) break;
            if (CritterState* top = topState()) top->suspend();
            pushState(id, params);
            break;
        }
        case TRANSITION_CHANGE: {
            const int id = resolve(to);
            if (findCreator(id) == nullptr) break;
            if (!stack.empty()) closeTop();
            pushState(id, params);
            break;
        }
        case TRANSITION_POP:
            // Popping the last state leaves the stack empty with nothing to resume; updateTask
            // pushes the default state later.
            if (!stack.empty()) closeTop();
            if (CritterState* top = topState()) top->resume();
            break;
        case TRANSITION_RESET: {
            const int id = resolve(to);
            if (findCreator(id) == nullptr) break;
            while (!stack.empty()) closeTop();
            pushState(id, params);
            break;
        }
        default:
            break;
    }
}

void CritterStateControl::pushState(int id, const CSParamBlock* params) {
    CritterStateCreator creator = findCreator(id);
    if (creator == nullptr) return;
    // The creator runs the state's init before the state is on the stack, so during init
    // topState() is still the state below, or null.
    if (CritterState* state = creator(this, params)) stack.push_back(state);
}

// The stack must not be empty. terminate runs while the state is still on the stack, and its id is
// read before it moves to the closed list.
void CritterStateControl::closeTop() {
    CritterState* top = stack.back();
    top->terminate();
    previousState = top->getId();
    // terminate may have changed the stack through handleTransition.
    for (size_t i = stack.size(); i-- > 0;) {
        // Found by address rather than popped from the back: if terminate pushed B over this
        // state, the stack is A, top, B, and erasing the middle entry leaves B on top.
        if (stack[i] == top) {
            stack.erase(stack.begin() + static_cast<long>(i));
            break;
        }
    }
    closed.push_back(top);
}

void CritterStateControl::popState() {
    if (!stack.empty()) closeTop();
    // During a message step or a pass, a method of the closed state may still be on the call
    // stack, so deletion is left to them.
    if (processing == 0 && inPass == 0) freeClosedStates();
}

bool CritterStateControl::verifyTransition(int id) const {
    CritterState* top = topState();
    return top != nullptr && top->verifyTransition(id);
}

void CritterStateControl::freeClosedStates() {
    while (!closed.empty()) {
        // Taken off the list before the delete, so a destructor that leads back here does not meet
        // the same state again.
        CritterState* s = closed.back();
        closed.pop_back();
        delete s;
    }
}

// Carries requests out in the order they were made. A transition run here can add more through
// init, suspend, resume or terminate; the same loop takes those too, at one unit of budget apiece.
void CritterStateControl::carryOutRequests(int& budget) {
    while (!requests.empty()) {
        if (budget <= 0) {
            // Over budget: the rest wait in the queue for the next pass.
            while (!requests.empty()) {
                // They join behind the messages already waiting and keep their own order. Next
                // time they are ordinary messages, so the top state is offered them first.
                queue.push_back(requests.front());
                requests.pop_front();
            }
            return;
        }
        CSTransitionMessage* r = requests.front();
        requests.pop_front();
        --budget;
        handleTransition(r->mode, r->to, r->params);
        // Released only after the transition, because the params passed to it belong to the
        // message.
        CSMessage::release(r);
    }
}

void CritterStateControl::processMessageQueue() {
    // A nested call from a handler returns at once; the outer loop goes on with the queue.
    if (processing != 0) return;
    processing = 1;
    // With 3 messages queued the budget is 67, shared by messages and the transitions they cause.
    int budget = static_cast<int>(queue.size()) + kMessageBudget;
    while (!queue.empty() && budget > 0) {
        CSMessage* m = queue.front();
        queue.pop_front();
        --budget;
        // Read anew for every message, since the previous one may have changed the stack.
        CritterState* top = topState();
        if (top == nullptr || !top->handleMessage(*m)) handleMessage(*m);
        CSMessage::release(m);
        carryOutRequests(budget);
        freeClosedStates();
    }
    // Picks up requests made after the loop's last drain, for instance by the destructor of a
    // closed state.
    carryOutRequests(budget);
    processing = 0;
}

void CritterStateControl::handleMessage(const CSMessage& message) {
    if (message.getType() != CSTransitionMessage::kType) return;
    const auto& t = static_cast<const CSTransitionMessage&>(message);
    // An empty stack has no state to ask, so the transition goes through. The id is passed
    // unresolved: a target of -1 reaches verifyTransition as -1.
    if (t.verify != 0 && !stack.empty() && !verifyTransition(t.to)) return;
    handleTransition(t.mode, t.to, t.params);
}

// Messages go first, then the states from the top down, with no resume in between. Called during a
// pass, it leaves the closed states to be deleted at the pass's end.
void CritterStateControl::reset() {
    while (!queue.empty()) {
        CSMessage* m = queue.front();
        queue.pop_front();
        CSMessage::release(m);
    }
    while (!requests.empty()) {
        CSMessage::release(requests.front());
        requests.pop_front();
    }
    while (!stack.empty()) closeTop();
    if (processing == 0 && inPass == 0) freeClosedStates();
}

void CritterStateControl::updateTask() {
    if (!critter) {
        scheduleNextFrame();
        return;
    }
    // From here until it is cleared, popState and reset put off deleting closed states, which
    // keeps the top pointer used below valid.
    inPass = 1;
    // Stealth zones set it again while the critter is inside one.
    critter->stealth = 0;
    // Comes before the message step, so that messages queued before the first pass find a state to
    // handle them.
    if (stack.empty()) handleTransition(TRANSITION_PUSH, defaultState, nullptr);
    processMessageQueue();
    if (stack.empty()) {
        inPass = 0;
        freeClosedStates();
        // Refilled by the next pass, unless nothing can refill it.
        if (findCreator(defaultState) != nullptr && !isScheduled()) scheduleNextFrame();
        return;
    }
    CritterState* top = stack.back();
    CSMovementFrame movement;
    top->updateMovement(&movement);
    // Applied before the animation is asked for, so updateAnimation and updateState see the
    // critter's new position, velocity and ground.
    processMovementFrame(&movement);
    CSAnimationFrame animation;
    top->updateAnimation(&animation);
    processAnimationFrame(&animation);
    top->updateState();
    update();
    inPass = 0;
    freeClosedStates();
    // Something in the pass may already have scheduled the control; the check avoids doing it
    // twice.
    if (!isScheduled()) scheduleNextFrame();
}

bent::Quat4f CritterStateControl::normalizeRotation(const bent::Quat4f& q) {
    // Scaled by the largest component first, so that no square overflows.
    const float m = std::fmax(std::fmax(std::fabs(q.x), std::fabs(q.y)),
                              std::fmax(std::fabs(q.z), std::fabs(q.w)));
    // fmax passes over a NaN when its other argument is a number, so m alone can look fine; the
    // sum of the components exposes the NaN.
    if (!std::isfinite(m) || !(m > 1e-6f) || std::isnan(q.x + q.y + q.z + q.w))
        return bent::Quat4f();
    const bent::Quat4f s(q.x / m, q.y / m, q.z / m, q.w / m);
    // q and -q are the same rotation, so the sign can be chosen to make w not negative. For (0, 0,
    // 3, -4): m is 4, s is (0, 0, 0.75, -1) with length 1.25, k is -0.8, and the result is (0, 0,
    // -0.6, 0.8).
    const float k = (s.w < 0.0f ? -1.0f : 1.0f) / std::sqrt(bent::dot(s, s));
    return bent::Quat4f(s.x * k, s.y * k, s.z * k, s.w * k);
}

bent::Quat4f CritterStateControl::uprightOrientation(const bent::Quat4f& q) {
    bent::Quat4f o = normalizeRotation(q);
    if (o.transformZAxis().z < -0.9999f) {
        const bent::Vec3f y = o.transformYAxis();
        // A quaternion with w 0 is a half turn about its vector. For (1, 0, 0, 0), up is (0, 0,
        // -1) and forward (0, -1, 0); the half turn about that forward gives (0, 0, 1, 0), which
        // still faces (0, -1, 0) but stands upright.
        o = normalizeRotation(bent::Quat4f(y.x, y.y, y.z, 0.0f) * o);
    }
    return normalizeRotation(mud::coords::orient(o, bent::Vec3f(0.0f, 0.0f, 1.0f)));
}

bent::Vec3f CritterStateControl::finiteVelocity(const bent::Vec3f& v) {
    return bent::Vec3f(std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f,
                       std::isfinite(v.z) ? v.z : 0.0f);
}

float CritterStateControl::finiteGravity(float g) {
    return std::isfinite(g) ? g : CSMovementFrame::kDefaultGravity;
}
// Hooks for derived controls: init ends initCritter, and update runs in a pass that still has a
// top state after its messages.
void CritterStateControl::init() {}
void CritterStateControl::shutdown() {}
void CritterStateControl::update() {}
void CritterStateControl::onNotifyTransition(int, int, const CSParamBlock*) const {}

}  // namespace game

namespace game {

namespace {

float finiteOr(float v, float def) { return std::isfinite(v) ? v : def; }
bool isFinite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The inverse rotation, provided q has unit length.
bent::Quat4f conjugate(const bent::Quat4f& q) { return bent::Quat4f(-q.x, -q.y, -q.z, q.w); }
// The engine's feature "obstacle": floors that carry what stands on them.
constexpr uint32_t kObstacleFeature = 0x20000000;

}  // namespace

void CritterStateControl::setAnim(int id, unsigned int flags) {
    if (Critter* c = critter.get()) c->setAnim(id, flags, 0);
}

mud::Thing* CritterStateControl::getReferenceFrame() const { return referenceFrame.get(); }

void CritterStateControl::setReferenceFrame(mud::Thing* thing) { referenceFrame = thing; }

void CritterStateControl::setReferenceOrientation(const bent::Quat4f& q) {
    referenceOrientation = normalizeRotation(mud::coords::orient(q, bent::Vec3f(0.0f, 0.0f, 1.0f)));
}

bent::Quat4f CritterStateControl::updateOrientForPlatform(const bent::Quat4f& q,
                                                          const mud::Thing* floor) {
    if (floor == nullptr) return q;
    const bent::Quat4f before = referenceOrientation;
    // Stored even when q is returned unchanged, so that the next move measures the floor's turn
    // from this one.
    setReferenceOrientation(floor->getOrient());
    const bent::Quat4f after = referenceOrientation;
    const bool obstacle = (floor->getFeatures() & kObstacleFeature) != 0;
    if (!obstacle || floor != referenceFrame.get()) return q;
    // The floor's turn is in world axes, hence on the left. A floor going from heading 10 to 15
    // degrees takes a critter facing 90 to 95.
    return normalizeRotation(after * conjugate(before) * q);
}

void CritterStateControl::tryMoveP(TryMoveInfo& probe, const bent::Vec3f& wanted,
                                   const bent::Vec3f& position, float gravity,
                                   bent::Quat4f* orientation, bool keepOnGround) {
    Critter* c = critter.get();
    if (c == nullptr) return;
    const float dt = getScheduler()->frameSeconds;
    const float zRadius = c->bodyZRadius();

    mud::SimCollisionResult hit;
    // Reaches 0.2 below the critter's lower end: with a zRadius of 1 and a centre at height 5, it
    // runs from 5 to 3.8.
    const bool found = c->zProbe(position, position - bent::Vec3f(0.0f, 0.0f, zRadius + 0.2f),
                                 TryMoveInfo::kSolidMask, &hit);
    if (!found || hit.thing == nullptr) {
        setReferenceFrame(nullptr);
    } else if (hit.thing != referenceFrame.get()) {
        // A new floor starts with its present heading as reference, so stepping onto it does not
        // turn the critter; on the same floor, the contact point of the last move is kept.
        setReferenceFrame(hit.thing);
        localPosition = hit.thing->worldToLocal(hit.point);
        setReferenceOrientation(hit.thing->getOrient());
    }
    if (mud::Thing* floor = referenceFrame.get()) {
        twig::GroundType walking;
        walking.flags = 0xa010;
        mud::TouchMessage touch(c, floor->localToWorld(localPosition), &walking);
        floor->onMessage(touch);
    }

    // Starts from a fresh probe, so nothing from the previous move carries over.
    probe = TryMoveInfo();
    probe.mover = c;
    probe.zRadius = zRadius;
    probe.timeStep = dt;
    probe.startPos = position;
    // One step of gravity: 20 over 0.05 s takes 1 unit per second off the vertical velocity.
    probe.velocity = wanted - bent::Vec3f(0.0f, 0.0f, gravity * dt);
    probe.extraCollision = 0;
    probe.navigating = 0;
    probe.snapToGround = keepOnGround ? 1 : 0;
    if (c->species != nullptr && c->species->getPopsicle() != nullptr)
        probe.popsicle = *c->species->getPopsicle();
    if ((c->getFeatures() & FEATURE_QUESSA_STILTS) != 0) {
        // Changes the probe's own copy; the species' shape stays as it is.
        probe.popsicle.center.z += 1.0f;
        probe.popsicle.size.z += 2.0f;
    }
    probe.collisionMask = TryMoveInfo::kDefaultMask;
    // Read again from the weak pointer, because the floor's handling of the touch may have
    // destroyed it.
    probe.floor = referenceFrame.get();
    probe.floorAnchor = localPosition;
    probe.probe();

    // Follows the probe, which may have ended on another floor or none; a floor other than the
    // reference frame does not turn the critter.
    if (orientation != nullptr) *orientation = updateOrientForPlatform(*orientation, probe.floor);
    if (probe.floor == nullptr) {
        localPosition = bent::Vec3f(0.0f, 0.0f, 0.0f);
        groundType = twig::GroundType();
        groundNormal = bent::Vec3f(0.0f, 0.0f, -1.0f);
    } else {
        localPosition = probe.floorAnchor;
        groundType = probe.groundType;
        groundNormal = probe.groundNormal;
    }
}

void CritterStateControl::processMovementFrame(CSMovementFrame* movement) {
    Critter* c = critter.get();
    if (c == nullptr || movement == nullptr) return;
    const float dt = getScheduler()->frameSeconds;
    // Written as a negation so that a NaN step is caught too; the root motion below divides by dt.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        // A frame of no length: root motion over it has no speed.
        setVelocity(bent::Vec3f(0.0f, 0.0f, 0.0f));
        return;
    }
    const bool world = (movement->flags & MOVE_WORLD_FRAME) != 0;
    // The identity makes the product with the rotation the requested orientation itself, so both
    // frames share the code below.
    const bent::Quat4f reference = world ? bent::Quat4f() : c->getOrient();
    if ((movement->flags & (MOVE_ANIM_TRANSLATION | MOVE_ANIM_ROTATION)) != 0 &&
        c->body != nullptr) {
        bent::Vec3f t(0.0f, 0.0f, 0.0f);
        bent::Quat4f r;
        c->body->getMotionDelta(dt, &t, &r, nullptr);
        // Set before the translation, which is turned by the new orientation.
        if ((movement->flags & MOVE_ANIM_ROTATION) != 0) movement->rotation = r;
        // The delta covers the whole step, so dividing by dt makes a speed: 0.2 units in 0.05 s is
        // 4 units per second. The transform takes it into world axes.
        if ((movement->flags & MOVE_ANIM_TRANSLATION) != 0)
            normalizeRotation(reference * movement->rotation)
                .transform(t * (1.0f / dt), &movement->velocity);
    }
    const bent::Vec3f wanted = finiteVelocity(movement->velocity);
    setVelocity(wanted);
    const bent::Quat4f rotation = normalizeRotation(movement->rotation);
    bent::Quat4f orient = normalizeRotation(reference * rotation);
    const bent::Vec3f position = c->getPos();
    bent::Vec3f to;
    if ((movement->flags & MOVE_NO_COLLISION) == 0) {
        tryMoveP(moveProbe, wanted, position, finiteGravity(movement->gravity), &orient,
                 (movement->flags & MOVE_AIRBORNE) == 0);
        // Replaces the requested velocity with what the probe let through.
        setVelocity(finiteVelocity(moveProbe.newVelocity));
        to = moveProbe.newPos;
    } else {
        // Gravity plays no part here; the critter goes exactly where the velocity takes it.
        to = position + wanted * dt;
    }
    // A position that is not finite keeps the critter in place, while its orientation is still
    // applied.
    if (!isFinite(to)) to = position;
    const bent::Quat4f upright = uprightOrientation(orient);
    c->move(dt, to, nullptr, to - bent::Vec3f(0.0f, 0.0f, c->bodyZRadius()), upright);
}

void CritterStateControl::processAnimationFrame(CSAnimationFrame* anim) {
    if (anim == nullptr) return;
    for (int i = 0; i < anim->size(); ++i) {
        const CSAnim& a = (*anim)[i];
        if (a.anim == -1) continue;
        setAnim(a.anim, a.animFlags);
        // Looked up after setAnim, and the body settings come after it too, because they apply to
        // the animation just started. Values that are not finite fall back to CSAnim's defaults.
        Critter* c = critter.get();
        if (c == nullptr || c->body == nullptr) continue;
        c->body->setAnimRate(finiteOr(a.rate, 1.0f));
        c->body->crossfadeTime = finiteOr(a.blendTime, 0.25f);
        c->body->setAnimBlendWeight(finiteOr(a.weight, 1.0f), nullptr);
    }
}

}  // namespace game
