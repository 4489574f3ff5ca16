#pragma once

#include "elem/mud/effects/EffectGraph.h"
#include "main/inventions/Inhaler.h"

namespace game {

// The eldest child's bag: while the inhale button is held (and nothing is
// the action target) it shows a vortex and sucks in a snake picked as the
// attack target; its exhale fires the inhaler's apple unless the action
// button is held.
//
// Settled here: the action button is read from the controller of the game
// (the pad the player plays with), not from port 0; a snake sucked in goes
// through the critter's own removal, so its owner counts it dead.
class InhalerBag : public Inhaler {
public:
    explicit InhalerBag(Critter* owner);
    ~InhalerBag() override;
    static Invention* newInhalerBag(Critter* owner, const char* name);

    void show() override;
    void onInput(bent::ControllerState& state) override;
    void exhale() override;

    mud::EffectHandle vortex;
};

}  // namespace game
