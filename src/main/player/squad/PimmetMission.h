#pragma once

#include "main/critters/AIMission.h"
#include "main/critters/CritterLink.h"

namespace game {

// The youngest child carried: while an older child plays, her own critter
// is hidden, not a "critter" and not solid (the pack critter shows her on
// the eldest's back). The frame never ends by itself; its destruction
// shows her again.
//
// Settled here: she is held weakly, and nothing is restored once she is
// gone or being destroyed (no longer among the live critters).
class PimmetMission : public AIMission {
public:
    PimmetMission(Critter* youngest, Critter* other);
    ~PimmetMission() override;
    bent::DispatchResult update() override { return bent::DISPATCH_YIELD; }

    CritterLink youngest;
    CritterLink other;
};

// Spawns it on a new thread of the dispatch and hides her at once.
PimmetMission* pimmetMission(AIDispatch* dispatch, Critter* other);

// Whether the critter is alive and not being destroyed.
bool isLiveCritter(const Critter* c);

}  // namespace game
