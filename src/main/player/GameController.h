#pragma once

#include "elem/bent/gamecube/Controller.h"

namespace game {

// The pad the player plays with, chosen on the start screens. The least the
// shell relies on: selecting it and reading its live state.
//
// Pad 0's state while none is selected.
bent::ControllerState* getGameController();
// -1 while none is selected.
int getGameControllerIndex();
// An index outside 0-3 selects none.
void setGameController(int index);

}  // namespace game
