#pragma once

#include "elem/bent/core/Scheduler.h"

namespace game {

// A menu on a level's menu stack, run as a task of the menu scheduler. The
// least the menus of the shell rely on: done, pausing and drawing.
class MenuTask : public bent::Task {
public:
    MenuTask(bent::Scheduler* scheduler, const char* name);
    ~MenuTask() override;

    virtual bool isDone() = 0;
    // True while the game stays paused under the menu.
    virtual bool pauseGame() { return false; }
    virtual void renderMenu() {}

    const char* getName() const { return m_name; }

private:
    const char* m_name;
};

}  // namespace game
