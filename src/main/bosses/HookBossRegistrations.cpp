/*
 * Registers the setup functions and message handlers of the hook boss and the hallway fight under
 * their species names.
 */
#include "main/bosses/HookBossRegistrations.h"

#include "main/bosses/HookBoss.h"
#include "main/bosses/HookHallway.h"
#include "main/critters/AIDispatch.h"

namespace game {

void registerHookBossMissions() {
    AIDispatch::registerMissionFactory("qrm_boss", setupHookBoss);
    QRMBossMission::lastState();
    AIDispatch::registerMessageMissionFactory("qrm_boss_message", qrmBossMessageHandler);
    AIDispatch::registerMissionFactory("qrm_hallway", setupQRMHallway);
    AIDispatch::registerMessageMissionFactory("hook_message", qrmHallwayMessageHandler);
    // Called for its side effect: the first call builds the static state variable.
    QRMHallwayAttackMission::cameraState();
}

}  // namespace game
