#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Vec2f.h"

namespace bent {

// Indices of ControllerState::buttons.
enum ControllerButton {
    BUTTON_A = 0,
    BUTTON_B = 1,
    BUTTON_X = 2,
    BUTTON_Y = 3,
    BUTTON_Z = 4,
    BUTTON_L = 5,  // analog
    BUTTON_R = 6,  // analog
    BUTTON_START = 7,
    BUTTON_DPAD_UP = 8,
    BUTTON_DPAD_DOWN = 9,
    BUTTON_DPAD_LEFT = 10,
    BUTTON_DPAD_RIGHT = 11,
    BUTTON_UNMAPPED = 12,  // no pad sets it
    kControllerButtonCount = 13,
};

constexpr int kControllerPorts = 4;

// One port's controller as seen in this frame.
struct ControllerState {
    int32_t reserved;
    Vec2f mainStick;
    Vec2f cStick;
    Vec2f dpad;
    // Applied per component over what the pad gives, when not 0.
    Vec2f injectedMainStick;
    Vec2f injectedCStick;
    Vec2f injectedDpad;
    float buttons[kControllerButtonCount];
    float previousButtons[kControllerButtonCount];
    float injectedButtons[kControllerButtonCount];
    // The game's rumble request; the motor runs above 0.1.
    float rumble;
    // Buttons whose current press has been consumed.
    int32_t acknowledged[kControllerButtonCount];
    int32_t connected;
    int32_t wasConnected;
    int32_t port;

    // Clears everything but the port number.
    void initControllerState();
    // Marks every button held now as consumed, every other one not.
    void acknowledgeAll();
    // Scales a raw stick reading: by axisScale along an axis, diagonalScale
    // on a diagonal, blended in between.
    static Vec2f scaleStick(const Vec2f& raw, float axisScale, float diagonalScale);
};

extern ControllerState sControllers[kControllerPorts];

// Reads the four ports once per frame of the system scheduler (bucket 2)
// and switches the rumble motors on changes of the requests.
class ControllerUpdateTask : public Task {
public:
    ControllerUpdateTask();
    void updateTask() override;
};

// Puts the pads in analog mode, clears the four states and starts the
// controller task on the system scheduler.
void controllerInit();
// The state of port 0-3.
ControllerState* getPhysicalController(int port);
// Whether a pulled controller shows released buttons for a frame.
void controllerSetOptions(bool resetUnplugged);
void controllerGetOptions(bool& resetUnplugged);
// The steps around reading the pads each frame.
void controllerCommonPreUpdate();
void controllerCommonPostUpdate();

}  // namespace bent
