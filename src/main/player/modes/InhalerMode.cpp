/*
 * Lets the holder of the inhaler walk while firing and drawing things in. Each update first makes
 * sure the inhaler is still held, then offers the aiming camera, then handles one button, and last
 * runs the base's walk, whose move goes through the override here so that a lift is respected.
 */
#include "main/player/modes/InhalerMode.h"

#include <cstring>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/inventions/Inhaler.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/CameraMode.h"

namespace game {

InhalerMode* inhalerMode(PlayerDispatch* dispatch, float lifted) {
    InhalerMode* m = new InhalerMode(dispatch);
    // A negative or NaN lift becomes 0, which selects the plain ground move.
    m->lift = lifted > 0.0f ? lifted : 0.0f;
    dispatch->push(m);
    return m;
}

Inhaler* InhalerMode::heldInhaler() const { return game::heldInhaler(getCritter()); }

bent::Vec3f InhalerMode::groundControlMoveLocal(bent::Vec3f velocity) {
    if (!(lift > 0.0f)) return GroundControlBase::groundControlMoveLocal(velocity);
    return moveOnStilts(velocity, lift);
}

bent::DispatchResult InhalerMode::update() {
    Critter* critter = getCritter();
    Inhaler* inhaler = heldInhaler();
    if (inhaler == nullptr) return bent::DISPATCH_POP;
    Targeter* targeter = Targeter::getGlobalTargeter();
    targeter->targetFeatures |= kTargeterMark;
    // Asked before the buttons, so a press made on the tick the camera opens is not consumed here.
    if (firstPersonAsked(dispatch)) {
        inhalerCameraMode(dispatch);
        return bent::DISPATCH_RUN;
    }

    // Attack goes first: when both buttons are pressed on one tick, the action press is left
    // unread.
    if (buttonPressed(&dispatch->controller, BUTTON_ATTACK)) {
        if (mud::Thing* aim = targeter->attackTarget.get()) {
            const bent::Vec3f to = aim->getPos() - critter->getPos();
            // A target straight above or below gives no heading, so she keeps the one she has.
            if (to.x * to.x + to.y * to.y > 0.0f) {
                // She keeps facing it: the walk below eases toward this heading.
                dispatch->desiredHeading = mud::coords::heading(to);
                // A move of zero time turns her at once, before the shot, where the walk would
                // ease over several ticks.
                critter->move(0.0f, critter->getPos(),
                              mud::coords::orient(dispatch->desiredHeading, 0.0f, 0.0f));
            }
        }
        if (critter->body != nullptr) critter->body->crossfadeTime = kFireBlend;
        critter->setAnim(critter->stiltPair != nullptr ? anims::ATTACK_2_STILTS : anims::ATTACK_2,
                         4, 0);
        inhaler->exhale();
    } else if (buttonPressed(&dispatch->controller, BUTTON_ACTION)) {
        if (mud::Thing* target = targeter->getActionTarget()) {
            inhaler->inhale(target);
        } else {
            critter->deactivateInvention();
            return bent::DISPATCH_POP;
        }
    }
    // A deflected stick replaces the heading set by the shot, so she keeps facing the target just
    // while the stick is centred.
    readStickState();
    handleWalk();
    handlePlatform();
    return bent::DISPATCH_YIELD;
}

}  // namespace game
