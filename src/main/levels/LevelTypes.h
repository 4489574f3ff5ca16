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

}  // namespace game
