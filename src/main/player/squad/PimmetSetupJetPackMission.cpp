/*
 * Refreshes the jet-pack tank by calling setupPimmetJetPack() both when a script pushes the
 * mission and on its single update.
 */
#include "main/player/squad/PimmetSetupJetPackMission.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/player/youngest/PimmetMovement.h"

namespace game {

bent::DispatchResult PimmetSetupJetPackMission::update() {
    if (Critter* c = getCritter()) setupPimmetJetPack(c);
    return bent::DISPATCH_POP;
}

void pimmetSetupJetPackMission(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr) return;
    dispatch->push(new PimmetSetupJetPackMission());
    // Runs after the push, so the tank is right before the mission's first update.
    if (Critter* c = dispatch->getCritter()) setupPimmetJetPack(c);
}

}  // namespace game
