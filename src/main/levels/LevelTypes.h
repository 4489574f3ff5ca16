#pragma once

#include <cstddef>

// The level types: the classes a levels entry's levelType names.
namespace game {

class BaseLevel;
using LevelFactory = BaseLevel* (*)(const char* name);

// The level classes by the names a levels entry's levelType gives, as the
// script table LevelType of light userdata factories.
void defineLuaLevelFactories();
// Adds a factory under a level-type name (before or after the table is made).
void registerLevelFactory(const char* typeName, LevelFactory factory);
// The names of the level types this program has, ", " between them (for
// the message of a level it cannot make).
void listLevelTypes(char* out, size_t size);
// The registered type name of a factory, or null.
const char* levelTypeName(LevelFactory factory);
LevelFactory findLevelFactory(const char* typeName);

// The entry's levelType: a LevelType value or a LevelType name; null for an
// entry without one (a game level) while no game level type is registered.
// Any other value, or a value that is no registered factory, is a fatal
// script error naming the level.
LevelFactory levelFactory(const char* level);
// Movie, text and hardware-check levels: no loading screen.
bool isScreenLevel(const char* level);

// The level's file name: the level name without an entry, empty for a
// movie level, else its levelFile (default the level name). Fatal when it
// would lead out of the disc folder.
void levelFileName(const char* level, char* out, size_t size);

}  // namespace game
