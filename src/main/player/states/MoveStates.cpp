/*
 * Moves the child on foot and in the air: walking, skidding, jumping, landing, falling, being hurt
 * and flying by cheat. As a rule updateMovement fills the frame, updateAnimation plays clips and
 * advances phase as they finish, and updateState reads phase, the floor probe or the input to
 * signal the next state. The walk's animation relies on the move coming first, since it reads the
 * steering result and the velocity achieved.
 */
#include "main/player/states/MoveStates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/inventions/Inventory.h"
#include "main/player/SquadController.h"
#include "main/player/states/StateSupport.h"
#include "main/shell/ShellUtilities.h"

namespace game {

namespace {

bool oneOf(int id, std::initializer_list<int> ids) {
    for (int i : ids)
        if (i == id) return true;
    return false;
}

float runSpeedOf(const Critter* c) {
    const float run = c != nullptr && c->species != nullptr ? c->species->runSpeed : 5.0f;
    return std::isfinite(run) ? run : 5.0f;
}

float gameState(const char* name) {
    mud::GameStateVar v(name);
    const float f = v.get();
    // A NaN would compare unequal to 0 and pass as a set flag, so it reads as 0.
    return std::isfinite(f) ? f : 0.0f;
}

}  // namespace

// Walk.

void CSWalk::updateMovement(CSMovementFrame* frame) {
    steering.update(states::player(control), frame);
}

void CSWalk::updateAnimation(CSAnimationFrame* frame) {
    Critter* c = control->getCritter();
    const int current = c != nullptr ? c->getAnimId() : -1;
    // The move of this tick is done: the velocity is what it achieved. Held
    // against a wall she stands instead of walking in place.
    const bent::Vec3f v = control->getVelocity();
    const float achieved = std::sqrt(v.x * v.x + v.y * v.y);
    // Written as a negated test so that a NaN velocity also counts as blocked. With a steering
    // speed of 0, standing still is not a block.
    blocked = steering.speed > 0.0f && !(achieved >= kBlockedSpeed);
    if (blocked) {
        if (current != anims::IDLE) states::play(frame, anims::IDLE, 3u);
        prevProgress = curProgress = 0.0f;
        return;
    }
    const unsigned flags = current == anims::WALK || current == anims::RUN ? 0x102u : 2u;
    const float drive = steering.stickAmount;
    if (drive <= 0.0f) {
        states::play(frame, anims::WALK, flags);
    } else if (drive >= 1.0f) {
        states::play(frame, anims::RUN, flags);
    } else {
        // The two weights add up to 1: a drive of 0.3 gives walk 0.7 and run 0.3.
        states::play(frame, anims::WALK, flags, 0.25f, 1.0f - drive);
        states::play(frame, anims::RUN, flags | 8u, 0.25f, drive);
    }
    prevProgress = curProgress;
    if (c != nullptr && c->body != nullptr) curProgress = c->body->getAnimProgress();
}

bool CSWalk::passed(float prev, float cur, float mark) {
    if (cur >= prev) return prev < mark && cur >= mark;
    // Wrapped past 1: not being on different sides of the mark.
    return (prev < mark) == (cur < mark);
}

void CSWalk::playWalkSound(int foot) {
    // foot indexes steps directly, so it must be 0 or 1. The step is counted even if no sound
    // follows.
    ++steps[foot];
    Critter* c = control->getCritter();
    if (c == nullptr || c->species == nullptr) return;
    // On a game platform the platform plays the step with its own set.
    mud::Thing* frame = control->getReferenceFrame();
    mud::Platform* platform = frame != nullptr ? frame->isPlatform() : nullptr;
    if (platform != nullptr && platform->playFootfall(foot, c, c->getPos())) return;
    char name[LevelSwitchRequest::kNameSize];
    const int n = std::snprintf(name, sizeof name, "characters/%s/sounds/walk%c",
                                c->species->resourceName.c_str(), foot == 0 ? 'l' : 'r');
    if (n < 0 || n >= static_cast<int>(sizeof name)) {
        static bool s_told = false;
        if (!s_told) std::fprintf(stderr, "walk sound name cut: %s\n", name);
        s_told = true;
        return;
    }
    playSound(name, c->getPos(), false);
}

void CSWalk::updateState() {
    if (steering.speed == 0.0f) {
        control->signalTransition(TRANSITION_CHANGE, CS_IDLE_RESET, nullptr);
        return;
    }
    if (blocked) return;
    if (passed(prevProgress, curProgress, 0.1f)) playWalkSound(0);
    if (passed(prevProgress, curProgress, 0.6f)) playWalkSound(1);
}

bool CSWalk::verifyTransition(int id) { return oneOf(id, {6, 9, 11, 14, 20}); }

// Skid.

void CSSkid::init(const CSParamBlock* params) {
    if (params != nullptr) block = *static_cast<const ParamBlock*>(params);
    // A NaN would never compare below the 0.25 that ends the skid, so the state would never pop.
    if (!std::isfinite(block.startSpeed)) block.startSpeed = 0.0f;
}

void CSSkid::updateMovement(CSMovementFrame* frame) {
    if (phase != 0) return;
    Critter* c = control->getCritter();
    if (c == nullptr) return;
    // startSpeed is a fraction of the run speed and is itself damped toward 0 here, so after the
    // first tick the block holds the current value and not the initial one.
    bent::integrate_damper(&block.startSpeed, 0.0f, states::tickSeconds(control), 1.5f);
    frame->velocity = c->getOrient().transformYAxis() * (block.startSpeed * runSpeedOf(c));
}

void CSSkid::updateAnimation(CSAnimationFrame* frame) {
    if (phase != 0) return;
    Critter* c = control->getCritter();
    if (c != nullptr && c->getAnimId() != anims::SKID)
        states::play(frame, anims::SKID, 4, 2.0f * states::tickSeconds(control));
    if (block.startSpeed < 0.25f) phase = kPhaseDone;
}

void CSSkid::updateState() {
    if (phase == kPhaseDone) control->signalTransition(TRANSITION_POP, 0, nullptr);
}

// Jump.

void CSJump::updateMovement(CSMovementFrame* frame) {
    steering.update(states::player(control), frame);
    if (phase == 2) {
        // sqrt(40 * 4.5) is about 13.4, added to what steering set. Moving to phase 3 at once
        // keeps the launch to a single tick.
        frame->velocity.z += std::sqrt(40.0f * kLaunchHeight);
        phase = 3;
    }
}

void CSJump::updateAnimation(CSAnimationFrame* frame) {
    const NewPlayerControl::StickInput& stick = states::player(control)->sticks[0];
    if (phase == 0) {
        // With the stick pushed, the wind-up clip is left out and the next movement update
        // launches. At rest, the launch waits until JUMP_ANT is done.
        if (stick.drive > 0.0f) {
            phase = 1;
            states::play(frame, anims::JUMP_BEGIN, 5);
            phase = 2;
            return;
        }
        states::play(frame, anims::JUMP_ANT, 5);
        phase = 1;
    } else if (phase == 1) {
        if (states::animDone(control)) {
            states::play(frame, anims::JUMP_BEGIN, 5);
            phase = 2;
        }
    } else if (phase == 3) {
        if (states::animDone(control)) {
            states::play(frame, anims::JUMP_FALL, 5);
            phase = 4;
        }
    } else if (phase == 4) {
        if (states::animDone(control)) {
            states::play(frame, anims::JUMP_FALL_IDLE, 3);
            phase = 6;
        }
    }
}

void CSJump::updateState() {
    // Below phase 3 the launch has not happened and the child may still stand on the floor. Just
    // after take-off the floor can still be in reach, hence the test for no upward speed.
    if (phase >= 3 && control->getVelocity().z <= 0.0f && control->moveProbe.floor != nullptr)
        control->signalTransition(TRANSITION_CHANGE, CS_JUMP_LAND, nullptr);
}

// The active squad member decides whether a glide may start. Index 1 needs the shoes, from the
// inventory or the game state, and index 2 needs the umbrella state; both also need their allowed
// flag. Any other index, including the -1 used without a squad, is refused.
bool CSJump::verifyTransition(int id) {
    if (id == CS_OUCH) return true;
    if (id != CS_JUMP_GLIDE) return false;
    SquadController* squad = SquadController::getController();
    const int index = squad != nullptr ? squad->getActiveIndex() : -1;
    if (index == 1) {
        Inventory* inv = Inventory::getGlobalInventory();
        const bool shoes =
            (inv != nullptr && inv->getItemQuantity("shoes") != 0) || gameState("shoes") != 0.0f;
        return shoes && gameState("shoes_allowed") != 0.0f;
    }
    if (index == 2) return gameState("umbrella") != 0.0f && gameState("umbrella_allowed") != 0.0f;
    return false;
}

// Landing.

void CSJumpLand::updateMovement(CSMovementFrame* frame) {
    steering.update(states::player(control), frame);
}

void CSJumpLand::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 0) {
        states::play(frame, anims::JUMP_LAND, 4, 0.0f);
        landAnim = anims::JUMP_LAND;
        phase = 1;
    }
    if (steering.speed > 0.25f) phase = 2;
}

