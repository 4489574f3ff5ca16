#pragma once

#include <cstdint>

#include "main/menu/MenuItemHUD.h"

namespace game {

// The leech game's boat meter on the heads-up display; its effect does
// all the showing.
class SailBoatMeterHud : public MenuItemHUD {
public:
    SailBoatMeterHud(const char* path, twig::CellID cell, bool selectable, bool unused)
        : MenuItemHUD(path, cell, selectable, unused) {}

    int32_t value = 0;
};

}  // namespace game
