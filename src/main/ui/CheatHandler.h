#pragma once

#include "elem/bent/gamecube/Controller.h"

namespace game {

// The developer cheat handler each level feeds. The least the levels rely
// on: its copy of the controller and its 13 button latches; no cheat is
// entered, so it never holds the game or opens its menu.
class CheatHandler {
public:
    CheatHandler();

    // Copies the state and clears each latch whose button now reads 0.
    void takeInput(const bent::ControllerState& state);
    void handleInput(float tickLength);
    bool cheatingActive() const { return m_cheating != 0; }
    bool inMenu() const { return m_inMenu != 0; }

    bent::ControllerState m_input;
    int m_latches[bent::kControllerButtonCount];

private:
    int m_cheating = 0;
    int m_inMenu = 0;
};

}  // namespace game
