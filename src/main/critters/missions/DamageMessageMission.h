#pragma once

#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// The standard reaction to damage: "ouch" once, untargetable and
// invulnerable meanwhile; a critter out of hit points goes. Settled here:
// at the end invulnerability is cleared only when this reaction set it and
// no invulnerability task runs for the critter, so what a script or a task
// set meanwhile stays.
class DamageMessageMission : public AIMission {
public:
    bent::DispatchResult update() override;

    bool setInvulnerable = false;

private:
    bent::DispatchResult finish();
};

// Pushes the reaction for damage while the critter is not invulnerable.
void defaultCritterMessageHandler(AIDispatch* d, const mud::Message& message);

}  // namespace game
