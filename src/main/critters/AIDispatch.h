#pragma once

#include "main/critters/Critter.h"
#include "main/critters/CritterControl.h"

namespace game {

// The common base of behaviour controls: the critter it drives, held
// weakly. The behaviour dispatcher builds its missions on it.
class AIBase : public CritterControl {
public:
    void initCritter(Critter* critter, const CritterInit& init) override;
    Critter* getCritter() const { return critter.get(); }

    bent::WeakPtr<Critter> critter;
};

// The behaviour dispatcher of a critter. What stands so far: it binds to
// its critter, with or without a body, and passes nothing on.
class AIDispatch : public AIBase {};

}  // namespace game
