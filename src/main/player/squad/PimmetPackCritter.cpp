/*
 * Gives the pack critter the bounds of the eldest who carries it, looking her up in the squad when
 * the link is empty.
 */
#include "main/player/squad/PimmetPackCritter.h"

#include "elem/mud/world/RenderableThing.h"
#include "main/player/SquadController.h"

namespace game {

PimmetPackCritter::PimmetPackCritter(const CritterInit& init) : Critter(init) {}

PimmetPackCritter::~PimmetPackCritter() = default;

void PimmetPackCritter::recalcExtents() {
    if (carrier.get() == nullptr) {
        SquadController* squad = SquadController::getController();
        if (Critter* eldest = squad != nullptr ? squad->getPlayer(2) : nullptr) carrier = eldest;
    }
    if (Critter* c = carrier.get()) {
        setBooBounds(c->getBooBounds());
        renderExtents = c->getRenderExtents();
    } else {
        // A box of no size at the pack's own position stands in while there is no carrier.
        const bent::BoundingBox point(position, position);
        setBooBounds(point);
        renderExtents = point;
    }
    // Marks the extents as changed in both cases.
    renderPassMask |= mud::RENDER_PASS_EXTENTS_CHANGED;
}

}  // namespace game
