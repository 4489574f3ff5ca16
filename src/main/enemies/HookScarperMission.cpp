/*
 * Drives a fleeing critter as a small state machine on top of the player-tracking boid. The
 * dispatch calls update(), which hands the tick to runStep() or standStep(); both refresh the
 * player distance and then let handleState() pick the state, and a step that finds the state is no
 * longer its own returns -1 so that the other one takes over in the same call. Panic is timed by
 * the mission's own clock against lastScare, and that clock advances only while running.
 */
#include "main/enemies/HookScarperMission.h"

#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/enemies/EnemyKit.h"

namespace game {

HookScarperMission::HookScarperMission(AIDispatch* d) : AIPlayerTrackingBoid(d, nullptr, nullptr) {
    Critter* c = boidCritter();
    if (c == nullptr) return;
    if (const Species* s = c->species) {
        const mud::ConfigTable& t = s->config;
        panicTime = t.getFloat("panicTime", 3.0f, 0.0f, 3600.0f);
        runAnimSpeed = t.getFloat("runScaredAnimSpeed", s->runAnimSpeed);
        runSpeed = t.getFloat("runScaredSpeed", s->runSpeed, 0.0f, 1000.0f);
    }
    // Puts the last scare further back than panicTime, so no panic is due at clock 0: with 3 s,
    // lastScare is -4 and 0 - (-4) = 4 is not below 3.
    lastScare = -1.0f - panicTime;
    c->enableNavigation(kNavMask);
    setHeading(mud::coords::heading(c->getOrient()));
}

// A target of 0 while CALMING is what brings the run to a stop; handleState() then waits for the
// speed to drop.
float HookScarperMission::getTargetSpeed() const { return state == CALMING ? 0.0f : runSpeed; }

float HookScarperMission::getMaxSpeed() const { return 2.0f * runSpeed; }

void HookScarperMission::handleState() {
    // A near child renews lastScare on every tick, so panicTime counts from the moment she leaves
    // the tracking distance.
    if (playerDistance < trackingDistance) lastScare = clock;
    if (clock - lastScare < panicTime) {
        state = PANIC;
    } else if (state == PANIC) {
        // Panic ends through CALMING, not straight in STANDING, so the critter slows down first.
        // With a runSpeed of 5 it stands once its speed is below 2.5.
        state = CALMING;
    } else if (state == CALMING && speed < 0.5f * runSpeed) {
        state = STANDING;
    }
}

bent::DispatchResult HookScarperMission::update() {
    // The first tick counts as panic. If the child is far away, handleState() turns it into
    // CALMING at once.
    if (state == START) state = PANIC;
    for (;;) {
        // This cannot loop forever: the clock stands still between the two steps, so the state one
        // of them leaves is the state the other accepts.
        const bent::DispatchResult r = state == STANDING ? standStep() : runStep();
        if (r != -1) return r;
    }
}

bent::DispatchResult HookScarperMission::runStep() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    trackPlayer();
    handleState();
    if (state != PANIC && state != CALMING) return -1;
    HeadingPush push{0.0f, 0.0f};
    push.compile(steerFromPlayer());
    push.compile(steerFromWalls());
    calculateMovement(push);
    const int run = critteranim::findOrAdd(kRunAnim, -1, 0);
    if (c->animId != run) dispatch->setAnim(run, AIBase::kLoopAnim);
    // The rate follows the actual speed, so the clip slows down with the critter while it calms.
    dispatch->setAnimRate(animRateFor(speed, runAnimSpeed * c->scale));
    dispatch->tryMoveGravity(mud::coords::orient(heading, 0.0f, 0.0f),
                             bent::Vec3f(velocity.x, velocity.y, 0.0f), true, true, true);
    clock += frameLength();
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult HookScarperMission::standStep() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    trackPlayer();
    handleState();
    if (state != STANDING) return -1;
    if (c->animId != kStandAnim) dispatch->setAnim(kStandAnim, AIBase::kLoopAnim);
    return bent::DISPATCH_YIELD;
}

void setupHookThrowerScarper(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    // Must come before the push, so that no older behaviour thread goes on steering the critter
    // beside the new mission.
    dispatch->killOtherThreads();
    dispatch->push(new HookScarperMission(dispatch));
}

}  // namespace game
