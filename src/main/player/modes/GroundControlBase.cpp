/*
 * Turns the stick into movement on foot for the modes built on it. readStickState sets the wanted
 * speed and heading, handleWalk eases the stored velocity and the critter's orientation toward
 * them, and the move helpers run the collision probe and write the resulting velocity and contact
 * back to the dispatch. probeGround refreshes the reference frame, contact and ground type there,
 * and handlePlatform and playWalkSound work from what it left. The dispatch is thus the shared
 * state, and the order of these calls within a tick decides whether a step sees this tick's ground
 * or the last one's.
 */
#include "main/player/modes/GroundControlBase.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/math/Vec2f.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/shell/ShellUtilities.h"

namespace game {

// Maps the stick's length to a speed in two linear bands. Below 0.2 it is a dead zone; from 0.2 up
// to 0.5 the speed rises from 0.75 to 1 times the walk speed; from 0.5 to 1 it rises from 0.75 to
// 1 times the run speed. A length of 0.75 gives 1 - 2 x 0.25 x 0.25 = 0.875 of the run speed.
void GroundControlBase::readStickState() {
    const Species* s = getCritter()->species;
    const bent::Vec2f stick = dispatch->controller.mainStick;
    float m = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    // A stick that is not finite keeps the speed and heading of the tick before.
    if (!std::isfinite(m)) return;
    if (m > 1.0f) m = 1.0f;
    const float walk = s != nullptr ? s->walkSpeed : 0.0f;
    const float run = s != nullptr ? s->runSpeed : 0.0f;
    if (m < 0.2f)
        desiredSpeed = 0.0f;
    else if (m < 0.5f)
        desiredSpeed = (1.0f - (0.5f - m) * 0.25f / 0.3f) * walk;
    else
        desiredSpeed = (1.0f - 2.0f * (1.0f - m) * 0.25f) * run;
    // The heading follows a deflection inside the dead zone too, so she can turn on the spot; a
    // centred stick keeps the last heading.
    if (m != 0.0f) dispatch->desiredHeading = mud::coords::heading(stick) + dispatch->cameraHeading;
}

void GroundControlBase::handleWalk() {
    Critter* critter = getCritter();
    const Species* s = critter->species;
    const float run = s != nullptr ? s->runSpeed : 0.0f;
    const float dt = frameLength();
    const bent::Vec3f v = dispatch->getVelocity();
    float speed = std::sqrt(v.x * v.x + v.y * v.y);
    // The stored velocity may exceed the run speed, after a launch for instance; easing starts
    // from the run speed for the comparison below.
    if (speed > run) speed = run;
    const float h = mud::coords::heading(critter->getOrient());
    const float H = dispatch->desiredHeading;
    const float S = desiredSpeed;
    bent::Vec3f vel;
    bent::Quat4f q;
    if (h == H && speed == S) {
        vel = mud::coords::forwardAxis(H, 0.0f) * S;
        q = mud::coords::orient(H, 0.0f, 0.0f);
    } else {
        vel = softMove(v, mud::coords::forwardAxis(H, 0.0f) * S, dt, kTurnRate);
        // Easing alone would leave a small remainder. Below a speed of 1 with no speed wanted it
        // is cut to zero, so a mode that tests the velocity can go over to idling.
        if (S == 0.0f && vel.lengthSquared() < 1.0f) vel = bent::Vec3f();
        // Turns by a fraction of the wrapped difference, so the short way round: at a tick of 0.05
        // s that is 0.05 x 6 = 0.3 of what remains.
        q = mud::coords::orient(h + Critter::wrapAngle(H - h) * dt * kTurnRate, 0.0f, 0.0f);
    }
    const bent::Vec3f pos = groundControlMoveLocal(vel);
    const bent::Vec3f feet = pos - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius());
    // The velocity went to the move by value, so this is the speed asked for before collision;
    // walking against a wall still animates and sounds as walking.
    const float ground = std::sqrt(vel.x * vel.x + vel.y * vel.y);
    setWalkAnim(ground);
    if (ground != 0.0f) playWalkSound(feet);
    critter->move(dt, pos, nullptr, feet, q);
}

// The push is added for the probe and taken off the result again, so the stored velocity stays
// relative to the moving ground.
bent::Vec3f GroundControlBase::groundControlMoveLocal(bent::Vec3f velocity) {
    Critter* critter = getCritter();
    const bent::Vec3f push = dispatch->groundType.push;
    TryMoveInfo probe;
    tryMoveP(probe, velocity + push, critter->getPos(), kGravity, true);
    dispatch->setVelocity(probe.newVelocity - push);
    dispatch->localContact = probe.floorAnchor;
    return probe.newPos;
}

