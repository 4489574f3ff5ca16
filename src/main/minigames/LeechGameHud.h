#pragma once

#include <cstdint>

#include "main/menu/MenuItemHUD.h"

namespace game {

// The leech game's heads-up item. A state given through setstate reaches
// input 0 of its effect for one read only.
class LeechGameHud : public MenuItemHUD {
public:
    static constexpr const char* kPath = "menus/leech_game/fx_hud_leech_game";

    LeechGameHud(const char* path, twig::CellID cell, bool selectable, bool unused);

    void setstate(int s);
    int getState() const { return m_state; }
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void update() override {}

private:
    int32_t m_state = 0;
};

}  // namespace game
