#pragma once

#include "main/menu/MenuTask.h"

namespace game {

class MenuItem;

// A one-item menu ("title") that shows "menus/title/fx_pause_menu" with the
// heads-up display flown on, and closes when the menu button is pressed;
// every other button leaves it up.
class MenuTitle : public MenuTask {
public:
    static constexpr const char* kPath = "menus/title/fx_pause_menu";

    MenuTitle();
    ~MenuTitle() override;

    void loadMenuItems() override;
    void unloadMenuItems() override;
    MenuTaskResult handleButtonPress(ButtonPress button, int controller) override;
    bool readyToTransition() override;
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;
    void init() override { loadMenuItems(); }

    MenuItem* getItem() const { return m_item; }

private:
    MenuItem* m_item = nullptr;
    int m_loaded = 0;
};

}  // namespace game
