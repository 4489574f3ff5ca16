#include "elem/mud/script/ScriptNumber.h"

#include <cfloat>
#include <cmath>

extern "C" {
#include <lua.h>
}

namespace mud {

float scriptFloat(lua_State* L, int index, float def, float lo, float hi) {
    if (L == nullptr || !lua_isnumber(L, index)) return def;
    // A double past FLT_MAX has no float to become, so it is refused before
    // the conversion; the range is checked on the float the engine gets.
    const double d = lua_tonumber(L, index);
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return def;
    return checkedFloat(static_cast<float>(d), def, lo, hi);
}

float checkedFloat(float v, float def, float lo, float hi) {
    // The negated test also refuses NaN, which fails every comparison.
    if (!(v >= lo && v <= hi) || !std::isfinite(v)) return def;
    return v;
}

}  // namespace mud
