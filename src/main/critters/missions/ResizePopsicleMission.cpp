/*
 * Swaps a critter's collision shape, at the mission's first update or from its destructor, with
 * the applied flag keeping it to one change.
 */
#include "main/critters/missions/ResizePopsicleMission.h"

#include "main/critters/AIDispatch.h"

namespace game {

ResizePopsicleMission::~ResizePopsicleMission() {
    if (applyOnDelete) apply();
}

void ResizePopsicleMission::apply() {
    if (applied) return;
    applied = true;
    if (Critter* c = critterLink.get()) c->setOwnPopsicle(popsicle);
}

bent::DispatchResult ResizePopsicleMission::update() {
    if (!applyOnDelete) apply();
    return bent::DISPATCH_POP;
}

void resizePopsicleMission(AIDispatch* d, const Popsicle& shape, bool applyOnDelete) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr) return;
    d->push(new ResizePopsicleMission(c, shape, applyOnDelete));
}

// For a box 2 high on a stick of 1, the height becomes 1, the stick 0.5, and the centre drops by
// 0.5 + 0.5 = 1.
Popsicle crawlPopsicle(const Popsicle& standing) {
    Popsicle p = standing;
    p.size = standing.size * 0.5f;
    p.stickLength = standing.stickLength * 0.5f;
    p.center.z -= standing.size.z * 0.25f + standing.stickLength * 0.5f;
    return p;
}

}  // namespace game
