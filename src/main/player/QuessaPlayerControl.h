#pragma once

#include "main/player/NewPlayerControl.h"

namespace game {

// The eldest child's critter-state player control. So far the shared player
// control and its states; the child's own abilities build on it.
class QuessaPlayerControl : public NewPlayerControl {
public:
    QuessaPlayerControl();
    ~QuessaPlayerControl() override;
};

NewPlayerControl* makeNewQuessaControl();

}  // namespace game