bent::Vec3f GroundControlBase::moveOnStilts(const bent::Vec3f& velocity, float lift) {
    Critter* critter = getCritter();
    const bent::Vec3f up(0.0f, 0.0f, lift);
    TryMoveInfo probe;
    tryMoveP(probe, velocity, critter->getPos() - up, kGravity, true);
    dispatch->setVelocity(probe.newVelocity);
    dispatch->localContact = probe.floorAnchor;
    return probe.newPos + up;
}

void GroundControlBase::handlePlatform() {
    mud::Thing* frame = dispatch->getReferenceFrame();
    if (frame == nullptr) return;
    twig::GroundType touch;
    touch.flags = 0xa010;
    mud::TouchMessage m(getCritter(), frame->localToWorld(dispatch->localContact), &touch);
    frame->onMessage(m);
}

// Probes from the critter's centre down to its feet. The downward normal (0, 0, -1) written on a
// miss is the mark for "no ground" that GroundControlMode::probeFall compares against, so both
// places must keep the same value.
bool GroundControlBase::probeGround(mud::SimCollisionResult* result) {
    const Critter* critter = getCritter();
    const bent::Vec3f from = critter->getPos();
    const bent::Vec3f to = from - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius());
    if (!critter->zProbe(from, to, 0x10, result)) {
        dispatch->setReferenceFrame(nullptr);
        dispatch->localContact = bent::Vec3f();
        dispatch->groundContact = bent::Vec3f(0.0f, 0.0f, -1.0f);
        dispatch->groundType.reset();
        return false;
    }
    mud::Thing* hit = result->thing;
    dispatch->setReferenceFrame(hit);
    if (hit != nullptr) {
        dispatch->localContact = hit->worldToLocal(result->point);
        dispatch->referenceOrientation = hit->getOrient();
    } else {
        // Ground that belongs to no thing has no local space; with a null frame handlePlatform
        // then does nothing.
        dispatch->localContact = bent::Vec3f();
    }
    dispatch->groundContact = result->normal;
    dispatch->groundType = result->groundType;
    return true;
}

bool GroundControlBase::phaseCrossed(float prev, float now, float phase) {
    if (prev <= now) return prev < phase && now >= phase;
    return phase > prev || phase <= now;
}

void GroundControlBase::playWalkSound(const bent::Vec3f&) {
    Critter* critter = getCritter();
    if (critter->species == nullptr) return;
    const float prev = dispatch->lastAnimProgress, now = dispatch->animProgress;
    static const struct {
        float phase;
        const char* side;
    } feet[2] = {{0.1f, "walkl"}, {0.6f, "walkr"}};
    mud::Thing* frame = dispatch->getReferenceFrame();
    mud::Platform* ground = frame != nullptr ? frame->isPlatform() : nullptr;
    for (int side = 0; side < 2; ++side) {
        const auto& foot = feet[side];
        if (!phaseCrossed(prev, now, foot.phase)) continue;
        // On a game platform the platform plays the step with its own set.
        if (ground != nullptr && ground->playFootfall(side, critter, critter->getPos())) continue;
        char name[LevelSwitchRequest::kNameSize];
        std::snprintf(name, sizeof name, "characters/%s/sounds/%s", critter->species->name.c_str(),
                      foot.side);
        playSound(name, critter->getPos(), false);
    }
}

// Returns false on every path, since using an item does not leave the mode. The target link is
// refreshed before any button is looked at, and cleared when there is no target.
bool GroundControlBase::probeAction() {
    Targeter* targeter = Targeter::getGlobalTargeter();
    mud::Thing* target = targeter->getActionTarget();
    Critter* critter = getCritter();
    critter->targetLink = target;
    if (target == nullptr) return false;
    bent::ControllerState& c = dispatch->controller;
    if (buttonFresh(c, BUTTON_ACTION)) {
        switch (targeter->actionCode) {
            case ACTION_DOOR:
            case ACTION_DEPLOY:
            case ACTION_LADDER:
            case ACTION_OPEN:
            case ACTION_PLATFORM:
            case ACTION_UNKNOWN:
            case ACTION_PICKUP:
                targeter->activateActionItem(1.0f);
                buttonPressed(&c, BUTTON_ACTION);
                break;
            default:
                break;
        }
    } else if (!(c.buttons[BUTTON_ACTION] > 0.0f) && targeter->lastValue > 0.0f) {
        targeter->activateActionItem(0.0f);
    }
    return false;
}

}  // namespace game
