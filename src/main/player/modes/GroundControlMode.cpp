/*
 * Runs a tick of standing or walking and decides when another mode takes over. update reads the
 * stick, handles what she touches and then asks handleTransitions; just when that answers -1 does
 * she walk or idle. The ground is probed last, after the move, so the platform touch and the fall
 * and launch checks of a tick work on the ground found at the end of the tick before. While
 * suspended, handleTransitions yields early and neither the move nor the ground probe runs.
 */
#include "main/player/modes/GroundControlMode.h"

#include <cmath>

#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AIBase.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/CameraMode.h"
#include "main/player/modes/FallMode.h"
#include "main/player/modes/LadderClimbMode.h"
#include "main/player/modes/LaunchMode.h"

namespace game {

namespace {

bool holdsWeapon(const Critter* c) {
    return c->getInvention() != nullptr && c->getInvention()->isWeapon();
}

}  // namespace

bent::DispatchResult GroundControlMode::update() {
    readStickState();
    updateStickActiveFrames();
    handlePlatform();
    handleFields();
    handleItems();
    const int r = handleTransitions();
    if (r != -1) return r;
    // Velocity left over keeps the walk going after the stick is released, so she slows down by
    // easing; handleIdle would zero it at once.
    if (desiredSpeed != 0.0f || dispatch->getVelocity().lengthSquared() > 0.0f)
        handleWalk();
    else
        handleIdle();
    mud::SimCollisionResult ground;
    probeGround(&ground);
    return bent::DISPATCH_YIELD;
}

// Clears the motion as well as setting the flag, so after a resume she starts from rest and not
// with the velocity she had before.
void GroundControlMode::handleSuspend() {
    suspended = 1;
    state = 0;
    dispatch->setVelocity(bent::Vec3f());
    desiredSpeed = 0.0f;
}

int GroundControlMode::handleTransitions() {
    if (suspended) return bent::DISPATCH_YIELD;
    // The order matters because the first true answer ends the chain: when a fall starts,
    // probeAction is not reached and the action press is not consumed.
    if (probeFall() || probeAction() || probeLaunch() || probeFirstPerson())
        return bent::DISPATCH_RUN;
    return -1;
}

bool GroundControlMode::probeFirstPerson() { return offerFirstPerson(dispatch); }

bool GroundControlMode::probeFall() {
    // The downward normal is what probeGround stores when it finds nothing; any other normal
    // counts as ground, however steep.
    if (dispatch->groundContact != bent::Vec3f(0.0f, 0.0f, -1.0f)) {
        airborneTicks = 0;
        return false;
    }
    if (++airborneTicks <= kFallTicks) return false;
    // The count is cleared before leaving, so on return to this mode another full run of airborne
    // ticks is needed.
    airborneTicks = 0;
    fallMode(dispatch, true);
    return true;
}

// Hides the base's method, which is not virtual, and calls it first, so a ladder target is also
// activated through the targeter. The target is asked for again afterwards because activating it
// may have changed it. Climbing also needs a climbable surface within one forward axis of her
// position.
bool GroundControlMode::probeAction() {
    bent::ControllerState& c = dispatch->controller;
    const bool pressed = buttonFresh(c, BUTTON_ACTION);
    GroundControlBase::probeAction();
    Targeter* targeter = Targeter::getGlobalTargeter();
    if (!pressed || targeter->getActionTarget() == nullptr) return false;
    if (targeter->actionCode != ACTION_LADDER) return false;
    const Critter* critter = getCritter();
    const bent::Vec3f from = critter->getPos();
    const bent::Vec3f ahead =
        mud::coords::forwardAxis(mud::coords::heading(critter->getOrient()), 0);
    if (searchSegmentForFeature(from, from + ahead, 0x10, kFeatureClimbable, critter) == nullptr)
        return false;
    return ladderClimbMode(dispatch);
}

bool GroundControlMode::probeLaunch() {
    const bent::Vec3f push = dispatch->groundType.push;
    if (push == bent::Vec3f()) return false;
    // Here the push does go into the stored velocity, since she leaves the ground and carries it
    // along.
    dispatch->setVelocity(dispatch->getVelocity() + push);
    launchMode(dispatch);
    return true;
}

int GroundControlMode::baseIdleAnim() const {
    unsigned group = ANIMGROUP_IDLE;
    if (holdsWeapon(getCritter())) group |= ANIMGROUP_HOLDING | ANIMGROUP_MAIN_IDLE;
    if (state == 1)
        group |= ANIMGROUP_MAIN_IDLE;
    else if (state == 2)
        group |= ANIMGROUP_IDLE_RESET;
    // Plain idle when the species has none of the group.
    return dispatch->pickAnim(group, anims::IDLE, false, true);
}

void GroundControlMode::updateIdleAnim() {
    Critter* critter = getCritter();
    // An idle or a landing plays out.
    if (!AIBase::isGroupedAnim(critter->getAnimId(), ANIMGROUP_IDLE | ANIMGROUP_LAND) ||
        critter->isAnimFinished())
        critter->setAnim(baseIdleAnim(), mud::ANIM_RESTART, 0);
}

// Chooses the animation by speed: idle at 0, walk up to and including the walk speed, above it
// slide on ground with flag 1, else run. Without a species the walk speed counts as 0, so any
// movement takes the upper branches.
void GroundControlMode::setWalkAnim(float speed) {
    Critter* critter = getCritter();
    const Species* s = critter->species;
    const float walk = s != nullptr ? s->walkSpeed : 0.0f;
    const int current = critter->getAnimId();
    // An attack plays out first, and so does an idle while standing.
    if (AIBase::isGroupedAnim(current, ANIMGROUP_ATTACK) && !critter->isAnimFinished()) return;
    int id;
    if (speed == 0.0f) {
        if (AIBase::isGroupedAnim(current, ANIMGROUP_IDLE) && !critter->isAnimFinished()) return;
        id = baseIdleAnim();
    } else if (speed <= walk) {
        id = holdsWeapon(critter) ? anims::WALK_HOLDING : anims::WALK;
    } else if ((dispatch->groundType.flags & 1u) != 0) {
        id = anims::SLIDE;
    } else {
        id = holdsWeapon(critter) ? anims::RUN_HOLDING : anims::RUN;
        // A species without the chosen run animation walks instead, even at run speed.
        if (s != nullptr && s->getAnimID(id) == nullptr)
            id = holdsWeapon(critter) ? anims::WALK_HOLDING : anims::WALK;
    }
    // Setting an animation that is already playing would restart the loop each tick.
    if (id != current) {
        if (critter->body != nullptr) {
            // The blend time is set before setAnim. A landing cut short by movement blends over
            // 0.5 s, while leaving a jump takes just two ticks.
            if ((current == anims::JUMPLAND || current == anims::JUMPLAND_STANDING) &&
                !critter->isAnimFinished())
                critter->body->crossfadeTime = 0.5f;
            else if (current == anims::JUMP || current == anims::JUMP_STANDING)
                critter->body->crossfadeTime = 2.0f * frameLength();
        }
        critter->setAnim(id, mud::ANIM_LOOP, 0);
    }
}

void GroundControlMode::handleIdle() {
    Critter* critter = getCritter();
    const float h = mud::coords::heading(critter->getOrient());
    const float H = dispatch->desiredHeading;
    const float dt = frameLength();
    const float heading = H != h ? h + Critter::wrapAngle(H - h) * dt * kTurnRate : h;
    updateIdleAnim();
    dispatch->setVelocity(bent::Vec3f());
    desiredSpeed = 0.0f;
    // Even at rest the move goes through the probe, so gravity and the floor contact still apply.
    // The probe's velocity replaces the zero stored above; if it is not zero, the next update
    // walks instead.
    const bent::Vec3f pos = groundControlMoveLocal(bent::Vec3f());
    critter->move(dt, pos, mud::coords::orient(heading, 0.0f, 0.0f));
}

void GroundControlMode::updateStickActiveFrames() {
    const bent::Vec2f s = dispatch->controller.mainStick;
    // Counts any deflection, including one inside the dead zone of readStickState, and starts
    // again at 0 when the stick is centred.
    stickActiveTicks = s.x != 0.0f || s.y != 0.0f ? stickActiveTicks + 1 : 0;
}

}  // namespace game
