#pragma once

#include <cstddef>

#include "elem/bent/data/FString.h"

struct LevelSwitchRequest;

// Levels are the entries of the script table levels. This unit keeps the
// LevelType factories, reads the levels entries, and carries out the moves
// between levels: requests queue in the order they are posted and run one
// per tick, each wholly (unload, load, make, start).
namespace game {

class BaseLevel;
using LevelFactory = BaseLevel* (*)(const char* name);

// The level classes by the names a levels entry's levelType gives, as the
// script table LevelType of light userdata factories.
void defineLuaLevelFactories();
// Adds a factory under a level-type name (before or after the table is made).
void registerLevelFactory(const char* typeName, LevelFactory factory);
// The registered type name of a factory, or null.
const char* levelTypeName(LevelFactory factory);
LevelFactory findLevelFactory(const char* typeName);

// The start level of the levels table ("loc/levels/english/splash_screen"
// when it names none).
const char* getStartLevelName();

// The level's levels entry, read by key (level names hold dots, so never by
// path). Missing entries and fields give the defaults; numbers are finite.
bool hasLevelEntry(const char* level);
const char* levelEntryString(const char* level, const char* key, const char* def);
float levelEntryFloat(const char* level, const char* key, float def);
bool levelEntryBool(const char* level, const char* key, bool def);
// Calls fn for every name -> number pair of the entry's table field.
void forEachEntryPair(const char* level, const char* table, void (*fn)(const char*, float));

// The entry's levelType: a LevelType value or a LevelType name; null for an
// entry without one (a game level) while no game level type is registered.
// Any other value, or a value that is no registered factory, is a fatal
// script error naming the level.
LevelFactory levelFactory(const char* level);
// Movie, text and hardware-check levels: no loading screen.
bool isScreenLevel(const char* level);

// A name from a script that is used as a path on the disc: no part of it
// may lead out of the disc folder.
bool staysInsideDisc(const char* path);
// The level's file name: the level name without an entry, empty for a
// movie level, else its levelFile (default the level name). Fatal when it
// would lead out of the disc folder.
void levelFileName(const char* level, char* out, size_t size);
// "%s_%s.res" of the file name and the language; empty for an empty name.
void levelResourceName(const char* file, char* out, size_t size);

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

void gameStartLevelPreload(const bent::FString<260>& level);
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
