/*
 * Supplies a heap-built control, returned through its base type, for SquadController's switch.
 */
#include "main/player/QuessaPlayerControl.h"

namespace game {

QuessaPlayerControl::QuessaPlayerControl() = default;
QuessaPlayerControl::~QuessaPlayerControl() = default;

NewPlayerControl* makeNewQuessaControl() { return new QuessaPlayerControl(); }

}  // namespace game
