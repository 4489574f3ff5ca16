#pragma once

#include "main/ui/debug/SubMenu.h"

namespace bent {
struct DebugOptionShared;
}

namespace game {

// "Debug options...": every shown option with its value; select steps it
// up, negative select down, both wrapping.
//
// Settled here: the registry keeps no length with an option's value
// names, so a name is read only for a value inside the option's range
// (the table's declared length) and when the entry is not null; any other
// value prints as its number.
class DebugOptionsMenu : public SubMenu {
public:
    DebugOptionsMenu();
    void buildSubMenu() override;
    static void selectOption(mud::MenuItem* item, void* option);
    static void selectNegOption(mud::MenuItem* item, void* option);
    static void optionText(mud::MenuItem* item, const bent::DebugOptionShared* option);
};

}  // namespace game
