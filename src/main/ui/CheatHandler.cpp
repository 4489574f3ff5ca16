#include "main/ui/CheatHandler.h"

#include <cstring>

namespace game {

CheatHandler::CheatHandler() {
    m_input.port = 0;
    m_input.initControllerState();
    std::memset(m_latches, 0, sizeof m_latches);
}

void CheatHandler::takeInput(const bent::ControllerState& state) {
    m_input = state;
    for (int i = 0; i < bent::kControllerButtonCount; ++i)
        if (state.buttons[i] == 0.0f) m_latches[i] = 0;
}

void CheatHandler::handleInput(float) {}

}  // namespace game
