#pragma once

struct lua_State;

namespace game {

// "set_lock_on_thing": the game stack's fallback player camera ends its
// lock-on (no argument), locks on a locator by name (looked up in the graph
// of an optional node-graph second argument first, then in the level's) or
// on a critter by id. Script errors: "set_lock_on_thing: current camera is
// not a playercamera", "set_lock_on_thing: you didn't pass a valid locator
// node!", "set_lock_on_thing: arg must be a player locator or critter id".
int setLockOnThing(lua_State* L);

}  // namespace game
