#pragma once

#include <utility>
#include <vector>

#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// Sleeps until the player comes within 4, wakes, runs at where the player
// was and attacks, over and over. Settled here: without a player critter
// the run waits a tick and looks again.
class RedshirtHackMission : public AIMission {
public:
    bent::DispatchResult update() override;
};

// Fires a named teleport every tick the critter's box meets the player's.
class WarpPlayerToSpotOnTouchMission : public AIMission {
public:
    explicit WarpPlayerToSpotOnTouchMission(const char* name) : teleportName(name) {}
    bent::DispatchResult update() override;

    const char* teleportName;
};

// Plays each of its animations a number of times in turn, for ever.
class HenchmanCycleAnimsMission : public AIMission {
public:
    bent::DispatchResult update() override;

    std::vector<std::pair<int, int>> anims;
    int current = 0;
    int plays = 0;
};

void redshirtHackMission(AIDispatch* d, const char* args);
void RafterRatMission(AIDispatch* d, const char* args);
void HenchmanDemoMission(AIDispatch* d, const char* args);

}  // namespace game
