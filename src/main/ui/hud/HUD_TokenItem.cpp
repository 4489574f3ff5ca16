/*
 * Passes the inputs on first, then clears 6, 7 and 3 so each trigger is read once.
 */
#include "main/ui/hud/HUD_TokenItem.h"

namespace game {

void HUD_TokenItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    clearAfterRead(6);
    clearAfterRead(7);
    clearAfterRead(3);
}

void HUD_TokenItem::render() { renderCount(bent::Color4f(1.0f, 1.0f, 1.0f, 0.7f)); }

}  // namespace game
