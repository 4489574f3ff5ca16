#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Vec2f.h"

namespace bent {
struct ControllerState;
}

namespace game {

class MenuTask;

// What every input operation answers, and the menu's state.
enum MenuTaskResult { MENU_KEEP_OPEN = 23, MENU_CLOSE = 24 };

// Menu button events, each read from the game-controller binding named.
enum ButtonPress {
    BUTTONPRESS_ACCEPT = 1,          // BUTTON_ACCEPT
    BUTTONPRESS_CANCEL = 2,          // BUTTON_CANCEL
    BUTTONPRESS_PAUSE = 3,           // BUTTON_PAUSE
    BUTTONPRESS_MENU = 4,            // BUTTON_MENU
    BUTTONPRESS_SWITCH_PLAYERS = 5,  // BUTTON_SWITCH_PLAYERS
    // The piano game's four keys.
    BUTTONPRESS_PIANO_1 = 8,   // BUTTON_MENU_1
    BUTTONPRESS_PIANO_2 = 9,   // BUTTON_MENU_2
    BUTTONPRESS_PIANO_3 = 10,  // BUTTON_MENU_3
    BUTTONPRESS_PIANO_4 = 11,  // BUTTON_MENU_4
};

// Menu stick and d-pad events.
enum StickDirection { STICK_UP = 1, STICK_DOWN = 2, STICK_LEFT = 3, STICK_RIGHT = 4 };

// Item fly directions (values of game::MenuItem's inputs 3 and 7).
enum MenuItemDirection : int;

// What a menu asks of the running level. The levels set them at start-up;
// an unset hook means no level: no top menu, nowhere to push a menu, no
// cheat tools.
struct MenuLevelHooks {
    MenuTask* (*activeMenu)() = nullptr;
    // False when there is no level to take the menu (the caller keeps it).
    bool (*pushNewMenu)(MenuTask* menu) = nullptr;
    bool (*cheatMenuUp)() = nullptr;
    // Freezes (true) or unfreezes the running level's frame, counted; false
    // when there is no level (nothing was frozen).
    bool (*setFreezeFrame)(bool freeze) = nullptr;
    // Schedules the named invention's minigame on the running game level;
    // false when there is none.
    bool (*activateInventionMinigame)(const char* name) = nullptr;
    // The frame drawn while a blocking load waits.
    void (*loadingProgress)(bool loading) = nullptr;
    // Opens the save-game menu.
    void (*openSaveMenu)() = nullptr;
    // Makes the pause menu a pausable menu opens; null: none opens.
    MenuTask* (*makePauseMenu)() = nullptr;
};
void setMenuLevelHooks(const MenuLevelHooks& hooks);
const MenuLevelHooks& menuLevelHooks();

// A menu on a level's menu stack: a task on the simulation's menu scheduler
// (bucket 3) that turns the game controller into button and stick events
// for its subclass and runs a life cycle: its items fly on (items-ready
// clear, updateFlyOnDone polled), it takes input, a handler's 24 closes it
// (readyToTransition polled from the next frame on), and it reports itself
// done; the level then pops and deletes it.
//
// Input always comes from the game controller, as controller 0; the
// per-controller records have four entries. Settled here:
// - a controller number outside 0-3 is refused: handleController answers 23
//   and changes nothing;
// - a button binding of 13 or more (past the controller's buttons) reads as
//   never pressed;
// - a diagonal calls the handlers of both directions, but once a handler
//   answers 24 the frame's result stays 24 and no later direction is
//   handled (the menu is closing).
class MenuTask : public bent::Task {
public:
    static constexpr int kControllers = 4;
    static constexpr unsigned kNameSize = 260;
    // A held direction repeats after this long.
    static constexpr float kRepeatSeconds = 0.33f;

    // Bound to the simulation's menu scheduler and scheduled for its next
    // frame; unbound (and never run) while there is none. A null name is
    // empty; a longer one is cut to 259 characters.
    explicit MenuTask(const char* name);
    ~MenuTask() override;

    void updateTask() override;

    virtual void initLevel();
    virtual void unloadLevel();
    virtual void loadMenuItems();
    virtual void unloadMenuItems() {}
    virtual MenuTaskResult handleController(float seconds, int controller);
    virtual MenuTaskResult handleButtonPress(ButtonPress, int) { return MENU_KEEP_OPEN; }
    virtual MenuTaskResult handleStickMove(StickDirection, int) { return MENU_KEEP_OPEN; }
    virtual bool readyToTransition() { return true; }
    virtual void flyOff(MenuItemDirection) {}
    virtual void updateFlyOnDone();
    virtual void init();
    virtual MenuTaskResult handleInput(float seconds);
    virtual void renderMenu() {}
    virtual bool isDone() { return m_done != 0; }
    // True while the game stays paused under the menu.
    virtual bool pauseGame() { return true; }

    const char* getName() const { return m_name; }
    MenuTaskResult getState() const { return m_state; }
    bool itemsReady() const { return m_itemsReady != 0; }
    float getInputClock(int controller) const;

    // A press not yet acted on; false for a binding past the buttons.
    static bool newlyPressed(const bent::ControllerState* pad, unsigned button);

protected:
    float m_leftThreshold = -0.5f;
    float m_rightThreshold = 0.5f;
    float m_upThreshold = 0.5f;
    float m_downThreshold = -0.5f;
    bent::Vec2f m_previousStick[kControllers];
    float m_inputClock[kControllers] = {0, 0, 0, 0};
    // Per controller: right, left, up, down.
    float m_repeatTimers[kControllers][4] = {};
    MenuTaskResult m_state = MENU_KEEP_OPEN;
    char m_name[kNameSize];
    int m_itemsReady = 0;
    int m_done = 0;

private:
    MenuTaskResult handleStick(float seconds, int controller, const bent::ControllerState& pad);
};

}  // namespace game
