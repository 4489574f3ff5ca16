#include "main/player/CritterStateControl.h"

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/player/CSMessageRouter.h"
#include "main/player/CSMovementFrame.h"

namespace game {

CritterStateControl::CritterStateControl() = default;

CritterStateControl::~CritterStateControl() {
    // Taken down without critterDestroyed: the states and messages are
    // still ours. The critter is not asked for anything.
    if (!stack.empty() || !queue.empty() || !requests.empty()) {
        critter.reset();
        reset();
    }
    freeClosedStates();
}

Critter* CritterStateControl::getCritter() const { return critter.get(); }

void CritterStateControl::registerState(int id, CritterStateCreator creator) {
    registry[id] = creator;
}

CritterStateCreator CritterStateControl::findCreator(int id) const {
    auto it = registry.find(id);
    return it != registry.end() ? it->second : nullptr;
}

void CritterStateControl::initCritter(Critter* c) {
    critter = c;
    bent::Scheduler* s = c != nullptr ? c->getScheduler() : nullptr;
    if (s == nullptr && mud::g_sim != nullptr) s = mud::g_sim->gameScheduler;
    unschedule();
    setScheduler(s);
    setBucket(kBucket);
    if (s != nullptr) scheduleSoon();
    init();
}

void CritterStateControl::critterDestroyed() {
    reset();
    delete this;
}

void CritterStateControl::onMessage(const mud::Message& message) {
    const CSMessage* m = CSMessage::from(message);
    if (m != nullptr && m->getType() >= CSTransitionMessage::kType) queueMessage(*m);
}

void CritterStateControl::queueMessage(const CSMessage& message) {
    if (message.getType() <= 12) return;
    if (CSMessage* copy = message.clone()) queue.push_back(copy);
}

void CritterStateControl::signalTransition(int mode, int to, const CSParamBlock* params) {
    const uint32_t now = getScheduler() != nullptr ? getScheduler()->currentFrame : 0;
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
    previousState = getState();
    switch (mode) {
        case TRANSITION_PUSH: {
            const int id = resolve(to);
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
    if (CritterState* state = creator(this, params)) stack.push_back(state);
}

void CritterStateControl::closeTop() {
    CritterState* top = stack.back();
    top->terminate();
    previousState = top->getId();
    // terminate may have changed the stack through handleTransition.
    for (size_t i = stack.size(); i-- > 0;) {
        if (stack[i] == top) {
            stack.erase(stack.begin() + static_cast<long>(i));
            break;
        }
    }
    closed.push_back(top);
}

void CritterStateControl::popState() {
    if (!stack.empty()) closeTop();
    if (processing == 0 && inPass == 0) freeClosedStates();
}

bool CritterStateControl::verifyTransition(int id) const {
    CritterState* top = topState();
    return top != nullptr && top->verifyTransition(id);
}

void CritterStateControl::freeClosedStates() {
    while (!closed.empty()) {
        CritterState* s = closed.back();
        closed.pop_back();
        delete s;
    }
}

void CritterStateControl::carryOutRequests(int& budget) {
    while (!requests.empty()) {
        if (budget <= 0) {
            // Over budget: the rest wait in the queue for the next pass.
            while (!requests.empty()) {
                queue.push_back(requests.front());
                requests.pop_front();
            }
            return;
        }
        CSTransitionMessage* r = requests.front();
        requests.pop_front();
        --budget;
        handleTransition(r->mode, r->to, r->params);
        CSMessage::release(r);
    }
}

void CritterStateControl::processMessageQueue() {
    if (processing != 0) return;
    processing = 1;
    int budget = static_cast<int>(queue.size()) + kMessageBudget;
    while (!queue.empty() && budget > 0) {
        CSMessage* m = queue.front();
        queue.pop_front();
        --budget;
        CritterState* top = topState();
        if (top == nullptr || !top->handleMessage(*m)) handleMessage(*m);
        CSMessage::release(m);
        carryOutRequests(budget);
        freeClosedStates();
    }
    carryOutRequests(budget);
    processing = 0;
}

void CritterStateControl::handleMessage(const CSMessage& message) {
    if (message.getType() != CSTransitionMessage::kType) return;
    const auto& t = static_cast<const CSTransitionMessage&>(message);
    if (t.verify != 0 && !stack.empty() && !verifyTransition(t.to)) return;
    handleTransition(t.mode, t.to, t.params);
}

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
    inPass = 1;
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
    processMovementFrame(&movement);
    CSAnimationFrame animation;
    top->updateAnimation(&animation);
    processAnimationFrame(&animation);
    top->updateState();
    update();
    inPass = 0;
    freeClosedStates();
    if (!isScheduled()) scheduleNextFrame();
}

void CritterStateControl::processMovementFrame(CSMovementFrame*) {}

bent::Quat4f CritterStateControl::normalizeRotation(const bent::Quat4f& q) {
    // Scaled by the largest component first, so that no square overflows.
    const float m = std::fmax(std::fmax(std::fabs(q.x), std::fabs(q.y)),
                              std::fmax(std::fabs(q.z), std::fabs(q.w)));
    if (!std::isfinite(m) || !(m > 1e-6f) || std::isnan(q.x + q.y + q.z + q.w))
        return bent::Quat4f();
    const bent::Quat4f s(q.x / m, q.y / m, q.z / m, q.w / m);
    const float k = (s.w < 0.0f ? -1.0f : 1.0f) / std::sqrt(bent::dot(s, s));
    return bent::Quat4f(s.x * k, s.y * k, s.z * k, s.w * k);
}

bent::Quat4f CritterStateControl::uprightOrientation(const bent::Quat4f& q) {
    bent::Quat4f o = normalizeRotation(q);
    if (o.transformZAxis().z < -0.9999f) {
        const bent::Vec3f y = o.transformYAxis();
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
void CritterStateControl::processAnimationFrame(CSAnimationFrame*) {}
void CritterStateControl::init() {}
void CritterStateControl::shutdown() {}
void CritterStateControl::update() {}
void CritterStateControl::onNotifyTransition(int, int, const CSParamBlock*) const {}

}  // namespace game
