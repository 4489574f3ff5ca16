#pragma once

#include "main/ui/debug/SubMenu.h"

namespace game {

// "Teleport player...": the level graph's player locations by name.
// Settled here: each line holds the graph weakly, so a new graph at the old address is no match;
// the callback's data is the owning handler (null: none to tell).
class CheatHandler;

class TeleportMenu : public SubMenu {
public:
    explicit TeleportMenu(CheatHandler* owner);
    void buildSubMenu() override;
    static void teleportCallback(mud::MenuItem* item, void* owner);

    CheatHandler* owner;
};

}  // namespace game
