/*
 * Credits a squad member's pickup to the single ammunition slot in globals, taking the kind from
 * the text after the first blank of the pickup's name, and then lets the base class finish for any
 * taker.
 */
#include "main/inventions/AmmoPickup.h"

#include <algorithm>
#include <cstring>

#include "elem/mud/script/ConfigTable.h"
#include "main/critters/SquadRoles.h"
#include "main/shell/Globals.h"

namespace game {

void AmmoPickup::onPickup(Critter* by) {
    const SquadRoles* squad = SquadRoles::current();
    const char* blank = std::strchr(name.c_str(), ' ');
    if (by != nullptr && squad != nullptr && squad->isSquadMember(by) && blank != nullptr) {
        const char* kind = blank + 1;
        mud::ConfigTable table;
        int count = 0;
        // ammoCount: inhalables, 0 .. kMaxAmmo, default 0
        if (table.findTable("inhalables") && table.findSubTable(kind))
            count = int(table.getFloat("ammoCount", 0.0f, 0.0f, float(kMaxAmmo)));
        // The same kind adds up to the cap: 9998 and 5 give 9999. Another kind replaces name and
        // count, unless it brings 0, which leaves the slot alone.
        if (std::strcmp(kind, globals.ammoName) == 0) {
            globals.ammoCount = std::min(kMaxAmmo, std::max(0, globals.ammoCount) + count);
        } else if (count != 0) {
            bent::strlcpy(globals.ammoName, kind, sizeof globals.ammoName);
            globals.ammoCount = count;
        }
    }
    Pickup::onPickup(by);
}

}  // namespace game
