#pragma once

#include "main/ui/debug/SubMenu.h"

namespace game {

// "Test Sound...": the built-in sound list; a line plays its sound once.
class SoundMenu : public SubMenu {
public:
    SoundMenu();
    void buildSubMenu() override;
    // Nothing plays for a name without a loaded sound.
    static void playSoundCallback(mud::MenuItem* item, void*);
};

}  // namespace game
