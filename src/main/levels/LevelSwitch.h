#pragma once

#include <cstddef>

#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"

struct LevelSwitchRequest;

// The moves between levels: requests queue in the order they are posted
// and run one per tick, each wholly (unload, load, make, start). The level
// types are in LevelTypes.h, the levels entries in LevelEntry.h.
namespace game {

// Posts a switch (null fields give empty ones, each cut to 259 characters).
// A post equal to the last one still waiting is the same request again and
// is not queued twice.
void postLevelSwitch(const char* level, const char* locator);
// Requests still waiting, the next one first (records posted straight into
// the simulation's slot included once the game loop has taken them).
int pendingLevelSwitchCount();
const LevelSwitchRequest* pendingLevelSwitch(int index);
// One step of the game loop's tick: takes the next request and carries it
// out; false when none waits.
bool carryOutLevelSwitch();
// Tick step of a death restart: posts it once its fade has ended.
void postDeathSwitchWhenFaded();
// True while a death restart waits for its fade (the level stands still).
bool deathSwitchWaiting();
void resetLevelOnDeath();

// Unloads the active level (nothing when none); keepHealth refills the
// squad's health instead of storing the level's state.
void unloadLevel(bool keepHealth);
void startPlaying(const char* level, const char* locator, bool restart);
// Deletes the active level without unloading it (the game loop's end).
void discardActiveLevel();
const char* getLastLevelName();
// Set for one tick after a level started; taking it clears it.
bool takeLevelStarted();
// Rises with every level started: a new level may lie where the old one
// lay, so its address tells no change.
unsigned levelStartCount();

void gameStartLevelPreload(const bent::PathString& level);
enum PlayerResourceAction { LOAD_PLAYER_RESOURCES = 0, UNLOAD_PLAYER_RESOURCES = 1 };
void managePlayerResources(PlayerResourceAction action, const char* levelFile);
// The children's four animation files, into cache 3; once, at start-up.
void loadPlayerAnimResources();

// Resets the shared game-state values and the levels' dynamic game states.
void clearGameStates();
// Zeroes the current save slot.
void clearAllPersistentData();

// The next switch restarts from the checkpoint even with health left.
extern int g_forceCheckpoint;
// The next game level saves when it starts.
extern int gSaveInNextLevel;
extern int gSquelchControllerMessage;
// Nothing sets it: pulled controllers are not watched.
extern int controllerPulled;

}  // namespace game
