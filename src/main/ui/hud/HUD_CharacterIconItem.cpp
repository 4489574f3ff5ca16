/*
 * Sets the child index together with the swap trigger, and clears the trigger once the inputs are
 * read.
 */
#include "main/ui/hud/HUD_CharacterIconItem.h"

namespace game {

void HUD_CharacterIconItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(7);
}

void HUD_CharacterIconItem::swapTo(int playerIndex) {
    m_inputs[6] = static_cast<float>(playerIndex);
    m_inputs[7] = 1.0f;
}

}  // namespace game
