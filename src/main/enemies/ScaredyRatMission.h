#pragma once

#include "main/enemies/RatBoidMission.h"

namespace game {

// The scaredy rat: wanders as the walking rat does but with heading
// pushes, and panics, running off fast, when the child comes within its
// panic distance; after the panic time it slows down and pauses.
class ScaredyRatMission : public RatBoidMission {
public:
    ScaredyRatMission(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control);

    bent::DispatchResult update() override;
    float getTargetSpeed() const override;
    float getMaxSpeed() const override;
    float getMaxTurn() const override;
    void calculateRunMovement() override;
    void handleState() override;
    HeadingPush meander();
    HeadingPush avoidOtherRats() const;

    float panicSpeed = 5.0f;
    float panicTime = 1.0f;
    float panicDistance = 3.0f;
    float panicTurnSpeed = 360.0f;
    float clock = 0.0f;
    float panicStart = -2.0f;
};

}  // namespace game
