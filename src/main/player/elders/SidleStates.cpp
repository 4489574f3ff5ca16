/*
 * Moves a child along a wall behind him by way of idle, move, one-shot and ouch states. Stick
 * input leads from idle to move, where findMode probes the floor and the wall on the side he is
 * heading for. Open ground continues the shuffle, while a missing floor or wall starts a ledge or
 * corner one-shot that returns to idle. sidleHoldToWall keeps him near the wall in the idle, move
 * and one-shot states. The phase field carries what each state has done or decided between its
 * movement, animation and state updates.
 */
#include "main/player/elders/SidleStates.h"

#include <algorithm>
#include <cmath>

#include "elem/mud/body/Body.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/elders/ElderSupport.h"
#include "main/player/states/StateSupport.h"

namespace game {

namespace {

constexpr unsigned kSolid = 0x10;

// Falls back to 1 without a critter or species, or when the speed is not finite, so the velocity
// built from it stays finite.
float walkSpeedOf(const Critter* c) {
    const float w = c != nullptr && c->species != nullptr ? c->species->walkSpeed : 1.0f;
    return std::isfinite(w) ? w : 1.0f;
}

float stickAmount(CritterStateControl* control) {
    return states::player(control)->sticks[0].scaledMagnitude;
}

void loop(CSAnimationFrame* frame, int anim, float rate) {
    CSAnim a;
    a.blendTime = 0.25f;
    a.rate = rate;
    a.animFlags = 2;
    a.anim = anim;
    frame->add(a);
}

}  // namespace

bool sidleHandleMessage(CritterStateControl* control, const CSMessage& message) {
    return elders::handleFamilyDamage(control, message, CS_SIDLE_OUCH);
}

bool sidleHoldToWall(CritterStateControl* control, CSMovementFrame* frame, float distance,
                     bool turn) {
    Critter* c = control->getCritter();
    if (c == nullptr) return false;
    const bent::Vec3f p = c->getPos();
    const bent::Vec3f back = c->getOrient().transformYAxis() * -CSSidleMove::kProbe;
    mud::SimCollisionResult hit;
    // Nothing has been written to the frame yet, so a miss leaves it unchanged.
    if (!elders::probeSegment(c, p, p + back, kSolid, &hit)) return false;
    bent::Quat4f facing;
    if (turn && elders::horizontalFacing(hit.normal, &facing)) {
        frame->flags |= MOVE_WORLD_FRAME;
        frame->rotation = facing;
    }
    const bent::Vec3f d = p - hit.point;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The pull is a velocity that shrinks as he nears the wall. At 0.5 from it with a distance of
    // 0.125, d is scaled by (0.125 - 0.5) / 0.5 = -0.75, giving a speed of 0.375 toward the wall.
    // The comparison also keeps a zero length out of the division, since the distances passed in
    // are positive.
    if (len > distance) frame->velocity += d * ((distance - len) / len);
    return true;
}

// Idle.

void CSSidleIdle::updateMovement(CSMovementFrame* frame) {
    sidleHoldToWall(control, frame, CSSidleMove::kWallDistance, true);
}

void CSSidleIdle::updateAnimation(CSAnimationFrame* frame) {
    // The loop is added once per stay in the state; phase then blocks further requests.
    if (phase != 0) return;
    loop(frame, anims::SIDLE_IDLE, 1.0f);
    phase = 1;
}

void CSSidleIdle::updateState() {
    if (stickAmount(control) > 0.0f)
        control->signalTransition(TRANSITION_CHANGE, CS_SIDLE_MOVE, nullptr);
}

bool CSSidleIdle::handleMessage(const CSMessage& message) {
    return sidleHandleMessage(control, message);
}

// Ouch.

void CSSidleOuch::updateAnimation(CSAnimationFrame* frame) {
    if (phase != 0) return;
    states::play(frame, anims::SIDLE_OUCH, 4);
    phase = 1;
}

void CSSidleOuch::updateState() {
    // The phase test makes sure the ouch clip has been requested before its end is looked for, so
    // an earlier clip's end is not mistaken for it.
    if (phase >= 1 && states::animDone(control))
        control->signalTransition(TRANSITION_CHANGE, CS_SIDLE_IDLE, nullptr);
}

// Move.

int CSSidleMove::findMode() const {
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    Critter* c = control->getCritter();
    if (stick.scaledMagnitude == 0.0f || c == nullptr) return RELEASED;
    const bent::Quat4f q = c->getOrient();
    const bent::Vec3f x = q.transformXAxis();
    const bent::Vec3f s(stick.worldDirX * stick.scaledMagnitude,
                        stick.worldDirY * stick.scaledMagnitude, 0.0f);
    // Left only when -X is strictly the nearer side.
    const bool left = s.x * x.x + s.y * x.y + s.z * x.z < 0.0f;
    const bent::Vec3f from = c->getPos() + x * (left ? -kSideOffset : kSideOffset);
    mud::SimCollisionResult hit;
    // The floor is tested before the wall, so a spot with neither counts as a ledge, not a corner.
    if (!elders::probeSegment(c, from, from + q.transformZAxis() * -kProbe, kSolid, &hit))
        return left ? LEDGE_LEFT : LEDGE_RIGHT;
    if (!elders::probeSegment(c, from, from + q.transformYAxis() * -kProbe, kSolid, &hit))
        return left ? CORNER_LEFT : CORNER_RIGHT;
    return left ? MOVE_LEFT : MOVE_RIGHT;
}

void CSSidleMove::updateMovement(CSMovementFrame* frame) {
    // The mode is settled here, and updateAnimation and updateState act on it. Corner, ledge and
    // released modes add no movement.
    phase = findMode();
    if (phase != MOVE_LEFT && phase != MOVE_RIGHT) return;
    Critter* c = control->getCritter();
    // The floor of 0.5 keeps a light touch from crawling: a stick at 0.2 with a walk speed of 2
    // gives 3 * 2 * 0.5 = 3.
    const float m = std::max(stickAmount(control), 0.5f);
    sidleHoldToWall(control, frame, kWallDistance, true);
    const bent::Vec3f x = c->getOrient().transformXAxis();
    // Added to the velocity, not assigned, so the pull toward the wall set just before survives.
    frame->velocity +=
        x * ((phase == MOVE_LEFT ? -kSpeedFactor : kSpeedFactor) * walkSpeedOf(c) * m);
}

void CSSidleMove::updateAnimation(CSAnimationFrame* frame) {
    if (phase == MOVE_LEFT || phase == MOVE_RIGHT) {
        const int anim = phase == MOVE_LEFT ? anims::SIDLE_LEFT : anims::SIDLE_RIGHT;
        const float speed =
            std::max(stickAmount(control), 0.5f) * walkSpeedOf(control->getCritter());
        loop(frame, anim, control->calcAnimRate(anim, speed));
        return;
    }
    loop(frame, anims::SIDLE_IDLE, 1.0f);
}

void CSSidleMove::updateState() {
    // This range relies on the order of Mode: the corner and ledge values must stay together, from
    // 2 to 5.
    if (phase >= CORNER_LEFT && phase <= LEDGE_RIGHT) {
        CSSidleOneshot::ParamBlock block;
        const bool left = phase == CORNER_LEFT || phase == LEDGE_LEFT;
        const bool ledge = phase == LEDGE_LEFT || phase == LEDGE_RIGHT;
        block.anim = ledge ? (left ? anims::SIDLE_LEDGE_LEFT : anims::SIDLE_LEDGE_RIGHT)
                           : (left ? anims::SIDLE_CORNER_LEFT : anims::SIDLE_CORNER_RIGHT);
        // Ledge clips may be cut short by the stick; corner clips run to their end.
        block.interruptible = ledge ? 1 : 0;
        control->signalTransition(TRANSITION_CHANGE, CS_SIDLE_ONESHOT, &block);
        return;
    }
    if (stickAmount(control) <= 0.0f)
        control->signalTransition(TRANSITION_CHANGE, CS_SIDLE_IDLE, nullptr);
}

bool CSSidleMove::handleMessage(const CSMessage& message) {
    return sidleHandleMessage(control, message);
}

// One-shot.

void CSSidleOneshot::init(const CSParamBlock* params) {
    // The cast is unchecked, so callers must pass this state's own ParamBlock. A null keeps the
    // defaults, with clip -1.
    if (params != nullptr) block = *static_cast<const ParamBlock*>(params);
}

void CSSidleOneshot::updateMovement(CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    const float dt = states::tickSeconds(control);
    frame->flags = MOVE_NO_COLLISION;
    if (c == nullptr) return;
    // The dt test guards the 1/dt below, where a root step of 0.1 in a tick of 0.05 seconds
    // becomes a speed of 2.
    if (c->body != nullptr && dt > 0.0f) {
        bent::Vec3f t(0.0f, 0.0f, 0.0f);
        bent::Quat4f r;
        c->body->getMotionDelta(dt, &t, &r, nullptr);
        frame->rotation = r;
        (c->getOrient() * r).transform(t * (1.0f / dt), &frame->velocity);
    }
    // No turn is asked for, because it would replace the clip's own rotation set above.
    sidleHoldToWall(control, frame, kWallDistance, false);
}

void CSSidleOneshot::updateAnimation(CSAnimationFrame* frame) {
    states::playBlockOnce(frame, block, phase, control);
}

void CSSidleOneshot::updateState() {
    Critter* c = control->getCritter();
    // Past the clip's middle, any stick input marks an interruptible clip as done, so both endings
    // leave through the same transition below.
    if (phase == 1 && block.interruptible != 0 && stickAmount(control) != 0.0f && c != nullptr &&
        c->body != nullptr && c->body->getAnimProgress() > 0.5f)
        phase = kPhaseDone;
    if (phase == kPhaseDone) control->signalTransition(TRANSITION_CHANGE, CS_SIDLE_IDLE, nullptr);
}

bool CSSidleOneshot::handleMessage(const CSMessage& message) {
    return sidleHandleMessage(control, message);
}

}  // namespace game
