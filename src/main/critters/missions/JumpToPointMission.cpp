/*
 * Moves a critter to a point by a ballistic jump, or by a straight walk that turns into that jump
 * where the ground ends. The first jump update derives a flight time and from it the take-off
 * speed; later updates pull the vertical speed down, move the critter and look for a floor. A
 * landing needs a floor together with a target that is passed or no longer getting nearer. Which
 * mover runs depends on the current animation, so the factory pushes the jump animation on top of
 * the jump.
 */
#include "main/critters/missions/JumpToPointMission.h"

#include <cmath>

#include "elem/mud/body/Body.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"

namespace game {

namespace {

float flatDistance(const bent::Vec3f& a, const bent::Vec3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Short of the target by less than 0.1 in the way the critter moves.
bool passedAxis(float target, float at, float velocity) {
    // Moving up toward 10 passes above 9.9, moving down toward it passes below 10.1; zero speed
    // counts as moving down.
    return velocity <= 0.0f ? target - at > -0.1f : target - at < 0.1f;
}

}  // namespace

// Half the time the distance takes at running speed, but no shorter than the animation or
// kMinFlightTime: 12 units at speed 3 give 2 seconds, 0.1 units give 0.1 if the animation is
// shorter.
float jumpFlightTime(float distance, float runSpeed, float animDuration) {
    const float r = runSpeed > 0.0f && std::isfinite(runSpeed) ? runSpeed : 1.0f;
    float t = distance / (2.0f * r);
    if (std::isfinite(animDuration) && t < animDuration) t = animDuration;
    // Written as a negated comparison so that a NaN time also becomes the minimum.
    if (!(t >= JumpToPointMission::kMinFlightTime)) t = JumpToPointMission::kMinFlightTime;
    return t;
}

// The flight time must not be zero; jumpFlightTime keeps it at 0.1 or more. A time of 0.5 and a
// gain of 2 give 5 + 4 = 9.
float jumpTakeOffSpeed(float flightTime, float heightGain) {
    return 10.0f * flightTime + heightGain / flightTime;
}

bent::DispatchResult JumpToPointMission::update() {
    Critter* c = getCritter();
    if (c == nullptr || dispatch == nullptr) return bent::DISPATCH_POP;
    const float tick = mud::g_secondsPerUpdateTick;
    const float before = flatDistance(target, c->position);
    if (!started) {
        float r = c->species != nullptr ? c->species->runSpeed : 1.0f;
        if (!(r > 0.0f) || !std::isfinite(r)) r = 1.0f;
        const float duration = c->body != nullptr ? c->body->getAnimDuration() : 0.0f;
        const float t = jumpFlightTime(before, r, duration);
        // The gain is measured from the feet and raised by 2: target height 5, position 3 and
        // radius 1 give 5 - 2 + 2 = 5. A target far below gives 0, not a negative gain.
        float h = target.z - (c->position.z - c->bodyZRadius()) + 2.0f;
        if (!(h > 0.0f)) h = 0.0f;
        takeOffSpeed = jumpTakeOffSpeed(t, h);
        bent::Vec3f dir(target.x - c->position.x, target.y - c->position.y, 0.0f);
        dir = before > 0.0f ? dir * (r / before) : bent::Vec3f();
        dispatch->setVelocity(bent::Vec3f(dir.x, dir.y, takeOffSpeed));
    }
    bent::Vec3f v = dispatch->getVelocity();
    const bool passed =
        passedAxis(target.x, c->position.x, v.x) || passedAxis(target.y, c->position.y, v.y);
    if (c->body != nullptr) c->body->updateAnimClocks();
    const int id = c->getAnimId();
    const bool flying =
        id >= 0 && (id == critteranim::find("jump") || id == critteranim::find("jump_standing"));
    bool floor;
    if (flying) {
        // The first update leaves at full take-off speed; gravity starts with the second, taking 2
        // off per update at a tick of 0.05 seconds.
        v.z = started ? v.z - kJumpGravity * tick : takeOffSpeed;
        dispatch->setVelocity(v);
        floor = dispatch->tryMove(tick, c->orientation, v, true, true, false);
    } else {
        floor = dispatch->tryMoveGravity(c->orientation, v, true, true, true);
    }
    const bool wasStarted = started;
    started = true;
    const bool stalled = wasStarted && !(flatDistance(target, c->position) < before - 1e-4f);
    if (floor && (passed || stalled)) {
        const int land = dispatch->pickAnim(0x102, critteranim::find("jumpland"), false, true);
        dispatch->push(new StartAnimMission(land, false, true, 1.0f, -1.0f, false));
        bent::Vec3f still = dispatch->getVelocity();
        still.z = 0.0f;
        dispatch->setVelocity(still);
        return bent::DISPATCH_POP;
    }
    const CritterAnimInfo* info = critteranim::info(id);
    // fallSet lets the falling animation be chosen once, after the jump animation has played out
    // and the critter is descending.
    if (!fallSet && dispatch->getVelocity().z < 0.0f && info != nullptr &&
        (info->groupFlags & ANIMGROUP_JUMP) != 0 && dispatch->animFinished()) {
        const unsigned flags = c->getInvention() != nullptr ? 0x2084u : 0x2080u;
        const int fall = dispatch->pickAnim(flags, critteranim::find("jump_down"), false, true);
        fallSet = true;
        if (fall >= 0) dispatch->setAnim(fall, AIBase::kOnceAnim);
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult WalkOrJumpToPointMission::update() {
    Critter* c = getCritter();
    if (c == nullptr || dispatch == nullptr) return bent::DISPATCH_POP;
    const float zr = c->bodyZRadius();
    const bent::Vec3f feet(c->position.x, c->position.y, c->position.z - zr);
    const bent::Vec3f d = target - feet;
    const float dd = d.lengthSquared();
    if (dd <= radiusSquared) return bent::DISPATCH_POP;
    const bent::Vec3f v = d * (speed / std::sqrt(dd));
    bool done = false;
    const bent::Quat4f q = calcTurnToDirection(c->orientation, bent::Vec3f(d.x, d.y, 0.0f),
                                               resolveTurnRate(c, -1.0f), done);
    dispatch->setVelocity(v);
    dispatch->tryMove(mud::g_secondsPerUpdateTick, q, v, true, true, true);
    const bent::Vec3f from = c->position;
    // The probe reaches 0.25 below the feet from the position after the move; finding nothing
    // there starts the jump.
    const bent::Vec3f to(from.x, from.y, from.z - (zr + 0.25f));
    mud::SimCollisionResult ground;
    if (c->zProbe(from, to, TryMoveInfo::kSolidMask, &ground)) return bent::DISPATCH_YIELD;
    jumpToPointMission(dispatch, target);
    return bent::DISPATCH_POP;
}

void jumpToPointMission(AIDispatch* d, const bent::Vec3f& target) {
    if (d == nullptr || d->getCritter() == nullptr) return;
    d->push(new JumpToPointMission(target));
    d->push(new StartAnimMission(critteranim::find("jump"), false, false, 1.0f, -1.0f, false));
    d->setReferenceFrame(nullptr);
}

void walkOrJumpToPointMission(AIDispatch* d, const bent::Vec3f& target, float speed, float radius) {
    if (d == nullptr || d->getCritter() == nullptr) return;
    d->push(new WalkOrJumpToPointMission(target, speed, radius * radius));
}

}  // namespace game
