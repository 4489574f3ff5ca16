#pragma once

#include "main/enemies/RatBoidMission.h"

namespace game {

// The walking rat: wanders its territory with summed accelerations, homes
// in on the active child and bites, and flees the child for the cooldown
// after each bite.
class RatWalkMission : public RatBoidMission {
public:
    RatWalkMission(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control);

    void calculateRunMovement() override;
    void handleState() override { RatBoidMission::handleState(); }
    // A push of length 30 / t along the meander's heading.
    bent::Vec2f meander();
    bent::Vec2f avoidOtherRats() const;

    static bent::DebugOption& avoidWallsOption();
    static bent::DebugOption& avoidOtherRatsOption();
};

}  // namespace game
