/*
 * Lets a rat wander by combining heading pushes and bolt for a set time when the child comes
 * close. Each update advances the rat's own clock before handing over to RatBoidMission;
 * handleState stamps that clock when a panic begins and measures against it to end one. The speed
 * and turn overrides read the same state, so entering or leaving RAT_PANIC is what switches them.
 */
#include "main/enemies/ScaredyRatMission.h"

#include <cmath>

#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;

}  // namespace

ScaredyRatMission::ScaredyRatMission(AIDispatch* d, mud::AIPath* path, HenchmenControl* control)
    : RatBoidMission(d, path, control) {
    const Critter* c = boidCritter();
    if (c != nullptr && c->species != nullptr) {
        const mud::ConfigTable& t = c->species->config;
        panicDistance = t.getFloat("panicDistance", 3.0f);
        panicSpeed = t.getFloat("panicSpeed", 5.0f);
        panicTime = t.getFloat("panicTime", 1.0f);
        panicTurnSpeed = t.getFloat("panicTurnSpeed", c->species->turnSpeed);
    }
    panicStart = -1.0f - panicTime;
    meanderHeading = heading;
}

bent::DispatchResult ScaredyRatMission::update() {
    clock += frameLength();
    return RatBoidMission::update();
}

float ScaredyRatMission::getTargetSpeed() const {
    if (state == RAT_PANIC) return panicSpeed;
    return RatBoidMission::getTargetSpeed();
}

float ScaredyRatMission::getMaxSpeed() const {
    const float run = RatBoidMission::getMaxSpeed();
    return state == RAT_PANIC ? std::fmax(run, panicSpeed) : run;
}

float ScaredyRatMission::getMaxTurn() const {
    // Turns degrees per second into radians per frame: 360 at 30 frames a second gives about 0.21.
    if (state == RAT_PANIC) return panicTurnSpeed * kDegToRad / frameRate();
    return AIBoidControl::getMaxTurn();
}

void ScaredyRatMission::handleState() {
    if (playerDistance <= panicDistance && state != RAT_PANIC) {
        state = RAT_PANIC;
        panicStart = clock;
        // The negated offset points directly away from the child.
        meanderHeading = mud::coords::heading(-offsetToPlayer);
        return;
    }
    // A child who stays close does not prolong a running panic: the rat drops to RAT_SLOW here,
    // and the next call with the child in range starts a new one.
    if (state == RAT_PANIC && clock - panicStart >= panicTime) {
        state = RAT_SLOW;
        return;
    }
    RatBoidMission::handleState();
}

HeadingPush ScaredyRatMission::meander() { return {meanderStep(), 1.0f}; }

HeadingPush ScaredyRatMission::avoidOtherRats() const {
    HeadingPush p{0.0f, 0.0f};
    for (const RatBoidMission* r = head(); r != nullptr; r = r->next())
        p.compile(steerFromThing(r->getCritter()));
    return p;
}

void ScaredyRatMission::calculateRunMovement() {
    HeadingPush p{0.0f, 0.0f};
    p.compile(meander());
    p.compile(steerFromTerritoryEdge());
    p.compile(avoidOtherRats());
    p.compile(steerFromPlayer());
    p.compile(steerFromWalls());
    calculateMovement(p);
    constrainMovementToTerritory();
}

}  // namespace game
