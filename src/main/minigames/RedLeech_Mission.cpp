/*
 * Starts the red leech on a critter: the mission takes its heading from the critter's present
 * orientation and navigation is enabled before the push, while a missing critter means nothing is
 * allocated.
 */
#include "main/minigames/RedLeech_Mission.h"

#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"

namespace game {

void redleech_Mission(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    RedLeech_Mission* m = new RedLeech_Mission();
    m->heading = mud::coords::heading(c->orientation);
    c->enableNavigation(1);
    dispatch->push(m);
}

}  // namespace game
