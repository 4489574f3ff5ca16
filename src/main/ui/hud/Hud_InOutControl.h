#pragma once

#include "elem/bent/core/Timer.h"
#include "main/menu/MenuItem.h"

namespace game {

// The fly-in, fly-off and pop-in machine of a HUD panel. It moves the
// panel's main item through the item's fly inputs and takes one step per
// update, only while the item's effect is at rest, so the effect paces
// every flight:
//   0, 6 at rest              12 special pop-in asked: fly in -> 13
//   8  fly in asked -> 6      13 arrived: beginSpecial -> 14
//   9  fly off asked -> 6     14 special sequence until done -> 15
//   10 pop-in asked: in -> 11 15 on screen until the pop time passes -> 16
//   11 arrived: timer -> 15   16 fly out -> 6
//   17 script fly-in: in -> 18, 18 arrived: one special step -> 6
// A request made while a sequence runs replaces it.
//
// Settled here:
// - the pop time starts at 0, so a pop-in asked before any pop time leaves
//   as soon as it has arrived;
// - a pop time that is not a finite number of seconds of 0 or more is 0;
// - the main item belongs to the panel: every panel's unloadMenuItems
//   clears it (clearMainItem) as it deletes the item.
class Hud_InOutControl {
public:
    enum State {
        STATE_NONE = 0,
        STATE_REST = 6,
        STATE_FLY_IN = 8,
        STATE_FLY_OFF = 9,
        STATE_POP_IN = 10,
        STATE_POPPING_IN = 11,
        STATE_SPECIAL_POP_IN = 12,
        STATE_SPECIAL_POPPING_IN = 13,
        STATE_SPECIAL = 14,
        STATE_ON_SCREEN = 15,
        STATE_POP_OUT = 16,
        STATE_SCRIPT_FLY_IN = 17,
        STATE_SCRIPT_FLYING_IN = 18,
    };

    Hud_InOutControl() = default;
    virtual ~Hud_InOutControl() { m_mainItem = nullptr; }
    Hud_InOutControl(const Hud_InOutControl&) = delete;
    Hud_InOutControl& operator=(const Hud_InOutControl&) = delete;

    virtual bool readyToTransition();
    virtual void flyOff(MenuItemDirection direction);
    virtual void setPopIn(float seconds);
    virtual void setPopInSpecial(float seconds);
    virtual void beginSpecial() { m_specialActionDone = 0; }
    virtual void specialSequenceUpdate() { m_specialActionDone = 1; }
    virtual bool isSpecialActionDone() { return m_specialActionDone != 0; }
    virtual void update();
    virtual void setFlyIn() { m_state = STATE_FLY_IN; }
    virtual void setFlyOff() { m_state = STATE_FLY_OFF; }
    void luaSpecialFlyIn() { m_state = STATE_SCRIPT_FLY_IN; }

    int getState() const { return m_state; }
    MenuItemDirection getDirection() const { return m_direction; }
    MenuItem* getMainItem() const { return m_mainItem; }
    float getPopTime() const { return m_popTime; }

protected:
    void setMainItem(MenuItem* item) { m_mainItem = item; }
    void clearMainItem() { m_mainItem = nullptr; }

    int m_state = STATE_NONE;
    bent::Timer m_timer;
    MenuItemDirection m_direction = MENUITEM_IN_PLACE;
    MenuItem* m_mainItem = nullptr;
    int m_specialActionDone = 0;
    float m_popTime = 0.0f;
};

}  // namespace game
