/*
 * Drives the gallery shooters that throw from a hiding place and those that leap out of one. The
 * hider keeps returning to a random choice between waiting, peeking and a pop-out throw, and
 * remembers its last action so that neither a wait nor a throw follows itself. The jumper leaps
 * once and then alternates throws with short idles. It inherits the prop, the flinch and the
 * defeat but has its own set of states, so the shared handlers for those two leave the state to
 * update().
 */
#include "main/minigames/GalleryShooterMission3.h"

#include <cstring>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/CritterOwner.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/minigames/GalleryEggAttackMission.h"

namespace game {

namespace {

constexpr const char* kHiderProp = "characters/stagehand_shooter_2/fx_eggcarton";

const char* eitherIdle() { return bent::irand(2u) != 0 ? "idle_2" : "idle_1"; }

bool named(const char* name, const char* what) {
    return name != nullptr && std::strcmp(name, what) == 0;
}

}  // namespace

// A missing or empty argument ducks; a word that is none of the three known ones gives EITHER.
int hiderVariant(const char* args) {
    if (args == nullptr || args[0] == '\0' || std::strcmp(args, "duck") == 0)
        return GalleryShooterMission3::DUCK;
    if (std::strcmp(args, "left") == 0) return GalleryShooterMission3::LEFT;
    if (std::strcmp(args, "right") == 0) return GalleryShooterMission3::RIGHT;
    return GalleryShooterMission3::EITHER;
}

// Numbered apart from the hider's variants: 0 is left and also the default, 1 is any other word.
int jumperVariant(const char* args) {
    return args == nullptr || args[0] == '\0' || std::strcmp(args, "left") == 0 ? 0 : 1;
}

GalleryShooterMission3::GalleryShooterMission3(AIDispatch* d, int v) : variant(v) {
    dispatch = d;
    readGalleryProp(this, kHiderProp, jointName, propPath);
    // Sets the pose at construction, so the critter does not wait for its first update to take it.
    if (dispatch != nullptr) dispatch->setAnim(idleAnim(), AIBase::kLoopAnim);
}

const char* GalleryShooterMission3::idleAnim() const {
    return variant == DUCK ? "crouch_idle" : "hide_idle";
}

// EITHER draws anew on each call, so successive peeks can come out on different sides.
const char* GalleryShooterMission3::selectPeekAnim() const {
    switch (variant) {
        case DUCK:
            return "crouch_peekup";
        case LEFT:
            return "hide_peek_l";
        case RIGHT:
            return "hide_peek_r";
        default:
            return bent::irand(2u) != 0 ? "hide_peek_r" : "hide_peek_l";
    }
}

// For draws of 0 to 4: after a wait it shoots on 0 and 1 and peeks on the rest; after a shot it
// peeks on 2 and waits on the rest; after a peek it shoots on 0 and 1, peeks on 2 and waits on 3
// and 4. Only peeks can therefore repeat.
int GalleryShooterMission3::chooseNext(unsigned draw, int last) {
    if (draw <= 1) return last == SHOT ? WAIT : SHOOT;
    if (draw == 2) return PEEK;
    return last == IDLED ? PEEK : WAIT;
}

bent::DispatchResult GalleryShooterMission3::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    switch (state) {
        case START:
            dispatch->setAnim(idleAnim(), AIBase::kLoopAnim);
            c->attachThing(jointName, propPath);
            c->alpha = 1.0f;
            state = WAIT;
            return bent::DISPATCH_YIELD;
        case CHOOSE:
            state = chooseNext(bent::irand(5u), lastAction);
            return bent::DISPATCH_YIELD;
        case WAIT:
            // Noted as the wait begins, so a wait cut short by a hit still counts as the last
            // action.
            lastAction = IDLED;
            dispatch->setAnim(idleAnim(), AIBase::kLoopAnim);
            waitTimeMission(dispatch, bent::rrand(1.0f, 3.0f));
            state = CHOOSE;
            return bent::DISPATCH_RUN;
        case PEEK:
            lastAction = PEEKED;
            animDeltaXYZMission(dispatch, selectPeekAnim(), AIBase::kOnceAnim, true, 0.25f, 1.0f);
            state = CHOOSE;
            return bent::DISPATCH_RUN;
        case SHOOT:
            lastAction = SHOT;
            return handleShoot();
        // The next state is set here because handleOuch() sets none; the jumper uses the same
        // handler with a different follow-up.
        case HURT:
            state = RUN_BACK;
            return handleOuch();
        case RUN_BACK: {
            mud::CritterOwner* owner = c->ownerLink.get();
            // Set before the owner is checked, so a critter without an owner, and thus without a
            // place to run to, goes straight on to BACK.
            state = BACK;
            if (owner == nullptr) return bent::DISPATCH_YIELD;
            const Species* s = c->species;
            dispatch->setAnim(kRunAnim, AIBase::kLoopAnim);
            walkToPointMission(dispatch, owner->getOrigin(0), s != nullptr ? s->runSpeed : 3.5f,
                               s != nullptr ? s->runAnimSpeed : 3.5f, kArrival, true, true,
                               s != nullptr ? s->turnSpeed : 360.0f);
            return bent::DISPATCH_RUN;
        }
        // The run back has turned the critter along its way, so it is turned to the target again
        // before it chooses; without a target it keeps its facing.
        case BACK:
            state = CHOOSE;
            if (const Critter* target = getGalleryTargetCritter())
                dispatch->sit(calcTurnToThing(c, target, kTurnSpeed, kTurnTolerance));
            return bent::DISPATCH_YIELD;
        case DEAD:
            state = FADE;
            return handleDead();
        case FADE:
            return galleryShooterFade(this, &fadeCount);
        default:
            return bent::DISPATCH_YIELD;
    }
}

