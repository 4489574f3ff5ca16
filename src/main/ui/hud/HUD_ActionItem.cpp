/*
 * Sets the button's inputs and clears both triggers once the base class has passed the inputs on.
 */
#include "main/ui/hud/HUD_ActionItem.h"

namespace game {

void HUD_ActionItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(7);
    clearAfterRead(8);
}

void HUD_ActionItem::setCode(int code) {
    m_inputs[6] = static_cast<float>(code);
    m_inputs[7] = 1.0f;
}

}  // namespace game
