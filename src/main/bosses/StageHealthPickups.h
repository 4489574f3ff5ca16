#pragma once

#include <vector>

#include "elem/resdata/CellSet.h"
#include "main/inventions/HealthPickup.h"

namespace game {

class Critter;

// The finale's health pickups: dropped by fleeing henchmen and carriers,
// collected by a shot (any damage message) rather than a touch. Each lives
// HEALTH_LIFETIME seconds, blinks through its last second and vanishes;
// at most MAX_HEALTH_PICKUPS live at once (the live list).
//
// Settled here:
// - The live list grows as needed; its first reservation is a hint.
// - A lifetime that is not above 0 (or not finite) ends the item at its
//   first update, so it never keeps a place in the list.
// - A shot at full squad health leaves the item where it is.
class ShootableHealthItem : public HealthPickup {
public:
    static constexpr const char* kEffectPath = "fx_instances/health_shootable/fx_health";

    ShootableHealthItem();
    ~ShootableHealthItem() override;

    void updateTask() override;
    bool collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                        mud::SimCollisionResult* out) const override;
    void onMessage(const mud::Message& message) override;

    float timeLeft;
    twig::CellID dropCell = twig::CellID::INVALID;
    int shown = 1;
};

// One pickup at the critter, unless MAX_HEALTH_PICKUPS already live; the
// new item, or null.
ShootableHealthItem* dropHealthPickup(Critter* critter);
// Takes the first entry equal to the item out, keeping the others' order.
void removeFromHealthList(const ShootableHealthItem* item);
// The live items, oldest first.
const std::vector<ShootableHealthItem*>& liveHealthItems();

}  // namespace game
