#include "main/player/SquadController.h"

#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"

namespace game {

namespace {
SquadController* s_live = nullptr;
}  // namespace

SquadController::SquadController() : activeIndex(2), members{} { s_live = this; }

SquadController::~SquadController() {
    if (s_live == this) s_live = nullptr;
}

SquadController* SquadController::getController() { return s_live; }

Critter* SquadController::getPlayer(int index) const {
    return index >= 0 && index < kMembers ? members[index] : nullptr;
}

bool SquadController::isPlayerValid(int index) const { return getPlayer(index) != nullptr; }

bool SquadController::isOrlimont(const Critter* critter) const {
    if (critter == nullptr) return false;
    for (const Critter* m : members)
        if (m == critter) return true;
    return (critter->getFeatures() & (FEATURE_FOLLOWERS | FEATURE_PIMMET_PACK)) != 0;
}

}  // namespace game
