#pragma once

#include "main/ui/hud/Hud_CounterItem.h"

namespace game {

// The token panel's item: its count in white at 0.7 opacity; input 6 fires
// the token effect's special sequence and input 7 tells it that a menu is
// open, both one-frame triggers, as is input 3.
class HUD_TokenItem : public Hud_CounterItem {
public:
    using Hud_CounterItem::Hud_CounterItem;
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void render() override;
    void setCount(int count) override { m_count = count; }
    void inMenu() { m_inputs[7] = 1.0f; }
    void fireSpecial() { m_inputs[6] = 1.0f; }
};

}  // namespace game
