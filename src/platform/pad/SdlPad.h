#pragma once

#include <cstdint>

#include "platform/pad/PAD.h"

union SDL_Event;
struct _SDL_GameController;

// Live input in real-time mode: the keyboard and SDL2 game controllers (by
// SDL's game-controller mapping) set the pad ports as they change; the input
// script, when given, still applies at its frames. Headless mode reads only
// the script.
//
// Controllers take ports 0-3 in the order they are attached; the keyboard
// is port 0 as well (its keys add to port 0's controller).
//
//   keyboard            controller (SDL names)      pad
//   arrow keys          left stick                  control stick
//   I J K L             right stick                 C stick (up left down right)
//   X                   A (bottom)                  A
//   Z                   X (left)                    B
//   C                   B (right)                   X
//   S                   Y (top)                     Y
//   D                   right shoulder              Z
//   Q                   left trigger                L (analog; digital past 3/4)
//   W                   right trigger               R (analog; digital past 3/4)
//   Return, Escape      Start                       START
//   T F G H             D-pad                       D-pad (up left down right)
//   Backspace           Back                        reset button (while held)
namespace host {

class SdlPad {
public:
    static SdlPad& instance();

    // Opens the controllers already attached (SDL's game-controller
    // subsystem must be up).
    void open();
    // Key, controller button and axis events, attach and removal. A key
    // pressed and released before the game reads the pad is reported
    // pressed to that one read.
    void handleEvent(const SDL_Event& event);
    // Closes the controllers and releases every key.
    void close();

    // The state the keyboard and port's controller give now.
    PADStatus status(int port) const;

private:
    void attach(int deviceIndex);
    void detach(int32_t instanceId);
    void update(int port);
    static void releaseTaps(void* self);

    _SDL_GameController* m_controllers[PAD_MAX_CONTROLLERS] = {};
    int32_t m_ids[PAD_MAX_CONTROLLERS] = {-1, -1, -1, -1};
    uint32_t m_keys = 0;    // bits of the mapped keys held down
    uint32_t m_tapped = 0;  // keys pressed since the game last read the pad
    bool m_resetDown = false;
};

}  // namespace host