void CSJumpLand::updateState() {
    if (phase == 2 || states::animDone(control))
        control->signalTransition(TRANSITION_CHANGE, -1, nullptr);
}

bool CSJumpLand::verifyTransition(int id) { return oneOf(id, {1, 6, 9, 20}); }

// Fall.

void CSFall::init(const CSParamBlock* params) {
    if (params != nullptr) block = *static_cast<const ParamBlock*>(params);
}

void CSFall::updateMovement(CSMovementFrame* frame) {
    steering.update(states::player(control), frame);
}

void CSFall::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 0) {
        states::play(frame, anims::JUMP_FALL, 4, 5.0f * states::tickSeconds(control));
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        states::play(frame, anims::JUMP_FALL_IDLE, 3);
        phase = 2;
    }
}

void CSFall::updateState() {
    NewPlayerControl* p = states::player(control);
    // The extra probe is tried only when the move found no floor; if both miss, the fall goes on.
    if (p->moveProbe.floor == nullptr) {
        mud::SimCollisionResult r;
        if (!probeTouchdown(p, r, states::tickSeconds(control))) return;
    }
    // A stick at rest gets the landing state, while a pushed one skips it so that movement is not
    // held up by the clip.
    control->signalTransition(TRANSITION_CHANGE, p->sticks[0].drive == 0.0f ? CS_JUMP_LAND : -1,
                              nullptr);
}

