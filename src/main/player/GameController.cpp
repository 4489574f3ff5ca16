/*
 * Keeps one selected pad index, where -1 means none, and reads pad 0 as long as none is chosen.
 */
#include "main/player/GameController.h"

namespace game {

namespace {
int s_gameController = -1;
}

bent::ControllerState* getGameController() {
    return bent::getPhysicalController(s_gameController < 0 ? 0 : s_gameController);
}

int getGameControllerIndex() { return s_gameController; }

void setGameController(int index) { s_gameController = index >= 0 && index < 4 ? index : -1; }

}  // namespace game
