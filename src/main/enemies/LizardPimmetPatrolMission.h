#pragma once

#include <cstdint>

#include "main/critters/CritterAnimIds.h"
#include "main/enemies/HenchmenControl.h"

namespace game {

class AIDispatch;

// The lizard: a henchmen control on a named path that walks to each end
// (LizardPatrolWalkLoopMission), spits goo there (LizardSpitMission),
// turns about, idles and walks back. It never attacks; touching the
// youngest child hurts her, unless she is biting ("attack_2", or the
// first kBiteTime of "attack_3"), when the lizard is hurt instead
// (damage type 6). Contact with the other children does nothing.
//
// Settled here: the touch test asks for the youngest child before reading
// her animation, so a squad without her is never touched.
class LizardPimmetPatrolMission : public HenchmenControl {
public:
    static constexpr int kRunAnim = anims::RUN;
    static constexpr int kBiteAnim = anims::ATTACK_2;
    static constexpr int kBiteEndAnim = anims::ATTACK_3;
    static constexpr float kBiteTime = 0.2f;
    static constexpr unsigned kTouchMask = 2064;
    static constexpr float kTouchGrowth = 0.2f;
    static constexpr int kPauseAfterHurt = 50;
    static constexpr int kBiteDamageType = 6;
    static constexpr int kHurtDamageType = 4;

    LizardPimmetPatrolMission(mud::AIPath* path, Critter* critter);

    bent::DispatchResult update() override;
    bool probeDetectOrlimonts() override;
    // The touch test of one tick.
    void touch();

    int32_t pauseCounter = 0;
};

// "pimmet_lizard PATH": the lizard on the named path; nothing is made
// when there is no such path.
void lizardMission(AIDispatch* dispatch, const char* args);

}  // namespace game
