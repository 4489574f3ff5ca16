#pragma once

#include "elem/bent/core/Weakable.h"
#include "main/critters/AIMission.h"

namespace mud {
class AIPath;
class Thing;
}  // namespace mud

namespace game {

class AIDispatch;

// A patrol that shoots: follows its path on a thread of its own until the
// player comes within 15, then drops the patrol and attacks, and patrols
// again. Settled here: the path is held weakly; a path that went patrols
// nowhere, and the wait for the player still runs.
class ShootingFollowMission : public AIMission {
public:
    static constexpr float kRange = 15.0f;
    ShootingFollowMission(mud::AIPath* p, float r);
    bent::DispatchResult update() override;

    float radius;
    bent::WeakPtr<mud::AIPath> path;
};

// Turns toward the player, then leaves a shot at the player behind and
// ends. Settled here: without a player critter it ends at once.
class AttackPlayerMission : public AIMission {
public:
    bent::DispatchResult update() override;
};

// Waits one second; it shoots nothing.
class ShootMission : public AIMission {
public:
    explicit ShootMission(mud::Thing* t);
    bent::DispatchResult update() override;

    bent::WeakPtr<mud::Thing> target;
};

void shootingFollowMission(AIDispatch* d, mud::AIPath* path, float radius);
void attackPlayerMission(AIDispatch* d);
void shootMission(AIDispatch* d, mud::Thing* target);

}  // namespace game
