/*
 * Binds the finale's and the wedding fight's names to their setup functions and message handlers
 * in AIDispatch, and sets up the game states that those missions share.
 */
#include "main/bosses/StageBattleRegistrations.h"

#include "main/bosses/PosingHenchman.h"
#include "main/bosses/StageBattle.h"
#include "main/bosses/StageHenchmanBoid.h"
#include "main/bosses/StagePropGuy.h"
#include "main/bosses/VillainTrapDoor.h"
#include "main/bosses/WeddingBossMission.h"
#include "main/critters/AIDispatch.h"

namespace game {

void registerStageBattleMissions() {
    AIDispatch::registerMissionFactory("finale_r1_run", setupStageHenchmanRun);
    AIDispatch::registerMissionFactory("finale_r1_pose", setupStageHenchmanPose);
    AIDispatch::registerMissionFactory("finale_r1_scarper", setupStageHenchmanScarper);
    AIDispatch::registerMissionFactory("finale_r1_flash", setupStageHenchmanFlash);
    AIDispatch::registerMissionFactory("finale_r2_prop", setupStagePropGuy);
    AIDispatch::registerMissionFactory("finale_r2_grusk", setupStageGrusk);
    AIDispatch::registerMissionFactory("finale_r2_prop_update", setPropGuyValues);
    AIDispatch::registerMessageMissionFactory("finale_henchman_message", henchmanMessageHandler);
    AIDispatch::registerMessageMissionFactory("finale_propguy_message", propGuyMessageHandler);
    // From here on setFinaleResult and the health monitor write through bound variables instead of
    // looking the names up. The call also resets the result to 0 and the health to 10.
    initStageBattleStates();
    AIDispatch::registerMissionFactory("grusk_boss", aiGruskBossMission);
    AIDispatch::registerMessageMissionFactory("grusk_wedding_boss_message",
                                              aiGruskBossMessageHandler);
    // The result is unused; the call is made for its binding, so that the state is there before a
    // script asks for it.
    gruskBattleState();
}

}  // namespace game
