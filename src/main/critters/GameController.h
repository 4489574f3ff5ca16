#pragma once

#include <cstdint>

namespace bent {
struct ControllerState;
}

// The one pad the game reads and the buttons its actions are bound to: each
// binding is the index of a button value of bent::ControllerState, read from
// the script table gameController, which the start-up scripts fill with the
// numbers of the table buttons.
namespace game {

extern uint8_t BUTTON_CHEAT;
extern uint8_t BUTTON_CHEAT_FLY;
extern uint8_t BUTTON_CHEAT_PROFILE;
extern uint8_t BUTTON_ATTACK;
extern uint8_t BUTTON_BITE;
extern uint8_t BUTTON_ACTION;
extern uint8_t BUTTON_PUTAWAY;
extern uint8_t BUTTON_JUMP;
extern uint8_t BUTTON_SHOOT;
extern uint8_t BUTTON_SWITCH_PLAYERS;
extern uint8_t BUTTON_PAUSE;
extern uint8_t BUTTON_MENU;
extern uint8_t BUTTON_CANCEL_CUT_SCENE;
extern uint8_t BUTTON_FREECAM_TOGGLEUI;
extern uint8_t BUTTON_FREECAM_RESETFOV;
extern uint8_t BUTTON_CAMERA_RESET;
extern uint8_t BUTTON_CAMERA_RESET2;
extern uint8_t BUTTON_FREECAM_ELEVATE;
extern uint8_t BUTTON_FREECAM_FASTER;
extern uint8_t BUTTON_FREECAM_ACTIVATE;
extern uint8_t BUTTON_FREECAM_ANCHOR;
extern uint8_t BUTTON_FREECAM_TOGGLEPAUSE;
extern uint8_t BUTTON_CANCEL;
extern uint8_t BUTTON_ACCEPT;
extern uint8_t BUTTON_MENU_1;
extern uint8_t BUTTON_MENU_2;
extern uint8_t BUTTON_MENU_3;
extern uint8_t BUTTON_MENU_4;
extern uint8_t BUTTON_STILTS;
extern uint8_t BUTTON_INHALE;

// The selected pad's live state; pad 0's while none is selected.
bent::ControllerState* getGameController();
// -1 while none is selected.
int getGameControllerIndex();
// 0 to 3 selects a pad; anything else selects none.
void setGameController(int port);

// Creates the script table buttons (button name to number).
void defineLuaButtons();
// A script number as a button: truncated toward zero, its low eight bits
// kept (3.9 is 3, 260 is 4); a byte past the last button is the button no
// pad sets, so it never fires and never indexes outside the state. A number
// that is not finite gives def.
uint8_t buttonFromNumber(float value, uint8_t def);
// Reads gameController into the bindings through buttonFromNumber; a
// missing or non-finite number binds button 0 ("cameraReset2": the
// binding of "cameraReset").
void readLuaControlConfig();
// Sets the globals buttons and gameController to nil.
void destroyLuaControlConfig();
// Every binding above, in the order gameController is read: a set read for
// one run (the started game's) can wait while another (a test's) stands.
// exchangeButtonBindings puts `next` in place and returns the bindings that
// were; all zeros is the set before any was read.
struct ButtonBindings {
    uint8_t buttons[30] = {};
};
ButtonBindings exchangeButtonBindings(const ButtonBindings& next);

// A press in this frame (value above 0, not yet acknowledged); the test
// acknowledges it, so no other reader acts on it again.
bool buttonPressed(bent::ControllerState* state, int button);

}  // namespace game
