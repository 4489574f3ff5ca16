/*
 * Raises the critter's navUnsafe count on construction and lowers it once, at the first update or
 * on deletion, whichever comes first, so several missions can overlap.
 */
#include "main/critters/missions/NavUnsafeMission.h"

namespace game {

NavUnsafeMission::NavUnsafeMission(Critter* c) : critterLink(c) {
    if (c == nullptr) return;
    ++c->navUnsafe;
    linked = true;
}

NavUnsafeMission::~NavUnsafeMission() { clear(); }

void NavUnsafeMission::clear() {
    if (!linked) return;
    linked = false;
    Critter* c = critterLink.get();
    if (c != nullptr && c->navUnsafe > 0) --c->navUnsafe;
}

bent::DispatchResult NavUnsafeMission::update() {
    clear();
    return bent::DISPATCH_POP;
}

}  // namespace game
