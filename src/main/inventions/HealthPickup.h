#pragma once

#include "main/inventions/Pickup.h"

namespace game {

// Health for the squad; it may be thrown out with a short flight.
class HealthPickup : public Pickup {
public:
    // A flight that meets no ground ends: after this long, or below this
    // height, the item goes.
    static constexpr float kMaxFlightSeconds = 30.0f;
    static constexpr float kKillHeight = -1000.0f;

    explicit HealthPickup(const char* typeName) : Pickup(typeName) {}

    // Below full health: adds the script number globals.healthPickup.
    void onPickup(Critter* by) override;
    void updateTask() override;
    // x, y: the horizontal direction; z: the vertical speed.
    void setDirection(const bent::Vec3f& dir, float horizontalSpeed);

    bent::Vec3f direction{0, 0, 0};
    float speed = 0.0f;
    float flightTime = 0.0f;
};

}  // namespace game
