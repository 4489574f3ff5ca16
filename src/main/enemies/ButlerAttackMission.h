#pragma once

#include "main/critters/CritterAnimIds.h"
#include "main/enemies/HenchmenAttackMission.h"

namespace game {

class AIDispatch;

// The butler: a henchman that walks its beat ("butler_patrol PATH") with
// the bottle in hand and chases the child with the henchmen chase. Where
// the chase is blocked it stops to face the child with "detect" (one time
// in a hundred "idle") at a quarter speed, then takes up the pursuit.
//
// Settled here: a null or empty path name finds no path, so nothing is
// started and no bottle is given.
class ButlerAttackMission : public HenchmenAttackMission {
public:
    static constexpr int kIdleAnim = anims::IDLE;
    static constexpr int kDetectAnim = anims::DETECT;

    explicit ButlerAttackMission(Critter* critter) : HenchmenAttackMission(critter) {}
    bent::DispatchResult handleBlocked() override;
};

void setupButlerPatrol(AIDispatch* dispatch, const char* args);
void spawnButlerAttackMission(AIDispatch* dispatch);

}  // namespace game