// Replaces whatever follow-up the interrupted step had set; after a flinch the hider goes back
// through RUN_BACK to CHOOSE.
bool GalleryShooterMission3::handleException(const char* name) {
    if (named(name, "hurt")) state = HURT;
    if (named(name, "dead")) state = DEAD;
    return true;
}

// The variant is passed on as a plain number, so the hider's values must keep agreeing with
// PopShotSGMission's: 0 crouch, 1 left, 2 right, 3 random side.
bent::DispatchResult GalleryShooterMission3::handleShoot() {
    popShotMission(dispatch, variant);
    state = CHOOSE;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult GalleryShooterMission3::handleOuch() {
    dispatch->setAnim(bent::irand(2u) != 0 ? "ouch_pop_2" : "ouch_pop", AIBase::kOnceAnim);
    waitForAnimDoneMission(dispatch);
    return bent::DISPATCH_RUN;
}

bent::DispatchResult GalleryShooterMission3::handleDead() {
    dispatch->setAnim(bent::irand(2u) != 0 ? "defeat_2" : "defeat_1", AIBase::kOnceAnim);
    waitForAnimDoneMission(dispatch);
    return bent::DISPATCH_RUN;
}

// The surprise jumper.

GalleryShooterMission4::GalleryShooterMission4(AIDispatch* d, int v)
    : GalleryShooterMission3(d, v) {
    // Replaces the hider's starting state and, below, the hiding idle that the base constructor
    // has just set.
    state = J_START;
    if (dispatch != nullptr) dispatch->setAnim(eitherIdle(), AIBase::kLoopAnim);
}

bent::DispatchResult GalleryShooterMission4::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    switch (state) {
        case J_START:
            dispatch->setAnim(eitherIdle(), AIBase::kLoopAnim);
            c->attachThing(jointName, propPath);
            state = J_JUMP;
            // The short random delay keeps jumpers that start together from leaping in step.
            waitTimeMission(dispatch, bent::rrand(0.1f, 0.3f));
            c->alpha = 1.0f;
            return bent::DISPATCH_YIELD;
        case J_JUMP:
            animDeltaXYZMission(dispatch,
                                variant == 0 ? "hide_surprise_l_attack" : "hide_surprise_r_attack",
                                AIBase::kOnceAnim, true, 0.25f, 1.0f);
            // Already set while the leap's clip plays, so J_LANDED covers the flight as well;
            // handleException() relies on this.
            state = J_LANDED;
            return bent::DISPATCH_RUN;
        case J_IDLE:
            dispatch->setAnim(eitherIdle(), AIBase::kLoopAnim);
            waitTimeMission(dispatch, bent::rrand(0.6f, 1.5f));
            state = J_SHOOT;
            return bent::DISPATCH_RUN;
        // The first throw follows the landing without an idle before it.
        case J_LANDED:
            state = J_SHOOT;
            return bent::DISPATCH_YIELD;
        case J_SHOOT:
            state = J_IDLE;
            return handleShoot();
        case J_HURT:
            state = J_SHOOT;
            return handleOuch();
        case J_DEAD:
            // Set before the defeat clip starts, so J_FADE stands for the clip and the fade alike.
            state = J_FADE;
            return handleDead();
        case J_FADE:
            return galleryShooterFade(this, &fadeCount);
        default:
            return bent::DISPATCH_YIELD;
    }
}

// A hit during the leap is fatal even with hit points left: "hurt" in J_JUMP or J_LANDED gives
// J_DEAD, in J_IDLE it gives J_HURT. Once the jumper is dying both names are ignored, as a further
// hit would otherwise start the defeat again or break off the fade.
bool GalleryShooterMission4::handleException(const char* name) {
    const bool dying = state == J_DEAD || state == J_FADE;
    if (named(name, "hurt") && !dying)
        state = state == J_JUMP || state == J_LANDED ? J_DEAD : J_HURT;
    if (named(name, "dead") && !dying) state = J_DEAD;
    return true;
}

// Must end in one of the jumper's own states; the hider's version would leave CHOOSE, which
// belongs to the other machine.
bent::DispatchResult GalleryShooterMission4::handleShoot() {
    galleryEggAttackMission(dispatch);
    state = J_IDLE;
    return bent::DISPATCH_RUN;
}

// Does nothing without a critter; otherwise the new mission is handed to the dispatch and no
// pointer to it is kept here.
void galleryshooterHiderMission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    dispatch->push(new GalleryShooterMission3(dispatch, hiderVariant(args)));
}

void galleryshooterSupriseMission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    dispatch->push(new GalleryShooterMission4(dispatch, jumperVariant(args)));
}

}  // namespace game
