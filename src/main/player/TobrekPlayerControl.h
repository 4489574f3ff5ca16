#pragma once

#include "main/player/NewPlayerControl.h"

namespace game {

// The middle child's critter-state player control. So far the shared player
// control and its states; the child's own abilities build on it.
class TobrekPlayerControl : public NewPlayerControl {
public:
    TobrekPlayerControl();
    ~TobrekPlayerControl() override;
};

NewPlayerControl* makeNewTobrekControl();

}  // namespace game
