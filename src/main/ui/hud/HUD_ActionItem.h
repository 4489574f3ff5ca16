#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// The action button: input 6 the action code (an ActionCode, 0 none),
// input 7 a one-frame change trigger, input 8 a one-frame click trigger.
class HUD_ActionItem : public MenuItemHUD {
public:
    using MenuItemHUD::MenuItemHUD;
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void setCode(int code);
    void click() { m_inputs[8] = 1.0f; }
};

}  // namespace game
