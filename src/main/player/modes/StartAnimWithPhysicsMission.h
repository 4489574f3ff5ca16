#pragma once

#include "main/player/modes/GroundControlBase.h"

namespace game {

// Plays one animation while gravity and the platform underfoot keep
// working; ends when the animation has played out (a missing one at once).
class StartAnimWithPhysicsMission : public GroundControlBase {
public:
    StartAnimWithPhysicsMission(PlayerDispatch* dispatch, int animId, unsigned flags, float rate)
        : GroundControlBase(dispatch), animId(animId), animFlags(flags), animRate(rate) {}
    bent::DispatchResult update() override;

    bool started = false;
    int animId;
    unsigned animFlags;
    float animRate;
};

StartAnimWithPhysicsMission* startAnimWithPhysicsMission(PlayerDispatch* dispatch, int animId,
                                                         unsigned flags, float rate);

}  // namespace game
