/*
 * Hands the switch a new control on each call, typed as NewPlayerControl.
 */
#include "main/player/TobrekPlayerControl.h"

namespace game {

TobrekPlayerControl::TobrekPlayerControl() = default;
TobrekPlayerControl::~TobrekPlayerControl() = default;

NewPlayerControl* makeNewTobrekControl() { return new TobrekPlayerControl(); }

}  // namespace game
