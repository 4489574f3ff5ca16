#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// The portrait: input 6 the child shown (0 youngest, 1 middle, 2 eldest),
// input 7 a one-frame swap trigger.
class HUD_CharacterIconItem : public MenuItemHUD {
public:
    using MenuItemHUD::MenuItemHUD;
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void swapTo(int playerIndex);
};

}  // namespace game
