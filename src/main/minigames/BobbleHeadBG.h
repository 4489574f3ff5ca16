#pragma once

#include "main/menu/MenuItemHUD.h"

namespace game {

// The shelf behind the bobble-head meter's head and zone.
class BobbleHeadBG : public MenuItemHUD {
public:
    static constexpr const char* kPath = "menus/train_game/fx_hud_shelf";

    explicit BobbleHeadBG(twig::CellID cell) : MenuItemHUD(kPath, cell, true, true) {}
};

}  // namespace game
