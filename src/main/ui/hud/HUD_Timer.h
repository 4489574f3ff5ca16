#pragma once

#include "main/menu/MenuItem.h"

namespace game {

class Hud_TimerItem;

// The mission clock. The remaining time lives in the game state
// "time_mission_remain", which scripts and the clock's graph share; the
// panel only holds the clock while the game is held for the player (cheat
// menu up, a level menu open, the controller pulled, the disc cover open or
// the letter box showing) and lets it run again once nothing holds it.
class HUD_Timer {
public:
    static constexpr const char* kPath = "menus/hud/fx_hud_clock";

    HUD_Timer() : m_direction(MENUITEM_FLY_MINUS) {}
    explicit HUD_Timer(int seconds)
        : m_time(static_cast<float>(seconds)), m_direction(MENUITEM_FLY_PLUS) {}
    virtual ~HUD_Timer() { unloadMenuItems(); }
    HUD_Timer(const HUD_Timer&) = delete;
    HUD_Timer& operator=(const HUD_Timer&) = delete;

    virtual void loadMenuItems();
    virtual void unloadMenuItems();
    virtual bool readyToTransition();
    virtual void updateFlyOnDone() {}
    virtual void init();
    virtual void update();
    virtual void flyOff(MenuItemDirection direction);

    void setTime(float seconds);
    void pauseTimer();
    // Runs the clock again after pauseTimer.
    void resumeTimer();
    void render();
    bool isRunning() const { return m_running != 0; }
    Hud_TimerItem* getClock() const { return m_clock; }
    // Whether the game is held for the player now.
    static bool held();

private:
    float m_time = 0.0f;
    Hud_TimerItem* m_clock = nullptr;
    MenuItemDirection m_direction;
    int m_running = 0;
};

}  // namespace game
