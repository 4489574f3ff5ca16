/*
 * Runs a puzzle piece's pickup: the base handling first, then the level's record, the counter of
 * its kind and the inventory.
 */
#include "main/inventions/Collectible.h"

#include <cstdio>

#include "elem/mud/nodes/GameStateVar.h"
#include "main/critters/LevelHooks.h"
#include "main/inventions/Inventory.h"
#include "main/shell/Globals.h"
#include "main/shell/HudNotices.h"

namespace game {

void Collectible::onPickup(Critter* by) {
    Pickup::onPickup(by);
    runninglevel::collectPuzzlePiece(puzzleIndex);
    // "puzzle_03" gives '3' - '1' = 2, the third counter. A shorter name or another digit skips
    // the counter but still reaches the inventory.
    const int kind = name.length() > 8 ? name.c_str()[8] - '1' : -1;
    if (kind >= 0 && kind < kKinds) {
        int& counter = globals.savedValues[kind];
        if (counter < 9999) ++counter;
        if (HudNotices* hud = HudNotices::current()) hud->setToken(counter);
        char state[16];
        std::snprintf(state, sizeof state, "PuzzlePiece%d", kind + 1);
        mud::GameStateVar var(state, float(counter));
    }
    Inventory::getGlobalInventory()->collectComponent(name.c_str(), 1);
}

}  // namespace game
