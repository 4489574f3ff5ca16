#pragma once

#include "main/ui/MenuTask.h"

namespace game {

// The pop-up of a collected component: a menu named "pickup" that keeps the
// game paused and shows the component's name until A is pressed. When it
// goes and the component completed an invention, that invention's
// minigame is launched (when the item has a model). Its effect graphs, the
// heads-up display's checklists and the pause menu over it are not built.
class MenuPickup : public MenuTask {
public:
    MenuPickup(const char* effectPath, const char* componentName);
    ~MenuPickup() override;

    void updateTask() override;
    void renderMenu() override;

    const char* getEffectPath() const { return m_effectPath; }
    const char* getComponentName() const { return m_componentName; }

private:
    char m_effectPath[128];
    char m_componentName[64];
    bool m_firstUpdate = true;
};

}  // namespace game
