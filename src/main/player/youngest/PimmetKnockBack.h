#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/player/modes/GroundControlBase.h"

namespace game {

// The youngest child thrown back by a hit: a flight, a slump once she has
// landed, and getting up.
//
// Settled here:
// - A direction whose horizontal part is shorter than kFlatEpsilon is
//   replaced by her backward axis; any other is flattened and normalised.
// - "ouchVelocity" and "frictionDecc" are taken at 0 or more.
// - Thrown where no ground is found for kMaxAirborneTicks ticks in a row
//   she goes over to a lethal fall, so a throw into a pit still ends.
class PimmetKnockBack : public GroundControlBase {
public:
    static constexpr int kMaxAirborneTicks = 30;
    enum { kStart = 0, kFlying = 1, kSlumped = 2, kGettingUp = 3 };

    PimmetKnockBack(PlayerDispatch* owner, const bent::Vec3f& dir);

    bent::DispatchResult update() override;

    float speed = 10.0f;
    float deceleration = 100.0f;
    bent::Vec3f direction;
    bool landed = false;
    int airborneTicks = 0;
};

PimmetKnockBack* pimmetKnockBack(PlayerDispatch* dispatch, const bent::Vec3f& direction);

}  // namespace game
