#pragma once

#include "main/ui/hud/HUD_List.h"

namespace game {

// The checklist of an invention mission: a HUD_List on its own graph.
class HUD_Invention : public HUD_List {
public:
    static constexpr const char* kInventionPath = "menus/hud/fx_hud_inventions";

    ~HUD_Invention() override { unloadMenuItems(); }
    void loadMenuItems() override { loadListItem(kInventionPath); }
    void checkLauncherState() {}
};

}  // namespace game
