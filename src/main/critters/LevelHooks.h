#pragma once

namespace game {

class GameLevel;

// What the families below the levels ask of the running level. The levels
// set these when a level is made; unset, each call answers as with no level
// running (false, or nothing done).
struct LevelHooks {
    bool (*inCutScene)() = nullptr;
    // A script begins (true) or ends a cut scene.
    void (*setCutScene)(bool on) = nullptr;
    bool (*controllerPaused)() = nullptr;
    // Holds the player's pad still for that many ticks.
    void (*pauseController)(int ticks) = nullptr;
    // The running game level's puzzle pieces, 0 ... kPuzzlePieces - 1.
    bool (*puzzlePieceCollected)(int index) = nullptr;
    void (*collectPuzzlePiece)(int index) = nullptr;
    void (*activatePickupMenu)(const char* effectPath, const char* component) = nullptr;
    // The squad's owning level hears that the player switched child.
    void (*playerSwitched)(GameLevel* level) = nullptr;
    // The running level's puzzle type (0: none), whether it keeps the game
    // paused, its name, and a frame of it drawn while a card is waited on.
    int (*puzzleType)() = nullptr;
    bool (*gamePaused)() = nullptr;
    const char* (*levelName)() = nullptr;
    void (*render)(float dt) = nullptr;
};
void setLevelHooks(const LevelHooks& hooks);

namespace runninglevel {
constexpr int kPuzzlePieces = 32;
bool inCutScene();
void setCutScene(bool on);
bool controllerPaused();
void pauseController(int ticks);
bool puzzlePieceCollected(int index);
void collectPuzzlePiece(int index);
void activatePickupMenu(const char* effectPath, const char* component);
void playerSwitched(GameLevel* level);
int puzzleType();
bool gamePaused();
// Null with no level running.
const char* levelName();
void render(float dt);
}  // namespace runninglevel

}  // namespace game
