/*
 * Keeps an older child's control hosted on a player dispatch and turns action-button presses into
 * level actions. The constructor builds the control by name; a suspend gives it up, and a later
 * update() rebuilds it from the critter's features. update() settles the invention in hand first,
 * then the squad's switch flag, and last lets probeAction() consult the global Targeter. A
 * successful action restarts the invention countdown and sets justActioned, which the next probe
 * reads. The dispatch's delegate is a second pointer to the same control, so whoever frees the
 * control must also deal with that pointer.
 */
#include "main/player/squad/NastyHackMission.h"

#include <cstring>

#include "elem/mud/world/Platform.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/GameController.h"
#include "main/critters/LevelHooks.h"
#include "main/inventions/Targeter.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/elders/QuessaPlayerControl.h"
#include "main/player/elders/TobrekPlayerControl.h"
#include "main/player/youngest/PlayerMissionPush.h"

namespace game {

// The dispatch must be set before createControl(), which reaches the delegate through it.
NastyHackMission::NastyHackMission(PlayerDispatch* owner, const char* name) {
    setDispatch(owner);
    createControl(name);
}

NastyHackMission::~NastyHackMission() {
    PlayerDispatch* d = playerDispatch();
    // The delegate is cleared only while it still names this control, so a control hosted since by
    // someone else stays. The test has to come before freeControl(), which nulls the member it
    // compares.
    if (control != nullptr && d != nullptr && d->delegate == control) d->delegate = nullptr;
    freeControl(false);
}

PlayerDispatch* NastyHackMission::playerDispatch() const {
    return static_cast<PlayerDispatch*>(dispatch);
}

// A null or unknown name makes nothing: on a new mission control stays null, the delegate is set
// to null too, and update() falls back to rebuildControl().
void NastyHackMission::createControl(const char* name) {
    NewPlayerControl* made = nullptr;
    if (name != nullptr && std::strcmp(name, "tobrek") == 0)
        made = makeNewTobrekControl();
    else if (name != nullptr && std::strcmp(name, "quessa") == 0)
        made = makeNewQuessaControl();
    if (made != nullptr) control = made;
    if (PlayerDispatch* d = playerDispatch()) d->delegate = control;
}

void NastyHackMission::freeControl(bool clearHosted) {
    if (control == nullptr) return;
    PlayerDispatch* d = playerDispatch();
    // Unlike the destructor, this clears the delegate without checking which control it names.
    if (clearHosted && d != nullptr) d->delegate = nullptr;
    NewPlayerControl* gone = control;
    // The member is emptied before critterDestroyed() runs, so a nested freeControl() would return
    // at once instead of ending the same control twice.
    control = nullptr;
    gone->critterDestroyed();
}

void NastyHackMission::handleSuspend() { freeControl(true); }

// The name given to the constructor is not kept, so the choice rests on the critter's features.
// Quessa's bit is tested first and wins if both are set; with neither, control stays null and the
// next update() tries again.
void NastyHackMission::rebuildControl() {
    Critter* c = getCritter();
    // A resumed bridge whose critter is gone has nothing to bind.
    if (c == nullptr) return;
    const uint32_t f = c->getFeatures();
    if ((f & FEATURE_QUESSA) != 0)
        control = makeNewQuessaControl();
    else if ((f & FEATURE_TOBREK) != 0)
        control = makeNewTobrekControl();
    if (control == nullptr) return;
    if (PlayerDispatch* d = playerDispatch()) d->delegate = control;
    // The critter already exists at this point, so the new control is bound to it by hand, with
    // the species it already has.
    CritterInit init;
    init.species = c->species;
    control->initCritter(c, init);
}

bent::DispatchResult NastyHackMission::update() {
    Critter* c = getCritter();
    if (control != nullptr) {
        // On stilts the invention is put away and the countdown stands still, so it goes on from
        // the same value afterwards.
        if (c != nullptr && (c->getFeatures() & FEATURE_QUESSA_STILTS) != 0) {
            if (c->getInvention() != nullptr) c->deactivateInvention();
        } else if (--inventionCountdown <= 0) {
            if (c != nullptr && c->getInvention() == nullptr) control->showInvention();
            inventionCountdown = 0;
        }
    } else {
        rebuildControl();
    }
    if (SquadController* squad = SquadController::getController())
        squad->modeFlags |= SquadController::kAllowSwitch;
    if (probeAction()) inventionCountdown = kInventionDelay;
    return bent::DISPATCH_YIELD;
}

// Returns true only when an action was carried out. A control that refuses actions stops the
// probe, but a missing one does not: only the pushable case needs a control.
bool NastyHackMission::probeAction() {
    if (control != nullptr && !control->canAction()) return false;
    PlayerDispatch* d = playerDispatch();
    if (d == nullptr) return false;
    bent::ControllerState& pad = d->controller;
    // Once the pause set by the last action is over, a button still held from it is marked
    // acknowledged, so that holding on does not count as a new press.
    if (justActioned != 0 && !runninglevel::controllerPaused()) {
        if (pad.buttons[BUTTON_ACTION] > 0.0f) pad.acknowledged[BUTTON_ACTION] = 1;
        justActioned = 0;
    }
    Targeter* targeter = Targeter::getGlobalTargeter();
    if (targeter == nullptr) return false;
    mud::Thing* target = targeter->getActionTarget();
    if (!buttonFresh(pad, BUTTON_ACTION) || target == nullptr) {
        targeter->activateActionItem(0.0f);
        return false;
    }
    // Holding any of these buttons blocks the action; the press is left unacknowledged.
    for (int b : {BUTTON_JUMP, BUTTON_ATTACK, BUTTON_SWITCH_PLAYERS, BUTTON_STILTS})
        if (pad.buttons[b] > 0.0f) return false;
    bool acted = false;
    switch (targeter->actionCode) {
        case ACTION_DOOR:
        case ACTION_DEPLOY:
        case ACTION_ELEVATOR:
        case ACTION_LADDER:
        case ACTION_PICKUP:
        case ACTION_OPEN:
        case ACTION_PLATFORM:
        case ACTION_UNKNOWN:
            targeter->activateActionItem(1.0f);
            acted = true;
            break;
        case ACTION_PUSHABLE:
            if (control != nullptr && control->verifyTransition(kPushTransition)) {
                mud::Platform* crate = targeter->getActionTargetAsPlatform();
                // Only the game's own platforms are pushed.
                if (crate != nullptr && crate->isTandrelPlatform() != nullptr) {
                    AIMission* push =
                        makePlayerMissionPush(crate, d->getFollower(0), d->getFollower(1));
                    // The running threads are suspended before the push goes on top. Suspending
                    // this bridge frees its control, so control must not be used from here on.
                    d->suspendAllThreads();
                    // As a mission, so that it knows its dispatch and child.
                    d->AIDispatch::push(push);
                    acted = true;
                }
            }
            break;
        default:
            break;
    }
    if (!acted) return false;
    // Three steps keep one press to one action: the button is acknowledged, the controller is
    // paused for kPauseTicks, and justActioned has a later probe acknowledge a button still held.
    pad.acknowledged[BUTTON_ACTION] = 1;
    runninglevel::pauseController(kPauseTicks);
    justActioned = 1;
    return true;
}

bent::DispatchThread* nastyHackMission(PlayerDispatch* dispatch, const char* name) {
    if (dispatch == nullptr) return nullptr;
    return dispatch->AIDispatch::spawn(new NastyHackMission(dispatch, name));
}

}  // namespace game
