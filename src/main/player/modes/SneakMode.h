#pragma once

#include "main/player/modes/GroundControlBase.h"

namespace game {

// One tick of sneaking: its factory sets the squad's sneak flag, and its
// update walks her by the ground rules with the sneak animations ("sneak"
// moving, "sneak_idle" standing), turning toward the stick's heading by
// six times the tick's share of the remaining angle, clears the flag and
// ends.
//
// Settled here: without a squad there is no flag to set; a species without
// the sneak animations keeps the one it plays.
class SneakMode : public GroundControlBase {
public:
    using GroundControlBase::GroundControlBase;
    bent::DispatchResult update() override;
    void setWalkAnim(float speed) override;
};

SneakMode* sneakMode(PlayerDispatch* dispatch);

}  // namespace game
