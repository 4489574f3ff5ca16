/*
 * Stores the activation value with its trigger, and clears the trigger after the inputs are read.
 */
#include "main/ui/hud/HUD_BGItem.h"

namespace game {

void HUD_BGItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(6);
}

void HUD_BGItem::activate(int value) {
    MenuItem::activate(value);
    m_inputs[7] = static_cast<float>(value);
    m_inputs[6] = 1.0f;
}

}  // namespace game
