/*
 * Runs the stilts as a chain of frames: one raises the child, one walks her and one lowers her
 * before a fall. Each hands its lift to the next, because a new frame would otherwise start from
 * zero and put the ground probe at the wrong height. The raising and lowering frames set no
 * animation themselves; they read the progress of the one already playing, so it must be set
 * before they are pushed. While walking, the inhaler and the first-person view go on top of the
 * stilt frame, whereas a jump press replaces it.
 */
#include "main/player/modes/StiltMode.h"

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/CameraMode.h"
#include "main/player/modes/FallMode.h"
#include "main/player/modes/InhalerMode.h"

namespace game {

namespace {

// 0 .. 1 through the current animation; 1 once it has played out.
float animShare(const Critter* critter) {
    if (critter->isAnimFinished() || critter->body == nullptr) return 1.0f;
    const float p = critter->body->getAnimProgress();
    // A NaN fails both comparisons and so counts as played out, which keeps it from reaching the
    // lift and the position.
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
    return moveOnStilts(velocity, lift);
}

bent::DispatchResult ExtendStiltsMode::update() {
    Critter* critter = getCritter();
    const float full = critter->bodyZRadius();
    const float share = animShare(critter);
    const float before = lift;
    // The lift is worked out from the progress and not summed up, so it ends at exactly the full
    // height. With a half height of 0.8 and progress going from 0.25 to 0.5, the lift goes from
    // 0.2 to 0.4 and she rises by 0.2.
    lift = full * share;
    // Raise her by this tick's share of the lift, the probe keeping her
    // feet on the ground.
    const bent::Vec3f at = critter->getPos() + bent::Vec3f(0.0f, 0.0f, lift - before);
    critter->move(frameLength(), at, critter->getOrient());
    const bent::Vec3f pos = groundControlMoveLocal(bent::Vec3f());
    critter->move(frameLength(), pos, critter->getOrient());
    if (share < 1.0f) return bent::DISPATCH_YIELD;
    // The stilt frame is pushed only at a share of 1, so it starts with the full lift.
    stiltMode(dispatch, lift);
    return bent::DISPATCH_POP;
}

StiltMode::StiltMode(PlayerDispatch* owner, float lifted) : FallStiltsBase(owner) {
    lift = lifted;
    const Critter* critter = getCritter();
    // Without a species or a table of its name, the multiplier keeps its default of 1.
    if (critter->species != nullptr) {
        mud::ConfigTable table("species");
        if (table.findSubTable(critter->species->name))
            speedMult = table.getFloat("stiltSpeedMult", 1.0f, 0.0f, 10.0f);
    }
}

void StiltMode::readStickState() {
    GroundControlBase::readStickState();
    // Scales the speed that the base has just read: at a multiplier of 1.5, a wanted speed of 4
    // becomes 6.
    desiredSpeed *= speedMult;
}

void StiltMode::setWalkAnim(float speed) {
    Critter* critter = getCritter();
    const bool holding = critter->getInvention() != nullptr;
    const int id = speed > 0.0f ? (holding ? anims::WALK_STILTS_HOLDING : anims::WALK_STILTS)
                                : (holding ? anims::IDLE_HOLDING_STILTS : anims::IDLE_STILTS);
    // The animation is set only when it changes, but the rate is set on every moving tick, since
    // the speed can change while the walk stays the same.
    if (critter->getAnimId() != id) critter->setAnim(id, mud::ANIM_LOOP, 0);
    if (speed > 0.0f) dispatch->setAnimRate(dispatch->calcAnimRate(id, speed));
}

bool StiltMode::standsInWater() const {
    const Critter* critter = getCritter();
    if (mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return false;
    const bent::Vec3f feet = critter->getPos() - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius());
    // Her position lies a half height plus the lift above the ground. At a height of 1.6, with
    // both at 0.8, the feet are at 0.8 and the segment ends at -0.1, just past the tips.
    const bent::Vec3f tips = feet - bent::Vec3f(0.0f, 0.0f, lift + 0.1f);
    mud::SimCollisionResult hit;
    return mud::g_sim->thingTree->collideSegment(critter, feet, tips, kWaterMask, &hit);
}

void StiltMode::handleRipples() {
    if (!standsInWater()) {
        // Leaving the water clears the wait, so the next step into it ripples at once.
        rippleWait = 0;
        return;
    }
    // A ripple sets the wait to 30, the next 30 ticks count it down to 0, and the 31st starts
    // another.
    if (rippleWait-- > 0) return;
    rippleWait = kRippleTicks - 1;
    ++ripples;
    Critter* critter = getCritter();
    twig::CellSet cells;
    critter->getEffectCells(&cells);
    mud::EffectHandle ripple;
    ripple.init("fx_instances/fx_ripple", cells, 0, critter, nullptr, -1);
    ripple.setOriginTransform("root");
    // Released at once to play out.
    ripple.stop(false);
}

bent::DispatchResult StiltMode::update() {
    Critter* critter = getCritter();
    // The attack press is left for the inhaler's frame, which fires on it.
    if (heldInhaler(critter) != nullptr && buttonFresh(dispatch->controller, BUTTON_ATTACK)) {
        // Pushed without popping this frame, which stays below with its lift and ripple count.
        inhalerMode(dispatch, lift);
        return bent::DISPATCH_RUN;
    }
    if (offerFirstPerson(dispatch)) return bent::DISPATCH_RUN;
    if (buttonPressed(&dispatch->controller, BUTTON_JUMP)) {
        // This only begins the retraction; deactivateStilts takes the stilts off once she is down.
        critter->retractStilts();
        // Set before the waiting frame is pushed, as that frame takes its progress from whatever
        // is playing.
        critter->setAnim(
            critter->getInvention() != nullptr ? anims::DOWN_STILTS_HOLDING : anims::DOWN_STILTS,
            mud::ANIM_RESTART, 0);
        waitForStiltAnimDone(dispatch, lift);
        return bent::DISPATCH_POP;
    }
    readStickState();
    handleWalk();
    handlePlatform();
    handleFields();
    handleItems();
    handleRipples();
    return bent::DISPATCH_YIELD;
}

// startLift keeps the height she began from, since lift itself shrinks each tick and could not
// serve as the base of the share.
WaitForStiltAnimDone::WaitForStiltAnimDone(PlayerDispatch* owner, float lifted)
    : FallStiltsBase(owner), startLift(lifted) {
    lift = lifted;
}

bent::DispatchResult WaitForStiltAnimDone::update() {
    Critter* critter = getCritter();
    const float share = animShare(critter);
    const float before = lift;
    // From a start of 0.8, a share of 0.25 leaves 0.6, so the first such tick lowers her by 0.2.
    lift = startLift * (1.0f - share);
    const bent::Vec3f at = critter->getPos() - bent::Vec3f(0.0f, 0.0f, before - lift);
    critter->move(frameLength(), at, critter->getOrient());
    const bent::Vec3f pos = groundControlMoveLocal(bent::Vec3f());
    critter->move(frameLength(), pos, critter->getOrient());
    if (share < 1.0f) return bent::DISPATCH_YIELD;
    // At a share of 1 the lift is 0, so the stilts come off with no height left to drop.
    critter->deactivateStilts();
    fallMode(dispatch, true);
    return bent::DISPATCH_POP;
}

}  // namespace game
