#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// The character panel's main frame: activate(v) puts v in input 7 and
// fires the one-frame activation trigger, input 6.
class HUD_BGItem : public MenuItemHUD {
public:
    using MenuItemHUD::MenuItemHUD;
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void activate(int value) override;
};

}  // namespace game
