#pragma once

#include "main/inventions/Pickup.h"

namespace game {

// Inhaler ammunition: "ammo " and the inhalable's kind.
class AmmoPickup : public Pickup {
public:
    static constexpr int kMaxAmmo = 9999;

    explicit AmmoPickup(const char* typeName) : Pickup(typeName) {}

    // The squad gains inhalables.<kind>.ammoCount of the kind.
    void onPickup(Critter* by) override;
};

}  // namespace game
