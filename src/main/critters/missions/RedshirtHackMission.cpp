/*
 * Runs three small behaviours: a critter that sleeps, wakes, charges and attacks in a cycle, a
 * touch test that teleports the player, and an endless round of animations. The first and last
 * push a wait or a walk above themselves and return DISPATCH_RUN, so their next update comes when
 * that pushed mission is over; their own fields remember where to go on. The player is looked up
 * through mud::g_sim at each use because either may be absent.
 */
#include "main/critters/missions/RedshirtHackMission.h"

#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/critters/missions/WalkToPointMission.h"

namespace game {

namespace {

Critter* playerCritter() { return mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr; }

}  // namespace

bent::DispatchResult RedshirtHackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    switch (state) {
        case 0:
            dispatch->setAnim("idle_1", AIBase::kLoopAnim);
            waitForPlayerInRangeMission(dispatch, 4.0f);
            // The next state is set before returning, so the wakeup step runs once the pushed wait
            // has ended.
            state = 1;
            return bent::DISPATCH_RUN;
        case 1:
            dispatch->setAnim("wakeup", AIBase::kOnceAnim);
            waitForAnimDoneMission(dispatch);
            state = 2;
            return bent::DISPATCH_RUN;
        case 2: {
            Critter* player = playerCritter();
            if (player == nullptr) return bent::DISPATCH_YIELD;
            const Species* s = c->species;
            dispatch->setAnim("run", AIBase::kLoopAnim);
            // The player's position is read once here, so the run does not follow a player who
            // moves on. Without a species, both speeds fall back to 1.
            walkToPointMission(dispatch, player->position, s != nullptr ? s->runSpeed : 1.0f,
                               s != nullptr ? s->runAnimSpeed : 1.0f, 3.0f, false, false,
                               s != nullptr ? s->turnSpeed : -1.0f);
            state = 3;
            return bent::DISPATCH_RUN;
        }
        default:
            dispatch->setAnim("attack_1", AIBase::kOnceAnim);
            waitForAnimDoneMission(dispatch);
            state = 0;
            return bent::DISPATCH_RUN;
    }
}

bent::DispatchResult WarpPlayerToSpotOnTouchMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    Critter* player = playerCritter();
    if (player == nullptr || player == c) return bent::DISPATCH_YIELD;
    const bent::BoundingBox& a = c->getBooBounds();
    const bent::BoundingBox& b = player->getBooBounds();
    // The boxes meet when they overlap on all three axes, and touching faces count: x ranges 0 to
    // 2 and 2 to 4 meet at 2.
    bool meet = a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y &&
                b.min.y <= a.max.y && a.min.z <= b.max.z && b.min.z <= a.max.z;
    if (meet && mud::g_sim != nullptr) mud::g_sim->triggerNamedTeleport(teleportName);
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult HenchmanCycleAnimsMission::update() {
    // An empty list would make the index below invalid and the modulo divide by zero.
    if (getCritter() == nullptr || anims.empty()) return bent::DISPATCH_POP;
    if (!dispatch->animFinished()) return bent::DISPATCH_YIELD;
    const int id = anims[size_t(current)].first;
    dispatch->setAnim(id, AIBase::kOnceAnim);
    // Without a body or the animation nothing plays and the wait would end
    // at once: count the play and go on next tick rather than spin here.
    Critter* c = getCritter();
    const bool playing = c->body != nullptr && dispatch->isValidAnim(id);
    // The play is counted when it starts. With a count of 4, the fourth start moves current on,
    // and the last entry wraps to the first.
    if (++plays >= anims[size_t(current)].second) {
        plays = 0;
        current = (current + 1) % static_cast<int>(anims.size());
    }
    if (!playing) return bent::DISPATCH_YIELD;
    waitForAnimDoneMission(dispatch);
    return bent::DISPATCH_RUN;
}

void redshirtHackMission(AIDispatch* d, const char*) {
    if (d != nullptr) d->push(new RedshirtHackMission);
}

void RafterRatMission(AIDispatch* d, const char* args) {
    mud::AIPath* path = mud::AIPath::find(args);
    if (d == nullptr || path == nullptr || path->numPathPoints() < 1) return;
    simpleFollowMission(d, path, 0.001f, false, false);
    auto* touch = new WarpPlayerToSpotOnTouchMission("pimmetwarp_player");
    // Spawned beside the walk instead of pushed over it, so the touch test and the path following
    // run together.
    d->spawn(touch);
}

void HenchmanDemoMission(AIDispatch* d, const char*) {
    if (d == nullptr) return;
    auto* m = new HenchmanCycleAnimsMission;
    for (const char* name : {"idle", "walk", "attack", "ouch"})
        m->anims.emplace_back(critteranim::findOrAdd(name, -1, 0), 4);
    d->push(m);
}

}  // namespace game
