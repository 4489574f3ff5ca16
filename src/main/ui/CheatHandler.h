#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/gamecube/Controller.h"

namespace mud {
class Camera;
class MenuStack;
}  // namespace mud

namespace game {

class FreeCamera;

// The developer cheat handler each level feeds once a tick with its copy of
// the controller. It carries the developer modes in which the level pauses:
// the free camera and the debug menu.
//
// Settled here:
// - The free camera starts from the idle state on a new press of the
//   free-camera button while the cheat button is held and the debug option
//   "enable debug camera" is on; it starts at the pose and field of view of
//   the camera shown. An unmapped binding, or one button bound to both,
//   never starts it; the sample disc leaves both unmapped.
// - The free camera reads this handler's copy of the controller, which the
//   level takes before its controller pause replaces the live input.
// - The free camera is held weakly (the level's thing cleaner may delete
//   it first); the handler's end takes it off the stack.
// - The stick sequence (kCheatTokens, on the D-pad) sets
//   "unleashTheHurricane" while "windowToUnleashTheHurricane" is above 0,
//   and in any case opens the debug menu: it is the one road from a pad
//   (or the keyboard's D-pad keys) to the developer tools.
// - The menu state with an empty stack falls back at once (to the free
//   camera when there is one).
class CheatHandler {
public:
    enum State { STATE_IDLE = 0, STATE_FREE_CAMERA = 1, STATE_DEBUG_MENU = 2, STATE_CLOSING = 3 };

    CheatHandler();
    ~CheatHandler();
    CheatHandler(const CheatHandler&) = delete;
    CheatHandler& operator=(const CheatHandler&) = delete;

    // Copies the state and clears each latch whose button now reads 0.
    void takeInput(const bent::ControllerState& state);
    // Once a tick, after takeInput.
    void handleInput(float tickLength);
    // Called after the idle and free-camera states' work; does nothing.
    void handleCheats(float) {}
    // The stick sequence, once a tick in the idle state.
    void checkForCheats(float tickLength);
    static bool checkToken(const bent::ControllerState& state, uint32_t token);
    // Code 0: what a completed sequence does.
    void activateCheat(unsigned code);
    // Pushes the debug menu (when the stack is empty) and shows it.
    void openDebugMenu();
    // Draws the menu stack while in the menu.
    void renderUI();
    mud::MenuStack* getMenuStack() const { return m_menuStack; }
    int getSequencePosition() const { return m_sequencePos; }
    // In the debug menu, or flying the free camera while the debug option
    // "debug camera pauses game" is on.
    bool cheatingActive() const;
    bool inMenu() const { return m_state == STATE_DEBUG_MENU; }

    int getState() const { return m_state; }
    // Any state; the free-camera state without a free camera is idle.
    void setState(int state);
    FreeCamera* getFreeCamera() const;

    bent::ControllerState m_input;
    int m_latches[bent::kControllerButtonCount];

private:
    void startFreeCamera();
    void destroyFreeCamera();
    // A press of the button in the copy not yet used up.
    bool pressed(int button) const;

    int m_sequencePos = 0;
    int m_codeIndex = 0;
    float m_sequenceTimer = 0.0f;
    int m_state = STATE_IDLE;
    mud::MenuStack* m_menuStack;
    bent::WeakPtr<mud::Camera> m_freeCamera;
};

// The cheat codes: 13 words each, tokens ended by 0. A token's bits 0-3
// need A, B, X, Y down exactly when set; bits 20-23 the main stick left,
// right, up, down (beyond 0.1), 24-27 the second stick, 28-31 the D-pad.
constexpr int kCheatCodeWords = 13;
constexpr int kCheatCodeCount = 1;
extern const uint32_t kCheatTokens[kCheatCodeCount][kCheatCodeWords];
// Seconds within which each token must follow the last.
constexpr float kCheatSequenceTimeout = 5.0f;

// The handler's debug options with their defaults, once from gameInit:
// "enable cheat buttons" 0, "enable debug camera" 1, "debug camera pauses
// game" 1 (each 0 or 1).
void registerCheatDebugOptions();

}  // namespace game
