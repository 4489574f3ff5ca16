#pragma once

#include "main/ui/MenuTask.h"

namespace game {

// The pop-up of a collected component. The least the game level relies on
// so far: a menu named "pickup" that keeps the game paused and shows the
// component's name until A is pressed. Its effect graph is not played.
class MenuPickup : public MenuTask {
public:
    MenuPickup(const char* effectPath, const char* componentName);
    ~MenuPickup() override;

    void updateTask() override;
    bool isDone() override { return m_done; }
    bool pauseGame() override { return true; }
    void renderMenu() override;

    const char* getEffectPath() const { return m_effectPath; }
    const char* getComponentName() const { return m_componentName; }

private:
    char m_effectPath[128];
    char m_componentName[64];
    bool m_firstUpdate = true;
    bool m_done = false;
};

}  // namespace game
