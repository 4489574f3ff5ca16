#include "main/player/SquadController.h"

#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"
#include "main/levels/GameLevel.h"
#include "main/player/NewPlayerControl.h"

namespace game {

namespace {
SquadController* s_live = nullptr;

// What the children who are not played read: a pad at rest.
bent::ControllerState& restingPad() {
    static bent::ControllerState pad{};
    return pad;
}

const char* const kSpecies[SquadController::kMembers] = {"pimmet", "tobrek", "quessa",
                                                         "pimmetslider"};
}  // namespace

SquadController::SquadController() : activeIndex(2), members{}, controls{} { s_live = this; }

SquadController::~SquadController() {
    if (s_live == this) s_live = nullptr;
}

SquadController* SquadController::getController() { return s_live; }

const char* SquadController::memberSpecies(int index) {
    return index >= 0 && index < kMembers ? kSpecies[index] : nullptr;
}

void SquadController::init(GameLevel* owner, int present, int start, const bent::Vec3f& at,
                           twig::CellID cell) {
    uninit();
    level = owner;
    mask = present & 0xF;
    mud::Cell* in = mud::g_sim != nullptr ? mud::g_sim->getCell(cell) : nullptr;
    int placed = 0;
    for (int i = kMembers - 1; i >= 0; --i) {
        if ((mask & (1 << i)) == 0) continue;
        Species* species = findSpecies(kSpecies[i]);
        if (species == nullptr) continue;
        CritterInit init;
        init.species = species;
        // Side by side across the spot, the centre half a body above it.
        const float offset = placed == 0 ? 0.0f : (placed % 2 == 1 ? 0.8f : -0.8f);
        init.position = at + bent::Vec3f(offset, 0.0f, -species->anchorZ);
        init.cell = in;
        controls[i] = makeNewPlayerControl();
        init.control = controls[i];
        members[i] = new Critter(init);
        ++placed;
    }
    state = kAllowSwitch;
    activeIndex = -1;
    if (isPlayerValid(start)) {
        activeIndex = start;
    } else {
        for (int i = kMembers - 1; i >= 0 && activeIndex < 0; --i)
            if (isPlayerValid(i)) activeIndex = i;
    }
    updatePlayer();
}

void SquadController::updatePlayer() {
    // The pad walks the active child; the others stand.
    for (int i = 0; i < kMembers; ++i)
        if (controls[i] != nullptr) controls[i]->setPad(i == activeIndex ? nullptr : &restingPad());
    if (mud::g_sim != nullptr) {
        mud::g_sim->playerCritter = getActivePlayer();
        mud::g_sim->playerThing = getActivePlayer();
    }
}

void SquadController::uninit() {
    for (Critter*& m : members) m = nullptr;
    for (NewPlayerControl*& c : controls) c = nullptr;
    activeIndex = -1;
    state = 0;
    mask = 0;
    level = nullptr;
}

void SquadController::switchToPlayer(int index, bool force) {
    if (!isPlayerValid(index)) return;
    if (index == activeIndex && !force) return;
    activeIndex = index;
    updatePlayer();
    if (level != nullptr) level->notifyPlayerSwitch();
}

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
