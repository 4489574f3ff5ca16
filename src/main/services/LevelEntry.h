#pragma once

#include <cstddef>

struct lua_State;

// Levels are the entries of the script table levels: their fields and
// the names of their files (their level types: levels/LevelTypes.h).
namespace game {

// The start level when the levels table names none.
constexpr const char* kDefaultStartLevelName = "loc/levels/english/splash_screen";

// The start level of the levels table (kDefaultStartLevelName when it
// names none).
const char* getStartLevelName();

// The level's levels entry, read by key (level names hold dots, so never by
// path). Missing entries and fields give the defaults; numbers are finite.
bool hasLevelEntry(const char* level);
// Pushes levels[level] onto the stack; false (nothing pushed) when it is
// not a table.
bool pushLevelEntry(lua_State* L, const char* level);
// The names of the levels table's entries, sorted, comma-separated ("none"
// for an empty table); a list too long for out ends in "...".
void listLevelEntries(char* out, size_t size);
const char* levelEntryString(const char* level, const char* key, const char* def);
float levelEntryFloat(const char* level, const char* key, float def);
bool levelEntryBool(const char* level, const char* key, bool def);
// Calls fn for every name -> number pair of the entry's table field.
void forEachEntryPair(const char* level, const char* table, void (*fn)(const char*, float));

// A name from a script that is used as a path on the disc: no part of it
// may lead out of the disc folder.
bool staysInsideDisc(const char* path);
// "%s_%s.res" of the file name and the language; empty for an empty name.
void levelResourceName(const char* file, char* out, size_t size);

}  // namespace game
