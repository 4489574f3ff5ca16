#pragma once

namespace game {

class BaseLevel;

// The level classes by the names a levels entry's levelType gives, as the
// script table LevelType of light userdata factories.
void defineLuaLevelFactories();
// Adds a factory under a level-type name (before or after the table is made).
void registerLevelFactory(const char* typeName, BaseLevel* (*factory)(const char* name));

// The start level of the levels table ("loc/levels/english/splash_screen"
// when it names none).
const char* getStartLevelName();

// Makes the named level from its levels entry's level type and makes it the
// active one; null level names mean the start level. Null when the entry or
// its type is unknown: then no level runs.
BaseLevel* makeLevel(const char* levelName);

}  // namespace game

namespace game {

// Resets the shared game-state values (and the levels' dynamic game states).
void clearGameStates();

}  // namespace game
