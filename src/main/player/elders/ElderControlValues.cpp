/*
 * Looks up named game values and tests or acknowledges controller buttons, answering a missing
 * value, a null pad or an out-of-range button with 0, false or no change.
 */
#include "main/player/elders/ElderControlValues.h"

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/ScriptNumber.h"

namespace game {
namespace elders {

float valueOf(const char* name) {
    const mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? mud::checkedFloat(v->value, 0.0f) : 0.0f;
}

bool newlyPressed(const bent::ControllerState* p, int button) {
    if (p == nullptr || button < 0 || button >= bent::kControllerButtonCount) return false;
    return p->buttons[button] > 0.0f && p->acknowledged[button] == 0;
}

void acknowledgeHeld(bent::ControllerState* p, int button) {
    if (p == nullptr || button < 0 || button >= bent::kControllerButtonCount) return;
    // Writing 0 for a released button re-arms it, so its next press counts as new.
    p->acknowledged[button] = p->buttons[button] > 0.0f ? 1 : 0;
}

}  // namespace elders
}  // namespace game
