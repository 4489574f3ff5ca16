/*
 * Waits for an attack press on behalf of a script, plays the bite and then ends. update() tells
 * its stages apart by biteCount, and the registration function at the end ties the script names to
 * the functions that create the missions.
 */
#include "main/player/squad/PimmetWaitForBiteMission.h"

#include "elem/bent/gamecube/Controller.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/player/squad/PimmetDeployMission.h"
#include "main/player/squad/PimmetSetupJetPackMission.h"

namespace game {

bent::DispatchResult PimmetWaitForBiteMission::update() {
    bent::ControllerState* pad = getGameController();
    const int b = BUTTON_ATTACK;
    if (buttonPressed(pad, b)) {
        // Two attack animations are queued for one press, while biteCount rises by one only.
        startAnimMission(dispatch, "attack", false, true, false, 1.0f, -1.0f, false);
        startAnimMission(dispatch, "attack", false, true, false, 1.0f, -1.0f, false);
        ++biteCount;
        return bent::DISPATCH_RUN;
    }
    // With one press counted, the first update without a new press lands here: it restarts the
    // attack animation on the critter and pops. Before a press the count is 0 and the mission
    // yields.
    if (biteCount == 1) {
        if (Critter* c = getCritter()) {
            const int attack = critteranim::findOrAdd("attack", -1, 0);
            if (attack >= 0) c->setAnim(attack, mud::ANIM_RESTART, 0);
        }
        return bent::DISPATCH_POP;
    }
    return bent::DISPATCH_YIELD;
}

void pimmetWaitForBiteMission(AIDispatch* dispatch, const char*) {
    if (dispatch != nullptr) dispatch->push(new PimmetWaitForBiteMission());
}

// The strings are the keys under which the missions are registered, so they must match what the
// scripts write.
void registerPimmetMissions() {
    AIDispatch::registerMissionFactory("pimmet_deploy", pimmetDeployMission);
    AIDispatch::registerMissionFactory("setup_pimmet_jetpack", pimmetSetupJetPackMission);
    AIDispatch::registerMissionFactory("waitForBite", pimmetWaitForBiteMission);
}

}  // namespace game
