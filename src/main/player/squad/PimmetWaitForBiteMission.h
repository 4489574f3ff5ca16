#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"

namespace game {

// A script's wait for the youngest child's bite ("waitForBite"): a fresh
// press of the attack button plays "attack" twice; the first update after
// those two ends the wait.
class PimmetWaitForBiteMission : public AIMission {
public:
    bent::DispatchResult update() override;

    int32_t biteCount = 0;
};

void pimmetWaitForBiteMission(AIDispatch* dispatch, const char* args);

// The youngest child's script missions, into the mission registry.
void registerPimmetMissions();

}  // namespace game
