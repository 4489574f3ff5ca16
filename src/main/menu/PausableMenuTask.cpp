#include "main/menu/PausableMenuTask.h"

#include "elem/mud/world/Sim.h"

namespace game {

PausableMenuTask::PausableMenuTask(const char* name) : MenuTask(name) {}

PausableMenuTask::~PausableMenuTask() {
    if (isSwapped()) restoreSchedulers();
    delete m_restorer;
    // The private scheduler goes with the menu and aborts what is left on it.
}

bool PausableMenuTask::isSwapped() const {
    return mud::g_sim != nullptr && mud::g_sim->menuScheduler == &m_private;
}

MenuTaskResult PausableMenuTask::handleButtonPress(ButtonPress button, int) {
    if (button != BUTTONPRESS_PAUSE) return MENU_KEEP_OPEN;
    // One swap at a time: a second would save the private scheduler itself.
    if (mud::g_sim == nullptr || m_restorer != nullptr) return MENU_KEEP_OPEN;
    const MenuLevelHooks& hooks = menuLevelHooks();
    if (hooks.makePauseMenu == nullptr) return MENU_KEEP_OPEN;
    m_saved = mud::g_sim->menuScheduler;
    mud::g_sim->menuScheduler = &m_private;
    m_restorer = new PauseMenuSchedulerRestorer(this);
    // Made after the swap, the pause menu and its items run on the private
    // scheduler.
    MenuTask* pause = hooks.makePauseMenu();
    if (hooks.pushNewMenu == nullptr || !hooks.pushNewMenu(pause)) {
        // No level to show it: nothing is swapped after all.
        delete pause;
        restoreSchedulers();
        delete m_restorer;
    }
    return MENU_KEEP_OPEN;
}

void PausableMenuTask::restoreSchedulers() {
    if (mud::g_sim != nullptr && m_saved != nullptr) mud::g_sim->menuScheduler = m_saved;
}

PauseMenuSchedulerRestorer::PauseMenuSchedulerRestorer(PausableMenuTask* menu)
    : bent::Task(menu->getPrivateScheduler(), 0), m_menu(menu) {
    scheduleNextFrame();
}

PauseMenuSchedulerRestorer::~PauseMenuSchedulerRestorer() {
    unschedule();
    if (m_menu->m_restorer == this) m_menu->m_restorer = nullptr;
}

void PauseMenuSchedulerRestorer::updateTask() {
    const MenuLevelHooks& hooks = menuLevelHooks();
    MenuTask* top = hooks.activeMenu != nullptr ? hooks.activeMenu() : nullptr;
    if (top == m_menu && mud::g_sim != nullptr &&
        mud::g_sim->menuScheduler == m_menu->getPrivateScheduler()) {
        m_menu->restoreSchedulers();
        delete this;
        return;
    }
    scheduleNextFrame();
}

}  // namespace game
