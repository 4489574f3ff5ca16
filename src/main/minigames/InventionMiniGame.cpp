#include "main/minigames/InventionMiniGame.h"

namespace game {

MenuTask* createInventionMiniGame(const char*) { return nullptr; }

}  // namespace game
