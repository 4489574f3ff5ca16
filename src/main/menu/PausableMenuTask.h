#pragma once

#include "main/menu/MenuTask.h"

namespace game {

class PauseMenuSchedulerRestorer;

// A menu whose pause button opens the pause menu over it. While the pause
// menu is up a private scheduler of its own is the simulation's menu
// scheduler, so the heads-up display and this menu stand still; a restorer
// task on the private scheduler puts the saved one back once this menu is
// the top of the stack again.
//
// Deleting the menu while its private scheduler is installed (the level
// goes with the pause menu still up: a quit, a level switch) puts the
// saved scheduler back first and deletes the restorer, so the simulation
// never keeps a scheduler that is gone. The level deletes its menus from
// the top, so the pause menu goes before this one.
class PausableMenuTask : public MenuTask {
public:
    explicit PausableMenuTask(const char* name);
    ~PausableMenuTask() override;

    // Pause swaps the schedulers and pushes the pause menu; every button
    // answers 23. Overrides pass the pause button on to this one.
    MenuTaskResult handleButtonPress(ButtonPress button, int controller) override;

    // The saved scheduler becomes the simulation's menu scheduler again.
    void restoreSchedulers();

    bent::Scheduler* getPrivateScheduler() { return &m_private; }
    bent::Scheduler* getSavedScheduler() const { return m_saved; }
    bool isSwapped() const;

private:
    friend class PauseMenuSchedulerRestorer;

    bent::Scheduler* m_saved = nullptr;
    bent::Scheduler m_private;
    PauseMenuSchedulerRestorer* m_restorer = nullptr;
};

// The task on a pausable menu's private scheduler (bucket 0) that ends the
// swap: each frame, once its menu is the level's top menu and the private
// scheduler is still installed, it restores the schedulers and deletes
// itself. Its menu owns it while it lives.
class PauseMenuSchedulerRestorer : public bent::Task {
public:
    explicit PauseMenuSchedulerRestorer(PausableMenuTask* menu);
    ~PauseMenuSchedulerRestorer() override;

    void updateTask() override;

private:
    PausableMenuTask* m_menu;
};

}  // namespace game
