/*
 * Ties four script names to the setup functions of their enemies and creates the debug option they
 * share.
 */
#include "main/enemies/BlastAndHookRegistrations.h"

#include "elem/bent/core/DebugOption.h"
#include "main/critters/AIDispatch.h"
#include "main/enemies/AirBlastAttackMission.h"
#include "main/enemies/BellowsLadyAttackMission.h"
#include "main/enemies/HookScarperMission.h"
#include "main/enemies/HookThrowerAttackMission.h"

namespace game {

bent::DebugOption& showCritterDebug() {
    // Constructed on the first call and kept until the program ends, so each caller gets the same
    // option.
    static bent::DebugOption option("draw critter AI debug", 0, 0, 2);
    return option;
}

void registerBlastAndHookMissions() {
    AIDispatch::registerMissionFactory("fluteblast_postup", setupGorbman);
    AIDispatch::registerMissionFactory("airblast_postup", setupBellowsLady);
    AIDispatch::registerMissionFactory("hook_thrower_patrol", setupHookThrower);
    AIDispatch::registerMissionFactory("hook_thrower_scarper", setupHookThrowerScarper);
    // The result is dropped on purpose: the call makes the option exist from registration on.
    showCritterDebug();
}

}  // namespace game
