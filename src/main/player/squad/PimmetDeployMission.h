#pragma once

#include "main/critters/AIMission.h"
#include "main/critters/CritterLink.h"

namespace game {

// The youngest child shown at the eldest's back while the release
// animation plays ("pimmet_deploy"). Never ends by itself; its
// destruction hides her again and gives her back the feature "critter".
//
// Settled here: with no eldest in the squad nothing happens and the frame
// pops; both children are held weakly, and a youngest child that is gone
// or being destroyed is not touched.
class PimmetDeployMission : public AIMission {
public:
    PimmetDeployMission(Critter* youngest, Critter* eldest);
    ~PimmetDeployMission() override;
    bent::DispatchResult update() override;

    CritterLink youngest;
    CritterLink eldest;
};

void pimmetDeployMission(AIDispatch* dispatch, const char* args);

}  // namespace game