// Ouch.

void CSOuch::init(const CSParamBlock* params) {
    landed = 0;
    if (params != nullptr) anim = static_cast<const OuchParamBlock*>(params)->anim;
}

void CSOuch::updateMovement(CSMovementFrame* frame) {
    Critter* c = control->getCritter();
    // landed is latched: after the first contact the probe stops and this state no longer sets the
    // airborne flag.
    if (c != nullptr && landed == 0) {
        const bent::Vec3f p = c->getPos();
        mud::SimCollisionResult hit;
        if (c->zProbe(p, p - bent::Vec3f(0.0f, 0.0f, c->bodyZRadius() + 0.1f), 0x10, &hit))
            landed = 1;
    }
    // This assignment has to come before the line below; the other way round it would wipe the
    // animation flags.
    if (landed == 0) frame->flags = MOVE_AIRBORNE;
    frame->flags |= MOVE_ANIM_TRANSLATION | MOVE_ANIM_ROTATION;
    frame->gravity = 40.0f;
}

void CSOuch::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 0) {
        states::play(frame, anim, 4);
        phase = 1;
    } else if (phase == 1 && states::animDone(control)) {
        phase = 2;
    }
}

void CSOuch::updateState() {
    if (phase == 2) control->signalTransition(TRANSITION_CHANGE, CS_IDLE, nullptr);
}

// Cheat.

void CSCheat::updateMovement(CSMovementFrame* frame) {
    NewPlayerControl* p = states::player(control);
    const bent::Scheduler* s = control->getScheduler();
    // The bounds also keep the cast to int defined; a missing scheduler or a rate outside them
    // counts as 30.
    const int perSecond = s != nullptr && s->ticksPerSecond >= 1.0f && s->ticksPerSecond < 1e4f
                              ? static_cast<int>(s->ticksPerSecond)
                              : 30;
    if (ticks < 0) ticks = perSecond;
    if (buttonPressed(p->pad(), BUTTON_JUMP)) ++verticalSpeed;
    // One unit of vertical speed is lost per second, at 30 ticks on every 30th call, so one jump
    // press a second roughly cancels the loss.
    if (--ticks < 1) {
        --verticalSpeed;
        ticks = perSecond;
    }
    verticalSpeed = std::min(std::max(verticalSpeed, -kMaxSpeed), kMaxSpeed);
    const NewPlayerControl::StickInput& stick = p->sticks[0];
    bent::Vec3f f = mud::coords::forwardAxis(stick.worldHeading, 0.0f);
    const float len = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (len > 1e-6f) f = f * (1.0f / len);
    const float speed = runSpeedOf(control->getCritter()) * stick.magnitude;
    frame->velocity = bent::Vec3f(f.x * speed, f.y * speed, static_cast<float>(verticalSpeed));
    frame->flags = MOVE_AIRBORNE;
    frame->gravity = 0.0f;
}

void CSCheat::updateState() {
    const bent::ControllerState* pad = states::player(control)->pad();
    if (!(states::buttonValue(pad, BUTTON_CHEAT_FLY) > 0.0f)) {
        CSFall::ParamBlock block;
        block.fromCheat = 1;
        control->signalTransition(TRANSITION_CHANGE, CS_FALL, &block);
    }
}

}  // namespace game
