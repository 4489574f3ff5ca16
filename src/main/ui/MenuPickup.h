#pragma once

#include <string>

#include "main/menu/PausableMenuTask.h"

namespace game {

class MenuItem;

// The popup of a collected component ("pickup"): the component's own effect
// over a background fade ("menus/hud/fx_backgroundfade"), open until
// accept; pause opens the pause menu over it. While it is open the heads-up
// display is flown off and its mission clock paused (the display resumes
// its clock once no menu is up). When it closes it ticks the display's
// checklist for the component and, if the component completed an
// invention, stops the invention mission and schedules that invention's
// minigame (when the item has a model).
//
// Settled here:
// - the checklist and invention work runs once, in the update in which the
//   popup is done, not in its destructor: a popup deleted with its level
//   (a level switch) touches neither the level nor the display;
// - a component without a parent item only ticks its checklist.
class MenuPickup : public PausableMenuTask {
public:
    static constexpr const char* kBackground = "menus/hud/fx_backgroundfade";
    static constexpr int kSwitchPolls = 3;
    static constexpr float kFadeAlpha = 0.6f;
    static constexpr unsigned kParentSize = 40;
    static constexpr unsigned kModelSize = 80;

    MenuPickup(const char* effectPath, const char* componentName);
    ~MenuPickup() override;

    void updateTask() override;
    void unloadMenuItems() override;
    MenuTaskResult handleButtonPress(ButtonPress button, int controller) override;
    bool readyToTransition() override;
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;

    void init(const char* path);
    void loadMenuItems(const char* path);

    const char* getEffectPath() const { return m_effectPath.c_str(); }
    const char* getComponentName() const { return m_componentName.c_str(); }
    MenuItem* getItem() const { return m_item; }
    MenuItem* getBackground() const { return m_background; }
    bool isCompleted() const { return m_completed; }

private:
    using MenuTask::init;
    using MenuTask::loadMenuItems;
    // The checklist and the invention's minigame.
    void complete();

    MenuItem* m_background = nullptr;
    MenuItem* m_item = nullptr;
    int m_transitionPolls = 0;
    std::string m_componentName;
    std::string m_effectPath;
    bool m_completed = false;
};

}  // namespace game
