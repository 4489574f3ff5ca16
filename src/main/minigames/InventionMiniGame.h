#pragma once

namespace game {

class MenuTask;

// Makes the invention minigame menu of an item by name, or null. No
// invention minigame is built yet, so every name gives null (the game
// level then only ends the child's invulnerability a frame later).
MenuTask* createInventionMiniGame(const char* name);

}  // namespace game
