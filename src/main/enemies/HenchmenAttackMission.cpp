/*
 * Drives a critter's melee attack on the active child as a small state machine: pursue, wind up,
 * swing, and idle when the way is blocked. A handler returns either a dispatcher result or -1,
 * which makes update run the handler of the new state in the same tick. Handlers that start an
 * animation mission also set the follow-up state, so the attack resumes there once the animation
 * is over. The smart variant replaces only the choice of the point to run to; the chase variant
 * replaces the swing and adds an opening animation.
 */
#include "main/enemies/HenchmenAttackMission.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/nav/Path.h"

namespace game {

namespace {

// Touching edges count: on one axis 0..1 and 1..2 overlap, and all three axes must agree.
bool overlaps(const bent::BoundingBox& a, const bent::BoundingBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace

HenchmenAttackMission::HenchmenAttackMission(Critter* critter) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    attackDistance = s != nullptr ? s->config.getFloat("attackDistance", 1.5f) : 1.5f;
    runAnimSpeed = s != nullptr ? s->config.getFloat("runAnimSpeed", 5.0f) : 5.0f;
    quitDistance = s != nullptr ? s->config.getFloat("quitDistance", -1.0f) : -1.0f;
    if (critter != nullptr) {
        critter->alert = 1;
        alerted = bent::WeakPtr<mud::Thing>(critter);
    }
}

HenchmenAttackMission::~HenchmenAttackMission() {
    // An alert left at 1 would make HenchmenControl's probe detect again without seeing the child,
    // so it is cleared with the mission. The weak link gives null if the critter went first.
    if (mud::Thing* t = alerted.get()) {
        if (Critter* c = t->isCritter()) c->alert = 0;
    }
}

bent::DispatchResult HenchmenAttackMission::update() {
    for (;;) {
        bent::DispatchResult r;
        switch (attackState) {
            case PURSUIT:
                r = handlePursuit();
                break;
            case WINDUP:
                r = handleWindup();
                break;
            case SWING:
                r = handleSwing();
                break;
            case BLOCKED:
                r = handleBlocked();
                break;
            case GLOAT:
                r = handleGloat();
                break;
            default:
                r = bent::DISPATCH_YIELD;
                break;
        }
        if (r != -1) return r;
    }
}

bent::DispatchResult HenchmenAttackMission::handlePursuit() {
    const Critter* child = getActiveChild();
    if (child == nullptr) return bent::DISPATCH_POP;
    return handlePursuitState(child->position);
}

// Both limits are measured to the child even when target is only a waypoint, so a smart pursuer
// winds up by its distance to the child. With attackDistance 1.5 the windup starts at a squared
// distance of 2.25 or less.
bent::DispatchResult HenchmenAttackMission::handlePursuitState(const bent::Vec3f& target) {
    const Critter* c = getCritter();
    const Critter* child = getActiveChild();
    if (c == nullptr || child == nullptr) return bent::DISPATCH_POP;
    const float d2 = flatDistanceSquared(child->position, c->position);
    // The default of -1 fails the first test, so the pursuit then has no limit.
    if (quitDistance > 0.0f && d2 > quitDistance * quitDistance) return bent::DISPATCH_POP;
    if (d2 <= attackDistance * attackDistance) {
        attackState = WINDUP;
        return -1;
    }
    if (!runToPoint(target)) {
        attackState = BLOCKED;
        return -1;
    }
    return bent::DISPATCH_YIELD;
}

bool HenchmenAttackMission::runToPoint(const bent::Vec3f& target) {
    Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr) return false;
    bent::Vec3f v = target - c->position;
    v.z = 0.0f;
    const float d2 = v.lengthSquared();
    const float dt = kitFrameSeconds(dispatch);
    const float run = c->species->runSpeed;
    bent::Vec3f velocity;
    float speed = run;
    // Closer than one tick's step, the velocity is cut to land on the target instead of passing
    // it: at run speed 4 and dt 0.05 the step is 0.2, so 0.1 away gives speed 2. The strict
    // comparison also keeps a dt of 0 away from the division.
    if (d2 < (dt * run) * (dt * run)) {
        velocity = v * (1.0f / dt);
        speed = velocity.length();
    } else if (d2 > 0.0f) {
        velocity = v * (run / std::sqrt(d2));
    }
    bool done = false;
    const bent::Quat4f q =
        velocity.lengthSquared() > 0.0f
            ? calcTurnToDirection(c->orientation, velocity, c->species->turnSpeed, done)
            : c->orientation;
    dispatch->tryMoveGravity(q, velocity, true, false, true);
    // Judged by the result: if the move brought the critter no nearer, it is blocked, and the run
    // animation is not set. Starting exactly on the target also counts as blocked, since no
    // distance is below 0.
    if (!(flatDistanceSquared(target, c->position) < d2)) return false;
    if (c->animId != runAnim) c->setAnim(runAnim, AIBase::kLoopAnim, 0);
    dispatch->setAnimRate(animRateFor(speed, runAnimSpeed * c->scale));
    return true;
}

bent::DispatchResult HenchmenAttackMission::handleWindup() {
    faceChildrenForAnimMission(dispatch, kWindupAnim, AIBase::kOnceAnim, -1.0f, 0.25f);
    attackState = SWING;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult HenchmenAttackMission::handleSwing() {
    Critter* c = getCritter();
    Critter* child = getActiveChild();
    if (c == nullptr || child == nullptr) return bent::DISPATCH_POP;
    // The animation id doubles as the mark that the swing has begun. animFinished is asked only on
    // later ticks, when it can refer to this swing and not to the animation before it.
    if (c->animId != kAttackAnim) {
        c->setAnim(kAttackAnim, AIBase::kOnceAnim, 0);
    } else if (dispatch->animFinished()) {
        attackState = PURSUIT;
        return -1;
    }
    bent::Mat4f gun;
    if (child->invulnerable != 0 || !getAttachmentXform(c, "m_gun", &gun))
        return bent::DISPATCH_YIELD;
    const bent::Vec3f at = gun.getRow(3);
    const bent::Vec3f h(kHitHalfSize, kHitHalfSize, kHitHalfSize);
    // A cube 0.4 wide, centred on the marker.
    const bent::BoundingBox hit(at - h, at + h);
    if (overlaps(hit, child->getBooBounds())) {
        const int amount = c->species != nullptr ? c->species->damage : 1;
        child->onMessage(
            TandrelDamageMessage(c, child->position, amount, -1, 4, child->position - c->position));
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult HenchmenAttackMission::handleBlocked() {
    const int idle = dispatch->pickAnim(2, 2, true, false);
    faceChildrenForAnimMission(dispatch, idle, AIBase::kOnceAnim, -1.0f, 0.25f);
    attackState = PURSUIT;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult HenchmenAttackMission::handleGloat() {
    faceChildrenForAnimMission(dispatch, kGloatAnim, AIBase::kOnceAnim, -1.0f, 0.25f);
    attackState = PURSUIT;
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult SmartHenchmenAttackMission::handlePursuit() {
    Critter* c = getCritter();
    Critter* child = getActiveChild();
    if (c == nullptr || child == nullptr) return bent::DISPATCH_POP;
    bent::Vec3f target = child->position;
    if (c->isNavigationAvailable() && child->navCell != nullptr) {
        // The path is rebuilt only when the child's cell differs from the one last built for. The
        // cell is stored after a successful build; a failed one ends the mission instead of
        // falling back to the straight line.
        if (pathCell != child->navCell) {
            if (!c->buildNavPath(child)) return bent::DISPATCH_POP;
            pathCell = child->navCell;
        }
        c->navPath->setFurthestReachablePosn(c->navCell, bent::Vec2f(c->position.x, c->position.y),
                                             c->getCollisionRadius(), c->getNavAttributes());
        target = c->navPath->getPoint(c->navPath->current);
    }
    return handlePursuitState(target);
}

bent::DispatchResult HenchmenChaseMission::update() {
    if (startedCounter == 0) {
        startAnimMission(dispatch, kDetectAnim, false, true, false, 1.0f, -1.0f, false);
        ++startedCounter;
        return bent::DISPATCH_RUN;
    }
    return HenchmenAttackMission::update();
}

bent::DispatchResult HenchmenChaseMission::handleSwing() {
    // With -1 the pursuit continues in this same update, and the base swing with its hit test is
    // not reached.
    attackState = PURSUIT;
    startAnimMission(dispatch, 4, false, true, false, 1.0f, -1.0f, false);
    return -1;
}

void henchmenAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new HenchmenAttackMission(dispatch->getCritter()));
}

void smartHenchmenAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new SmartHenchmenAttackMission(dispatch->getCritter()));
}

void henchmenChaseMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new HenchmenChaseMission(dispatch->getCritter()));
}

}  // namespace game
