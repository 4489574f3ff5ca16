#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// An item that shows a number at its graph's "ammo_Locator", in yellow at
// 0.7 opacity. Inputs 3 and 7 are one-frame triggers.
class Hud_CounterItem : public MenuItemHUD {
public:
    static constexpr const char* kLocator = "ammo_Locator";

    Hud_CounterItem(const char* path, twig::CellID cell, bool selectable, bool unused);

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void render() override;
    virtual void swapItem(int) {
        m_inputs[6] = 1.0f;
        m_inputs[7] = 1.0f;
    }
    virtual void setCount(int count) { m_count = count; }
    int getCount() const { return m_count; }

protected:
    void renderCount(const bent::Color4f& colour);

    int m_count = 0;
    const twig::FontResource* m_font;
};

}  // namespace game
