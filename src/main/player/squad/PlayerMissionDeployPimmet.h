#pragma once

#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace game {

// The youngest child let down from the pack and walking to a place of the
// level: her first update plays "idle", then every tick she moves under
// gravity and, standing on something, walks toward the place.
//
// Settled here: once she stands within the arrival radius no walk is
// started any more, so she waits there instead of starting one walk a tick.
class PlayerMissionDeployPimmet : public AIMission {
public:
    static constexpr float kArrivalSquared = 0.1f;

    explicit PlayerMissionDeployPimmet(const bent::Vec3f& to) : target(to) {}
    bent::DispatchResult update() override;

    bent::Vec3f target;
    bool started = false;
};

// The level's global node of that name gives the place, else its shape
// node of that name (the level's locators): a locator's world position,
// another placed node's parent transform's origin; the world's origin when
// there is no such node.
PlayerMissionDeployPimmet* makePlayerMissionDeployPimmet(const char* locatorName);

}  // namespace game
