/*
 * Chooses the pad the game reads and maps its actions to button numbers. Scripts first get the
 * `buttons` table from defineLuaButtons; readLuaControlConfig then turns their `gameController`
 * numbers into the BUTTON_ globals. Game code passes one of those globals and the state from
 * getGameController to buttonPressed. kBindings ties script keys to globals, and its order also
 * fixes the layout of ButtonBindings.
 */
#include "main/critters/GameController.h"

#include <cmath>

extern "C" {
#include <lua.h>
}

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"

namespace game {

// These start at 0, which is a real button ("A" in kButtonNames), not an unbound state.
uint8_t BUTTON_CHEAT;
uint8_t BUTTON_CHEAT_FLY;
uint8_t BUTTON_CHEAT_PROFILE;
uint8_t BUTTON_ATTACK;
uint8_t BUTTON_BITE;
uint8_t BUTTON_ACTION;
uint8_t BUTTON_PUTAWAY;
uint8_t BUTTON_JUMP;
uint8_t BUTTON_SHOOT;
uint8_t BUTTON_SWITCH_PLAYERS;
uint8_t BUTTON_PAUSE;
uint8_t BUTTON_MENU;
uint8_t BUTTON_CANCEL_CUT_SCENE;
uint8_t BUTTON_FREECAM_TOGGLEUI;
uint8_t BUTTON_FREECAM_RESETFOV;
uint8_t BUTTON_CAMERA_RESET;
uint8_t BUTTON_CAMERA_RESET2;
uint8_t BUTTON_FREECAM_ELEVATE;
uint8_t BUTTON_FREECAM_FASTER;
uint8_t BUTTON_FREECAM_ACTIVATE;
uint8_t BUTTON_FREECAM_ANCHOR;
uint8_t BUTTON_FREECAM_TOGGLEPAUSE;
uint8_t BUTTON_CANCEL;
uint8_t BUTTON_ACCEPT;
uint8_t BUTTON_MENU_1;
uint8_t BUTTON_MENU_2;
uint8_t BUTTON_MENU_3;
uint8_t BUTTON_MENU_4;
uint8_t BUTTON_STILTS;
uint8_t BUTTON_INHALE;

namespace {

int s_gameController = -1;

struct Binding {
    const char* key;
    uint8_t* button;
};

// In the order the table is read ("cameraReset2" defaults to "cameraReset").
const Binding kBindings[] = {
    {"cheat", &BUTTON_CHEAT},
    {"cheatFly", &BUTTON_CHEAT_FLY},
    {"cheatProfile", &BUTTON_CHEAT_PROFILE},
    {"attack", &BUTTON_ATTACK},
    {"bite", &BUTTON_BITE},
    {"action", &BUTTON_ACTION},
    {"putAway", &BUTTON_PUTAWAY},
    {"jump", &BUTTON_JUMP},
    {"shoot", &BUTTON_SHOOT},
    {"switchPlayers", &BUTTON_SWITCH_PLAYERS},
    {"pause", &BUTTON_PAUSE},
    {"menu", &BUTTON_MENU},
    {"cancelCutScene", &BUTTON_CANCEL_CUT_SCENE},
    {"freeCamToggleUI", &BUTTON_FREECAM_TOGGLEUI},
    {"freeCamResetFOV", &BUTTON_FREECAM_RESETFOV},
    {"cameraReset", &BUTTON_CAMERA_RESET},
    {"cameraReset2", &BUTTON_CAMERA_RESET2},
    {"freeCamElevate", &BUTTON_FREECAM_ELEVATE},
    {"freeCamFaster", &BUTTON_FREECAM_FASTER},
    {"freeCamActivate", &BUTTON_FREECAM_ACTIVATE},
    {"freeCamAnchor", &BUTTON_FREECAM_ANCHOR},
    {"freeCamTogglePause", &BUTTON_FREECAM_TOGGLEPAUSE},
    {"cancel", &BUTTON_CANCEL},
    {"accept", &BUTTON_ACCEPT},
    {"menu_1", &BUTTON_MENU_1},
    {"menu_2", &BUTTON_MENU_2},
    {"menu_3", &BUTTON_MENU_3},
    {"menu_4", &BUTTON_MENU_4},
    {"stilts", &BUTTON_STILTS},
    {"inhale", &BUTTON_INHALE},
};

// The position is the button's number, so the order must match the indices of ControllerState's
// buttons. Too few names would leave null entries for defineLuaButtons to pass on.
const char* const kButtonNames[bent::kControllerButtonCount] = {
    "A",     "B",      "X",        "Y",        "Z",         "L",       "R",
    "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "UNMAPPED"};

}  // namespace

// Entry i belongs to kBindings[i]. Passing the returned set back in restores the earlier bindings.
ButtonBindings exchangeButtonBindings(const ButtonBindings& next) {
    static_assert(sizeof next.buttons == sizeof kBindings / sizeof kBindings[0],
                  "one byte per binding");
    ButtonBindings previous;
    for (size_t i = 0; i < sizeof next.buttons; ++i) {
        previous.buttons[i] = *kBindings[i].button;
        *kBindings[i].button = next.buttons[i];
    }
    return previous;
}

uint8_t buttonFromNumber(float value, uint8_t def) {
    // fmod of an infinity is NaN, which has no defined conversion to int.
    if (!std::isfinite(value)) return def;
    // Truncated toward zero, then its low eight bits (taken in double, so any
    // finite number wraps exactly).
    double low = std::fmod(std::trunc(static_cast<double>(value)), 256.0);
    // fmod keeps the sign of its input: -1 stays -1 and becomes 255 here, which is past the last
    // button and so ends as BUTTON_UNMAPPED.
    if (low < 0.0) low += 256.0;
    const int b = static_cast<int>(low);
    return static_cast<uint8_t>(b < bent::kControllerButtonCount ? b : bent::BUTTON_UNMAPPED);
}

// Falls back to pad 0 although getGameControllerIndex still reports -1, so the index alone does
// not tell which pad is read.
bent::ControllerState* getGameController() {
    return bent::getPhysicalController(s_gameController < 0 ? 0 : s_gameController);
}

int getGameControllerIndex() { return s_gameController; }

void setGameController(int port) {
    s_gameController = port >= 0 && port < bent::kControllerPorts ? port : -1;
}

// Does nothing without a Lua state. lua_setfield pops each number and lua_setglobal the table, so
// the stack ends as it began.
void defineLuaButtons() {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_newtable(L);
    for (int i = 0; i < bent::kControllerButtonCount; ++i) {
        lua_pushnumber(L, i);
        lua_setfield(L, -2, kButtonNames[i]);
    }
    lua_setglobal(L, "buttons");
}

void readLuaControlConfig() {
    mud::ConfigTable table("gameController");
    for (const Binding& b : kBindings) {
        // Works because "cameraReset" stands earlier in kBindings and is already updated: if it is
        // 5 and "cameraReset2" is missing, both become 5. In the other order the default would be
        // the binding from before this read.
        const uint8_t def = b.button == &BUTTON_CAMERA_RESET2 ? BUTTON_CAMERA_RESET : 0;
        *b.button = buttonFromNumber(
            table.getFloat(b.key, def, mud::kScriptIntMin, mud::kScriptIntMax), def);
    }
}

// Only the script side is cleared; the BUTTON_ globals keep their last values.
void destroyLuaControlConfig() {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_pushnil(L);
    lua_setglobal(L, "buttons");
    lua_pushnil(L);
    lua_setglobal(L, "gameController");
}

// Testing consumes the press: a second call for the same button returns false while the
// acknowledgement stands. Call it only where the press will be acted on.
bool buttonPressed(bent::ControllerState* state, int button) {
    if (state == nullptr || button < 0 || button >= bent::kControllerButtonCount) return false;
    if (state->buttons[button] <= 0.0f || state->acknowledged[button] != 0) return false;
    state->acknowledged[button] = 1;
    return true;
}

}  // namespace game
