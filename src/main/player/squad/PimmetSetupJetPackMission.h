#pragma once

#include "main/critters/AIMission.h"

namespace game {

// A script's refresh of the youngest child's jet-pack tank
// ("setup_pimmet_jetpack"): the tank shows or goes with the "jumper" at
// once, and again on the frame's one update, without waiting for her
// control's next tick.
class PimmetSetupJetPackMission : public AIMission {
public:
    bent::DispatchResult update() override;
};

void pimmetSetupJetPackMission(AIDispatch* dispatch, const char* args);

}  // namespace game
