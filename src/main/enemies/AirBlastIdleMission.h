#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace game {

class AIDispatch;
class HenchmenControl;

// The air-blast attacker's patrol idle: it stands where it is, facing as
// it does, playing "idle_2" for a few runs after an attack (its last clip
// was "attack_1") and "idle_1" over and over otherwise. It never ends: the
// henchmen control's detection deletes its thread.
class AirBlastIdleMission : public AIMission {
public:
    static constexpr int kAttackAnim = anims::ATTACK_1;
    static constexpr int kIdleAnim = anims::IDLE_1;
    static constexpr int kSettleAnim = anims::IDLE_2;
    static constexpr int kSettleRuns = 3;
    static constexpr unsigned kIdleGroup = 2;

    bent::DispatchResult update() override;

    int32_t started = 0;
    int32_t settleCount = 0;
};

void startAirBlastIdleMission(AIDispatch* dispatch, HenchmenControl* control);

}  // namespace game
