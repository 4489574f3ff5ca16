#pragma once

struct lua_State;

namespace mud {

// The globals `gamestate` and `options`: reading a field gives the named
// game-state value (made at 0 when new) or the debug option's value (nil
// when no option has the name); writing one sets it. Both empty the stack.
int luaopen_gamestate(lua_State* L);
int luaopen_options(lua_State* L);

}  // namespace mud
