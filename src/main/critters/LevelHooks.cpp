/*
 * Passes calls on to function pointers held in one shared table, so this code needs no knowledge
 * of the levels that fill it. Each function checks its own pointer before calling, so a partly
 * filled table works and the calls may be made before setLevelHooks.
 */
#include "main/critters/LevelHooks.h"

namespace game {

namespace {
LevelHooks s_hooks;
}

// Replaces the whole table: a pointer left null here switches off a hook set earlier, and a
// default LevelHooks switches off all of them.
void setLevelHooks(const LevelHooks& hooks) { s_hooks = hooks; }

namespace runninglevel {

bool inCutScene() { return s_hooks.inCutScene != nullptr && s_hooks.inCutScene(); }

void setCutScene(bool on) {
    if (s_hooks.setCutScene != nullptr) s_hooks.setCutScene(on);
}

bool controllerPaused() {
    return s_hooks.controllerPaused != nullptr && s_hooks.controllerPaused();
}

void pauseController(int ticks) {
    if (s_hooks.pauseController != nullptr) s_hooks.pauseController(ticks);
}

bool puzzlePieceCollected(int index) {
    return s_hooks.puzzlePieceCollected != nullptr && s_hooks.puzzlePieceCollected(index);
}

void collectPuzzlePiece(int index) {
    if (s_hooks.collectPuzzlePiece != nullptr) s_hooks.collectPuzzlePiece(index);
}

void activatePickupMenu(const char* effectPath, const char* component) {
    if (s_hooks.activatePickupMenu != nullptr) s_hooks.activatePickupMenu(effectPath, component);
}

// A null level is dropped here and does not reach the hook.
void playerSwitched(GameLevel* level) {
    if (level != nullptr && s_hooks.playerSwitched != nullptr) s_hooks.playerSwitched(level);
}

int puzzleType() { return s_hooks.puzzleType != nullptr ? s_hooks.puzzleType() : 0; }

bool gamePaused() { return s_hooks.gamePaused != nullptr && s_hooks.gamePaused(); }

const char* levelName() { return s_hooks.levelName != nullptr ? s_hooks.levelName() : nullptr; }

void render(float dt) {
    if (s_hooks.render != nullptr) s_hooks.render(dt);
}

}  // namespace runninglevel

}  // namespace game
