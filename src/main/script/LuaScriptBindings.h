#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

struct lua_State;

namespace mud {
class Cell;
class LocatorNode;
class NodeGraph;
}  // namespace mud

namespace game {

class AIDispatch;
class Critter;
class Species;

// Registers the game's script functions as globals of L, in the game's
// order, after the engine's (the game's play_sound replaces the engine's).
// The camera's (point_camera, disable_camera) and the faked presses are
// registered by their own modules before this runs.
void initLuaScriptBindings(lua_State* L);
// Kept for the callers that expect it: registers nothing.
void registerLuaBindings(lua_State* L);

// Conventions shared by the script functions.
//
// Critter ids: a script number names a critter only when it is finite,
// whole and within 1 .. kMaxScriptCritterId (script numbers are floats, so
// larger ids cannot be told apart); anything else names no critter.
constexpr uint32_t kMaxScriptCritterId = 16777216u;
// The id at index, 0 when the value names no critter (0 is never an id).
uint32_t scriptCritterId(lua_State* L, int index);
// The live critter of that id, or null.
Critter* scriptCritter(lua_State* L, int index);
// The id for a message: the id, or -1 when the value names none.
int scriptIdForMessage(lua_State* L, int index);
// The behaviour dispatch that takes commands, null when the critter's
// control is another kind (a state control under the player's hand).
AIDispatch* commandDispatch(Critter* critter);
// The species' name, or "unknown".
const char* speciesNameOf(const Critter* critter);

// Where creation and warping put a critter of the species at the locator:
// raised by the species' collision height.
bent::Vec3f spawnPosition(const mud::LocatorNode* locator, const Species* species);
// The locator's first cell, null when it has none.
mud::Cell* locatorCell(const mud::LocatorNode* locator);

}  // namespace game
