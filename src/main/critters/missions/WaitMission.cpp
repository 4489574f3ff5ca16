/*
 * Holds a critter's mission queue for a number of ticks, a time, a loss of hit points or the
 * player's approach, and also carries out short jobs such as warping and fading in. Countdowns are
 * tested before they are reduced, and the tests are written so that NaN ends the wait. Tick counts
 * use missionTicksPerSecond(), while the timers in seconds subtract the engine's tick length.
 */
#include "main/critters/missions/WaitMission.h"

#include <cmath>

#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"

namespace game {

float missionTicksPerSecond() {
    bent::Scheduler* s = mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr;
    if (s != nullptr) {
        float tps = 1.0f / s->secondsPerTick;
        if (std::isfinite(tps) && tps > 0.0f) return tps;
    }
    return mud::g_updateTicksPerSecond;
}

// A count of 3 yields three times and pops on the fourth update.
bent::DispatchResult WaitMission::update() {
    if (!(framesLeft > 0.0f)) return bent::DISPATCH_POP;
    framesLeft -= 1.0f;
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult WaitTimeMission::update() {
    if (!(secondsLeft > 0.0f)) return bent::DISPATCH_POP;
    secondsLeft -= mud::g_secondsPerUpdateTick;
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult WaitForDamageMission::update() {
    Critter* c = getCritter();
    // The comparison is with the hit points at creation: made at 50, healed to 60 and then hit
    // down to 55, the critter still waits.
    if (c == nullptr || c->hitPoints < hitPoints || !(secondsLeft > 0.0f))
        return bent::DISPATCH_POP;
    secondsLeft -= mud::g_secondsPerUpdateTick;
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult WaitForPlayerInRangeMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    Critter* player = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    float wait = kMaxWait;
    if (player != nullptr) {
        float d = (player->position - c->position).length();
        if (d <= range) return bent::DISPATCH_POP;
        // At 30 units with a range of 10 this gives 2.5 s, or 75 ticks at 30 a second. The cap
        // applies from 45 units beyond the range, and its negated test also catches NaN.
        wait = 0.5f + (d - range) * 0.1f;
        if (!(wait <= kMaxWait)) wait = kMaxWait;
    }
    dispatch->push(
        new WaitMission(static_cast<float>(static_cast<int>(wait * missionTicksPerSecond()))));
    // The distance is measured again when the pushed wait has ended and this update runs once
    // more.
    return bent::DISPATCH_RUN;
}

bent::DispatchResult RecalcNavCellMission::update() {
    if (Critter* c = getCritter()) c->findCurrentNavCell();
    return bent::DISPATCH_POP;
}

bent::DispatchResult WarpToPointMission::update() {
    if (Critter* c = getCritter()) c->warp(position, orientation, cell);
    return bent::DISPATCH_POP;
}

RezInMission::RezInMission() : step(1.0f / (3.0f * missionTicksPerSecond())) {}

bent::DispatchResult RezInMission::update() {
    // Counts even without a critter, so the mission still ends. At 30 ticks a second, update 45
    // sets alpha to 0.5 and update 90 sets it to 1 and pops.
    ++count;
    if (Critter* c = getCritter()) c->alpha = std::fmin(1.0f, count * step);
    // The small margin keeps 30 ticks a second at 90 steps despite rounding.
    if (count < static_cast<int>(std::floor(3.0f * missionTicksPerSecond() + 1e-3f)))
        return bent::DISPATCH_YIELD;
    return bent::DISPATCH_POP;
}

void waitMission(AIDispatch* d, float frames) {
    if (d == nullptr) return;
    // 0.2 frames becomes one tick. An infinite count would never run down, so a value that is not
    // finite becomes 0 and ends at the first update.
    d->push(new WaitMission(std::isfinite(frames) ? std::ceil(frames) : 0.0f));
}

void waitTimeMission(AIDispatch* d, float seconds) {
    if (d != nullptr) d->push(waitTimeThread(seconds));
}

AIMission* waitTimeThread(float seconds) {
    return new WaitTimeMission(std::isfinite(seconds) ? seconds : 0.0f);
}

void waitForDamageMission(AIDispatch* d, float seconds) {
    if (d == nullptr) return;
    Critter* c = d->getCritter();
    d->push(new WaitForDamageMission(std::isfinite(seconds) ? seconds : 0.0f,
                                     c != nullptr ? c->hitPoints : 0));
}

void waitForPlayerInRangeMission(AIDispatch* d, float range) {
    if (d != nullptr) d->push(new WaitForPlayerInRangeMission(range));
}

void recalcNavCellMission(AIDispatch* d, const char*) {
    if (d != nullptr) d->push(new RecalcNavCellMission);
}

void warpToPointMission(AIDispatch* d, const bent::Vec3f& p, mud::Cell* cell,
                        const bent::Quat4f& q) {
    if (d != nullptr) d->push(new WarpToPointMission(p, q, cell));
}

void rezInMission(AIDispatch* d) {
    if (d != nullptr) d->push(new RezInMission);
}

}  // namespace game
