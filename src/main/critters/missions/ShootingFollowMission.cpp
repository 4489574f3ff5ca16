/*
 * Alternates a critter between patrolling a path and attacking the player. State 0 puts the patrol
 * on another thread and waits on this one; when the wait ends, the next update stops the patrol,
 * pushes the attack and resets the state, so the cycle starts over. The attack turns to the player
 * first and then hands over to a shot that only waits.
 */
#include "main/critters/missions/ShootingFollowMission.h"

#include <cmath>

#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/critters/missions/WalkToPointMission.h"

namespace game {

ShootingFollowMission::ShootingFollowMission(mud::AIPath* p, float r) : radius(r), path(p) {}

bent::DispatchResult ShootingFollowMission::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_POP;
    if (state == 0) {
        if (mud::AIPath* p = path.get()) {
            simpleFollowMission(dispatch, p, radius, false, false);
            // The patrol has to be forked off before the wait is pushed, or the wait would sit
            // above it and hold it up.
            dispatch->fork(this);
        }
        waitForPlayerInRangeMission(dispatch, kRange);
        state = 1;
        return bent::DISPATCH_RUN;
    }
    // Without this the old patrol would go on during the attack, and state 0 would add another one
    // each round.
    dispatch->killOtherThreads();
    attackPlayerMission(dispatch);
    state = 0;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult AttackPlayerMission::update() {
    Critter* player = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    if (getCritter() == nullptr || player == nullptr) return bent::DISPATCH_POP;
    if (state == 0) {
        turnToMission(dispatch, player->position, -1.0f);
        state = 1;
        return bent::DISPATCH_RUN;
    }
    shootMission(dispatch, player);
    return bent::DISPATCH_POP;
}

ShootMission::ShootMission(mud::Thing* t) : target(t) {}

bent::DispatchResult ShootMission::update() {
    if (state != 0) return bent::DISPATCH_POP;
    state = 1;
    waitMission(dispatch, missionTicksPerSecond());
    return bent::DISPATCH_RUN;
}

void shootingFollowMission(AIDispatch* d, mud::AIPath* path, float radius) {
    if (d != nullptr) d->push(new ShootingFollowMission(path, radius));
}

void attackPlayerMission(AIDispatch* d) {
    if (d != nullptr) d->push(new AttackPlayerMission);
}

void shootMission(AIDispatch* d, mud::Thing* target) {
    if (d != nullptr) d->push(new ShootMission(target));
}

}  // namespace game
