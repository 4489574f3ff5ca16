/*
 * Owns one clock item and decides whether it runs. init makes the clock and sets the time, then
 * update compares held() with m_running and pauses or resumes the clock to match. The clock is
 * null before loading and after unloadMenuItems, so calls through it are guarded.
 */
#include "main/ui/hud/HUD_Timer.h"

#include "main/levels/LevelSwitch.h"
#include "main/menu/MenuTask.h"
#include "main/services/DiscCover.h"
#include "main/ui/LetterBox.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/Hud_TimerItem.h"

namespace game {

void HUD_Timer::loadMenuItems() {
    // A clock already made is kept, so a repeated init only sets the time again.
    if (m_clock != nullptr) return;
    m_clock = new Hud_TimerItem(kPath, hudCell(), true, true);
    m_clock->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
}

void HUD_Timer::unloadMenuItems() {
    delete m_clock;
    m_clock = nullptr;
}

bool HUD_Timer::readyToTransition() { return m_clock != nullptr && m_clock->isIdle(); }

void HUD_Timer::init() {
    loadMenuItems();
    setTime(m_time);
}

void HUD_Timer::setTime(float seconds) {
    m_time = seconds;
    m_running = 1;
}

void HUD_Timer::flyOff(MenuItemDirection direction) {
    m_direction = direction;
    if (m_clock != nullptr) m_clock->flyOff(direction);
}

void HUD_Timer::pauseTimer() {
    m_running = 0;
    if (m_clock != nullptr) m_clock->pause(true);
}

void HUD_Timer::resumeTimer() {
    m_running = 1;
    if (m_clock != nullptr) m_clock->pause(false);
}

// The hooks are optional, so each pointer is tested before its call. A pulled controller does not
// count while gSquelchControllerMessage is set.
bool HUD_Timer::held() {
    const MenuLevelHooks& hooks = menuLevelHooks();
    if (hooks.cheatMenuUp != nullptr && hooks.cheatMenuUp()) return true;
    if (hooks.activeMenu != nullptr && hooks.activeMenu() != nullptr) return true;
    if (controllerPulled != 0 && gSquelchControllerMessage == 0) return true;
    if (discCoverOpened != 0) return true;
    return letterBoxHeightFactor() > 0.0f;
}

// Acts on a change only: the first held update pauses the clock, later held ones do nothing, and
// the first free one resumes it.
void HUD_Timer::update() {
    const bool hold = held();
    if (m_running == 0 && !hold) {
        m_running = 1;
        if (m_clock != nullptr) m_clock->pause(false);
    } else if (m_running != 0 && hold) {
        m_running = 0;
        if (m_clock != nullptr) m_clock->pause(true);
    }
}

void HUD_Timer::render() {
    if (m_clock != nullptr) m_clock->render();
}

}  // namespace game
