#pragma once

#include <cstdint>

#include "main/content/Breakable.h"

namespace game {

// A breakable that heals the squad when broken ("healthbreakable"): its
// kind's "healthAmount" (10 unless given) joins the shared health. It
// leaves no item.
class ShootableHealth : public Breakable {
public:
    static constexpr int32_t kDefaultHealth = 10;

    ShootableHealth(const mud::PlatformInit& init, BreakableData* data);
    ~ShootableHealth() override = default;

    void onBreak() override;

    int32_t healthAmount;
};

}  // namespace game
