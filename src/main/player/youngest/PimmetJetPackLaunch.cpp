/*
 * Holds her on the spot while a charge builds up, and turns it into a flight when the jump button
 * is let go. The first update does the set-up and later ones add to chargeTime; either way charge
 * runs before the button is looked at. On release the flight is pushed first, and then this mode
 * asks to be popped.
 */
#include "main/player/youngest/PimmetJetPackLaunch.h"

#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/youngest/PimmetEffects.h"
#include "main/player/youngest/PimmetJetPackJump.h"

namespace game {

namespace {
constexpr const char* kChargeSfx = "characters/pimmet_extinguisher/fx_extinguisher_charge_sfx";
constexpr const char* kChargeStartFx =
    "characters/pimmet_extinguisher/fx_extinguisher_charge_start";
constexpr const char* kChargeFx = "characters/pimmet_extinguisher/fx_extinguisher_charge";
}  // namespace

PimmetJetPackLaunch* pimmetJetPackLaunch(PlayerDispatch* dispatch) {
    PimmetJetPackLaunch* m = new PimmetJetPackLaunch(dispatch);
    dispatch->push(m);
    return m;
}

void PimmetJetPackLaunch::init() {
    Critter* critter = getCritter();
    state = 1;
    critter->setAnim(critteranim::find("use"), mud::ANIM_LOOP, 0);
    if (const Species* s = critter->species) {
        minChargeTime = s->config.getFloat("minJumpChargeTime", 0.5f, 0.0f, 1e6f);
        effectRepeat = s->config.getFloat("jetPackFxRepeat", 0.25f, 0.0f, 1e6f);
    }
    chargeTime = 0.0f;
    nextEffectTime = 0.0f;
    // The flight mode records into the same shared times, so they are emptied once at the start of
    // a charge-up.
    PimmetEffectTimes::clear();
    startPimmetEffect(chargeSoundEffect, kChargeSfx, critter, true);
    dispatch->desiredHeading = mud::coords::heading(critter->getOrient());
}

void PimmetJetPackLaunch::charge() {
    Critter* critter = getCritter();
    if (nextEffectTime <= chargeTime) {
        // With the defaults the effects due at 0 and 0.25 seconds are start effects, and the one
        // due at 0.5 is the full one.
        startPimmetEffect(chargeEffect, chargeTime < minChargeTime ? kChargeStartFx : kChargeFx,
                          critter, true);
        PimmetEffectTimes::record(chargeTime);
        nextEffectTime += effectRepeat;
    }
    handlePlatform();
    // Even with no velocity the ground step runs, and its result is where she is placed.
    const bent::Vec3f p = GroundControlBase::groundControlMoveLocal(bent::Vec3f());
    critter->move(0.0f, p, nullptr, p - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius()),
                  critter->getOrient());
}

bent::DispatchResult PimmetJetPackLaunch::update() {
    if (state == 0)
        init();
    else
        chargeTime += frameLength();
    charge();
    if (dispatch->controller.buttons[BUTTON_JUMP] > 0.0f) return bent::DISPATCH_YIELD;
    // If the button is already up on the first update, the charge is 0 and gives a squib, unless
    // the minimum is 0 too.
    pimmetJetPackJump(dispatch, chargeTime >= minChargeTime);
    chargeEffect.detach();
    return bent::DISPATCH_POP;
}

}  // namespace game
