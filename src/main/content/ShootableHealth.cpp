/*
 * Adds a fixed amount, read once at construction, to the group's health on breaking.
 */
#include "main/content/ShootableHealth.h"

#include "main/shell/Globals.h"

namespace game {

ShootableHealth::ShootableHealth(const mud::PlatformInit& init, BreakableData* data)
    : Breakable(init, data) {
    // The cast drops the fraction, so 12.7 becomes 12. Without data the default is used.
    healthAmount = data != nullptr ? static_cast<int32_t>(data->table.getFloat(
                                         "healthAmount", kDefaultHealth, -1e6f, 1e6f))
                                   : kDefaultHealth;
}

void ShootableHealth::onBreak() {
    globals.setGroupHealth(globals.getGroupHealth() + static_cast<float>(healthAmount));
}

}  // namespace game
