/*
 * Turns the main stick, the critter's orientation and its species speeds into the rotation,
 * velocity and gravity of a movement frame. The fall rule runs the walk rule and then replaces the
 * vertical part, while the two animation rules ignore the stick. Results go into the frame, but a
 * sharp turn while walking also clears the drive in the control's own stick, so whatever reads
 * that stick afterwards sees 0.
 */
#include "main/player/states/Steering.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/NewPlayerControl.h"

namespace game {

namespace {

constexpr float kHalfPi = 1.5707964f;

// A missing scheduler or an unusable frame time gives 0, which makes the turn limit 0 and makes
// the root-motion rule return before it divides by the time.
float tickSeconds(const NewPlayerControl* control) {
    const bent::Scheduler* s = control->getScheduler();
    const float dt = s != nullptr ? s->frameSeconds : 0.0f;
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

void speeds(const Critter* c, float* walk, float* run) {
    *walk = 1.0f;
    *run = 5.0f;
    if (c != nullptr && c->species != nullptr) {
        *walk = c->species->walkSpeed;
        *run = c->species->runSpeed;
    }
}

float runSpeedOf(const Critter* c) {
    float walk, run;
    speeds(c, &walk, &run);
    return std::isfinite(run) ? run : 5.0f;
}

}  // namespace

namespace steering {

float proportionalTurn(float error, float maxTurn) {
    const float turn = error * maxTurn;
    // Checked before the clamp because std::min and std::max do not reliably filter out a NaN.
    // With 7.5 rad/s and a tick of 0.02 s maxTurn is 0.15: an error of 0.4 turns by 0.06, an error
    // of 2 is held at 0.15.
    if (!std::isfinite(turn) || !std::isfinite(maxTurn)) return 0.0f;
    return std::min(std::max(turn, -maxTurn), maxTurn);
}

float clampSpeed(float speed, float walkSpeed, float runSpeed) {
    if (!std::isfinite(walkSpeed)) walkSpeed = 1.0f;
    if (!std::isfinite(runSpeed)) runSpeed = 5.0f;
    // Ordering the bounds keeps the range valid for swapped species data: walk 6 and run 4 clamp
    // to 4..6.
    const float lo = std::min(walkSpeed, runSpeed);
    const float hi = std::max(walkSpeed, runSpeed);
    if (!std::isfinite(speed)) return lo;
    return std::min(std::max(speed, lo), hi);
}

}  // namespace steering

void WalkSteering::update(NewPlayerControl* control, CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    NewPlayerControl::StickInput& stick = control->sticks[0];
    const float dt = tickSeconds(control);
    targetHeading = mud::coords::heading(bent::Vec2f(stick.worldDirX, stick.worldDirY));
    stickAmount = stick.drive;

    float walk, run;
    speeds(c, &walk, &run);
    // Any drive but 0 gives at least the lower speed: with walk 1 and run 5, a drive of 0.1 asks
    // for 0.5 and gets 1, while 0.6 gives 3.
    speed = stick.drive == 0.0f ? 0.0f : steering::clampSpeed(stick.drive * run, walk, run);

    const bent::Quat4f orient = c->getOrient();
    const float error = NewPlayerControl::wrap(targetHeading - mud::coords::heading(orient)) *
                        stick.scaledMagnitude;
    if (std::fabs(error) > kHalfPi) {
        turnRate = 15.0f;
        // Speed and stickAmount were taken from the drive above, so clearing it here leaves this
        // frame's velocity as computed.
        stick.drive = 0.0f;
    } else {
        turnRate = 7.5f;
    }
    const float turn = steering::proportionalTurn(error, turnRate * dt);
    frame->rotation = mud::coords::orient(turn, 0.0f, 0.0f);
    forward = (orient * frame->rotation).transformYAxis();
    // velocityWeight blends old and new velocity; at its default of 1 the old one drops out
    // entirely, its vertical part included.
    frame->velocity = control->getVelocity() * (1.0f - velocityWeight) + forward * speed;
}

void FallSteering::update(NewPlayerControl* control, CSMovementFrame* frame) {
    // The walk rule overwrites the whole frame velocity, so the fall speed is put back after it.
    const float vz = control->getVelocity().z;
    walk.update(control, frame);
    frame->velocity.z = vz;
    frame->gravity = 40.0f;
    frame->flags |= MOVE_AIRBORNE;
}

void GlideSteering::update(NewPlayerControl* control, CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    const NewPlayerControl::StickInput& stick = control->sticks[0];
    const float dt = tickSeconds(control);
    const float target = mud::coords::heading(bent::Vec2f(stick.worldDirX, stick.worldDirY));
    const float error = NewPlayerControl::wrap(target - mud::coords::heading(c->getOrient())) *
                        stick.scaledMagnitude;
    const float turn = steering::proportionalTurn(error, turnRate * dt);
    const bent::Vec3f dir = mud::coords::orient(target, 0.0f, 0.0f).transformYAxis();
    // The push is added along the stick's world direction, not along the critter's facing, so she
    // can drift sideways while still turning.
    const float p = stick.drive * push;
    const bent::Vec3f v = control->getVelocity();
    float hx = v.x + dir.x * p, hy = v.y + dir.y * p;
    if (!std::isfinite(hx) || !std::isfinite(hy)) hx = hy = 0.0f;
    const float run = runSpeedOf(c);
    const float len = std::sqrt(hx * hx + hy * hy);
    // Scales both parts alike to keep the direction: (6, 8) has length 10 and becomes (3, 4) at a
    // run speed of 5.
    if (len > run && len != 0.0f) {
        hx *= run / len;
        hy *= run / len;
    }
    // Applied after the run limit. With minFactor 0 a released stick cancels the horizontal
    // velocity; with 0.5 it keeps half, and a drive of 0.5 or more keeps all.
    const float f = std::min(stick.drive + minFactor, 1.0f);
    frame->flags = MOVE_AIRBORNE;
    frame->velocity = bent::Vec3f(hx * f, hy * f, std::isfinite(v.z) ? v.z : 0.0f);
    frame->rotation = mud::coords::orient(turn, 0.0f, 0.0f);
    frame->gravity = 40.0f;
}

void AnimSteering::update(NewPlayerControl* control, CSMovementFrame* frame) {
    frame->velocity = bent::Vec3f(0.0f, 0.0f, control->getVelocity().z);
    frame->gravity = 40.0f;
}

void GroundedAnimSteering::update(NewPlayerControl* control, CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    const float dt = tickSeconds(control);
    // Returning here leaves the frame as the caller filled it.
    if (c == nullptr || c->body == nullptr || dt <= 0.0f) return;
    bent::Vec3f t(0.0f, 0.0f, 0.0f);
    bent::Quat4f r;
    c->body->getMotionDelta(dt, &t, &r, nullptr);
    bent::Vec3f w;
    (c->getOrient() * r).transform(t * (1.0f / dt), &w);
    frame->velocity = w + bent::Vec3f(0.0f, 0.0f, control->getVelocity().z);
    frame->rotation = r;
}

}  // namespace game
