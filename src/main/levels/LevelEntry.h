#pragma once

#include <cstddef>

#include "main/levels/LevelTypes.h"

// Levels are the entries of the script table levels: their fields, their
// level type and the names of their files.
namespace game {

// The start level when the levels table names none.
constexpr const char* kDefaultStartLevelName = "loc/levels/english/splash_screen";

// The start level of the levels table (kDefaultStartLevelName when it
// names none).
const char* getStartLevelName();

// The level's levels entry, read by key (level names hold dots, so never by
// path). Missing entries and fields give the defaults; numbers are finite.
bool hasLevelEntry(const char* level);
// The names of the levels table's entries, sorted, comma-separated ("none"
// for an empty table); a list too long for out ends in "...".
void listLevelEntries(char* out, size_t size);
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

}  // namespace game
