#include "main/levels/BaseLevel.h"

namespace game {

BaseLevel* BaseLevel::activeLevel = nullptr;

BaseLevel::~BaseLevel() {
    if (activeLevel == this) activeLevel = nullptr;
}

void BaseLevel::playDefaultMusic() {}

void BaseLevel::handleControllerPause() {}

}  // namespace game
