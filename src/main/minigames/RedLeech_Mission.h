#pragma once

#include "main/minigames/Leech_Aunt_Mission.h"

namespace game {

// The red leech: the leech with its own effects and a narrower aim, which
// swims at once after its landing bounce.
class RedLeech_Mission : public Leech_Aunt_Mission {
public:
    bent::DispatchResult update() override { return run(kRedLeech); }
};

void redleech_Mission(AIDispatch* dispatch, const char* args);

}  // namespace game
