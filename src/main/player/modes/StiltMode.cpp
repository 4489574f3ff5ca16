#include "main/player/modes/StiltMode.h"

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/script/ConfigTable.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/GameController.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"

namespace game {

namespace {

// 0 .. 1 through the current animation; 1 once it has played out.
float animShare(const Critter* critter) {
    if (critter->isAnimFinished() || critter->body == nullptr) return 1.0f;
    const float p = critter->body->getAnimProgress();
    return p >= 0.0f && p <= 1.0f ? p : 1.0f;
}

}  // namespace

ExtendStiltsMode* extendStilts(PlayerDispatch* dispatch) {
    ExtendStiltsMode* m = new ExtendStiltsMode(dispatch);
    dispatch->push(m);
    return m;
}

StiltMode* stiltMode(PlayerDispatch* dispatch, float lifted) {
    StiltMode* m = new StiltMode(dispatch, lifted);
    dispatch->push(m);
    return m;
}

WaitForStiltAnimDone* waitForStiltAnimDone(PlayerDispatch* dispatch, float lifted) {
    WaitForStiltAnimDone* m = new WaitForStiltAnimDone(dispatch, lifted);
    dispatch->push(m);
    return m;
}

bent::Vec3f FallStiltsBase::groundControlMoveLocal(bent::Vec3f velocity) {
    Critter* critter = getCritter();
    const bent::Vec3f up(0.0f, 0.0f, lift);
    TryMoveInfo probe;
    tryMoveP(probe, velocity, critter->getPos() - up, kGravity, true);
    dispatch->setVelocity(probe.newVelocity);
    dispatch->localContact = probe.floorAnchor;
    return probe.newPos + up;
}

bent::DispatchResult ExtendStiltsMode::update() {
    Critter* critter = getCritter();
    const float full = critter->bodyZRadius();
    const float share = animShare(critter);
    const float before = lift;
    lift = full * share;
    // Raise her by this tick's share of the lift, the probe keeping her
    // feet on the ground.
    const bent::Vec3f at = critter->getPos() + bent::Vec3f(0.0f, 0.0f, lift - before);
    critter->move(frameLength(), at, critter->getOrient());
    const bent::Vec3f pos = groundControlMoveLocal(bent::Vec3f());
    critter->move(frameLength(), pos, critter->getOrient());
    if (share < 1.0f) return bent::DISPATCH_YIELD;
    stiltMode(dispatch, lift);
    return bent::DISPATCH_POP;
}

StiltMode::StiltMode(PlayerDispatch* owner, float lifted) : FallStiltsBase(owner) {
    lift = lifted;
    const Critter* critter = getCritter();
    if (critter->species != nullptr) {
        mud::ConfigTable table("species");
        if (table.findSubTable(critter->species->name))
            speedMult = table.getFloat("stiltSpeedMult", 1.0f, 0.0f, 10.0f);
    }
}

void StiltMode::readStickState() {
    GroundControlBase::readStickState();
    desiredSpeed *= speedMult;
}

void StiltMode::setWalkAnim(float speed) {
    Critter* critter = getCritter();
    const bool holding = critter->getInvention() != nullptr;
    const int id = speed > 0.0f ? (holding ? kAnimWalkHolding : kAnimWalk)
                                : (holding ? kAnimIdleHolding : kAnimIdle);
    if (critter->getAnimId() != id) critter->setAnim(id, 2, 0);
    if (speed > 0.0f) dispatch->setAnimRate(dispatch->calcAnimRate(id, speed));
}

bent::DispatchResult StiltMode::update() {
    Critter* critter = getCritter();
    if (buttonPressed(&dispatch->controller, BUTTON_JUMP)) {
        critter->retractStilts();
        critter->setAnim(
            critter->getInvention() != nullptr ? kAnimDownStiltsHolding : kAnimDownStilts, 4, 0);
        waitForStiltAnimDone(dispatch, lift);
        return bent::DISPATCH_POP;
    }
    readStickState();
    handleWalk();
    handlePlatform();
    handleFields();
    handleItems();
    return bent::DISPATCH_YIELD;
}

WaitForStiltAnimDone::WaitForStiltAnimDone(PlayerDispatch* owner, float lifted)
    : FallStiltsBase(owner), startLift(lifted) {
    lift = lifted;
}

bent::DispatchResult WaitForStiltAnimDone::update() {
    Critter* critter = getCritter();
    const float share = animShare(critter);
    const float before = lift;
    lift = startLift * (1.0f - share);
    const bent::Vec3f at = critter->getPos() - bent::Vec3f(0.0f, 0.0f, before - lift);
    critter->move(frameLength(), at, critter->getOrient());
    const bent::Vec3f pos = groundControlMoveLocal(bent::Vec3f());
    critter->move(frameLength(), pos, critter->getOrient());
    if (share < 1.0f) return bent::DISPATCH_YIELD;
    critter->deactivateStilts();
    fallMode(dispatch, true);
    return bent::DISPATCH_POP;
}

}  // namespace game
