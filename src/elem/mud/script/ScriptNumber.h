#pragma once

#include <cfloat>

struct lua_State;

namespace mud {

// The one reader for every number that reaches the engine from a script, a
// game state or tuning data. Each reader names its value, the range it can
// take and its default where it reads it:
//
//     // fade_out: seconds, 0 .. 60, default 1
//     float fadeOut = scriptFloat(L, 2, 1.0f, 0.0f, 60.0f);
//
// The value at `index` counts when Lua reads it as a number (a number, or a
// string Lua converts) and, as a float, it is finite and within lo .. hi.
// Anything else gives `def`: nil or another type, NaN, an infinity, a value
// outside the range, a value too large for a float. So NaN never reaches a
// position, a camera, a velocity or an integer conversion; a reader that
// turns the value into an integer gives a range the integer can hold.
float scriptFloat(lua_State* L, int index, float def, float lo = -FLT_MAX, float hi = FLT_MAX);

// The same rule for a number that is already a float: a game-state value, a
// node attribute, a tuning value copied out of a table. Finite and within
// lo .. hi, else `def`.
//
//     // camera/max speed: units a second, > 0 (it divides), default 10
//     float maxSpeed = checkedFloat(gs.get(), 10.0f, 1e-3f, 1e6f);
float checkedFloat(float v, float def, float lo = -FLT_MAX, float hi = FLT_MAX);

// The floats an int can hold: the range for a value that becomes an int.
constexpr float kScriptIntMin = -2147483648.0f;
constexpr float kScriptIntMax = 2147483520.0f;  // the largest float below 2^31

}  // namespace mud
