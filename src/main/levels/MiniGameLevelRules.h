#pragma once

namespace game {

// What the shooting minigame levels share.
namespace minigamerules {

// Input 5 of every game-save control node of the level graph: 1 for the
// ones named after the level, which also get input 6, else 0.
void markGameSaveNodes(const char* levelName);
// The controller is paused while a text wants it, a level switch is
// pending or "ignoreController" is not 0.
bool wantControllerPaused(bool switchPending);

}  // namespace minigamerules

}  // namespace game
