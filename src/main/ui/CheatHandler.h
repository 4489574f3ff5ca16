#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/gamecube/Controller.h"

namespace mud {
class Camera;
}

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
// - No debug menu is built, so the menu state always finds its stack
//   empty and falls back at once; the stick sequence is not watched.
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

    int m_state = STATE_IDLE;
    bent::WeakPtr<mud::Camera> m_freeCamera;
};

// The handler's debug options with their defaults, once from gameInit:
// "enable cheat buttons" 0, "enable debug camera" 1, "debug camera pauses
// game" 1 (each 0 or 1).
void registerCheatDebugOptions();

}  // namespace game
