/*
 * Polls the four pad ports once per frame and keeps the result as floats in sControllers. A task
 * that reschedules itself saves last frame's connection and button values, reads and clamps the
 * pads, converts them port by port, then lays injected input over the result. That order matters:
 * the previous values must be copied before the new reading replaces them, and injection must come
 * after it. Rumble requests travel the other way, from the state to the motor, during the
 * conversion.
 */
#include "elem/bent/gamecube/Controller.h"

#include <cmath>

#include "platform/pad/PAD.h"

namespace bent {

ControllerState sControllers[kControllerPorts];

namespace {

bool s_resetUnplugged = true;
// Whether each port's motor was last switched on.
int32_t sRumbleActive[kControllerPorts];
ControllerUpdateTask* s_controllerUpdateTask = nullptr;

// A full deflection of 72 along an axis reads 1; a diagonal is scaled
// less, and the caller cuts it back to length 1.
constexpr float kStickAxisScale = 1.0f / 72.0f;
constexpr float kStickDiagonalScale = 0.018607894f;
// About 1/150: a trigger pulled most of the way reads 1.
constexpr float kTriggerScale = 0.006669334f;
constexpr float kRumbleThreshold = 0.1f;

float triggerValue(uint8_t reading) {
    float v = reading * kTriggerScale;
    // The scale reaches 1 at a reading of 150 (150 * 0.006669334 is about 1.0004), so the cut
    // holds 150 to 255 at exactly 1; a reading of 75 gives about 0.5.
    return v > 1.0f ? 1.0f : v;
}

float bit(uint16_t buttons, uint16_t mask) { return (buttons & mask) != 0 ? 1.0f : 0.0f; }

Vec2f readStick(int8_t x, int8_t y) {
    Vec2f v = ControllerState::scaleStick(Vec2f(x, y), kStickAxisScale, kStickDiagonalScale);
    // Past the unit circle only the length is cut and the direction stays: (40, 40) scales to
    // about (0.744, 0.744), length 1.05, and becomes (0.707, 0.707).
    if (v.lengthSquared() > 1.0f) v.normalize();
    return v;
}

// An injected 0 means nothing is injected, so injection can press or deflect but cannot force a
// held input back to 0.
void applyOverride(float& value, float injected) {
    if (injected != 0.0f) value = injected;
}

void readPort(ControllerState& c, const PADStatus& st) {
    c.connected = true;

    float left = bit(st.button, PAD_BUTTON_LEFT), right = bit(st.button, PAD_BUTTON_RIGHT);
    float up = bit(st.button, PAD_BUTTON_UP), down = bit(st.button, PAD_BUTTON_DOWN);
    // Opposite directions held together cancel to 0, and then neither of the two d-pad buttons
    // derived from that axis reads as pressed.
    c.dpad.set(right - left, up - down);

    c.mainStick = readStick(st.stickX, st.stickY);
    c.cStick = readStick(st.substickX, st.substickY);

    c.buttons[BUTTON_UNMAPPED] = 0.0f;
    c.buttons[BUTTON_A] = bit(st.button, PAD_BUTTON_A);
    c.buttons[BUTTON_B] = bit(st.button, PAD_BUTTON_B);
    c.buttons[BUTTON_X] = bit(st.button, PAD_BUTTON_X);
    c.buttons[BUTTON_Y] = bit(st.button, PAD_BUTTON_Y);
    c.buttons[BUTTON_Z] = bit(st.button, PAD_TRIGGER_Z);
    c.buttons[BUTTON_START] = bit(st.button, PAD_BUTTON_START);
    // The pads' own click bits of L and R are not used.
    c.buttons[BUTTON_L] = triggerValue(st.triggerLeft);
    c.buttons[BUTTON_R] = triggerValue(st.triggerRight);
    c.buttons[BUTTON_DPAD_UP] = c.dpad.y >= 0.5f ? 1.0f : 0.0f;
    c.buttons[BUTTON_DPAD_DOWN] = c.dpad.y <= -0.5f ? 1.0f : 0.0f;
    c.buttons[BUTTON_DPAD_LEFT] = c.dpad.x <= -0.5f ? 1.0f : 0.0f;
    c.buttons[BUTTON_DPAD_RIGHT] = c.dpad.x >= 0.5f ? 1.0f : 0.0f;

    // The motor is told only of changes.
    bool on = c.rumble > kRumbleThreshold;
    if (on != (sRumbleActive[c.port] != 0)) {
        PADControlMotor(c.port, on ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP);
        sRumbleActive[c.port] = on;
    }
}

}  // namespace

void ControllerState::initControllerState() {
    mainStick = cStick = dpad = Vec2f();
    injectedMainStick = injectedCStick = injectedDpad = Vec2f();
    for (int i = 0; i < kControllerButtonCount; ++i) {
        buttons[i] = previousButtons[i] = injectedButtons[i] = 0.0f;
        acknowledged[i] = false;
    }
    rumble = 0.0f;
    connected = false;
    wasConnected = false;
}

void ControllerState::acknowledgeAll() {
    for (int i = 0; i < kControllerButtonCount; ++i) acknowledged[i] = buttons[i] > 0.0f;
}

Vec2f ControllerState::scaleStick(const Vec2f& raw, float axisScale, float diagonalScale) {
    float ax = std::fabs(raw.x), ay = std::fabs(raw.y);
    float m = ax > ay ? ax : ay;
    // A centred stick would divide 0 by 0 in the blend below.
    if (m < 0.001f) return Vec2f(0.0f, 0.0f);
    // 0 along an axis, 1 on a diagonal.
    float t = (ax + ay) / m - 1.0f;
    // For (36, 18) t is 54 / 36 - 1 = 0.5, so both components get the scale halfway between the
    // two given ones.
    return raw * (axisScale + t * (diagonalScale - axisScale));
}

ControllerUpdateTask::ControllerUpdateTask() : Task(getSystemScheduler(), 2) {}

void ControllerUpdateTask::updateTask() {
    controllerCommonPreUpdate();
    PADStatus status[kControllerPorts];
    PADRead(status);
    PADClamp(status);
    uint32_t resetMask = 0;
    for (int port = 0; port < kControllerPorts; ++port) {
        ControllerState& c = sControllers[port];
        const PADStatus& st = status[port];
        if (st.err == PAD_ERR_NO_CONTROLLER) {
            c.connected = false;
            // Forgetting the motor state makes readPort send the start command again if a pad
            // returns while the request is above the threshold.
            sRumbleActive[port] = false;
            resetMask |= PAD_CHAN0_BIT >> port;
        } else if (st.err == PAD_ERR_NONE) {
            readPort(c, st);
        }
        // Any other error: the port keeps last frame's values.
    }
    // Empty ports are probed again.
    if (resetMask != 0) PADReset(resetMask);
    controllerCommonPostUpdate();
    scheduleNextFrame();
}

void controllerInit() {
    PADSetAnalogMode(3);
    PADInit();
    for (int port = 0; port < kControllerPorts; ++port) {
        sControllers[port].initControllerState();
        // initControllerState leaves the port number alone, and readPort needs it to pick the
        // motor.
        sControllers[port].port = port;
        sRumbleActive[port] = false;
    }
    // A repeated call clears the states again but neither creates nor schedules a second task.
    if (s_controllerUpdateTask == nullptr) {
        // Lives as long as the program: the task runs every frame.
        static ControllerUpdateTask s_task;
        s_controllerUpdateTask = &s_task;
        s_controllerUpdateTask->scheduleSoon();
    }
}

ControllerState* getPhysicalController(int port) { return &sControllers[port]; }

void controllerSetOptions(bool resetUnplugged) { s_resetUnplugged = resetUnplugged; }

void controllerGetOptions(bool& resetUnplugged) { resetUnplugged = s_resetUnplugged; }

void controllerCommonPreUpdate() {
    for (ControllerState& c : sControllers) {
        c.wasConnected = c.connected;
        if (c.connected)
            for (int i = 0; i < kControllerButtonCount; ++i) c.previousButtons[i] = c.buttons[i];
    }
}

void controllerCommonPostUpdate() {
    for (ControllerState& c : sControllers) {
        if (c.connected) {
            applyOverride(c.mainStick.x, c.injectedMainStick.x);
            applyOverride(c.mainStick.y, c.injectedMainStick.y);
            applyOverride(c.cStick.x, c.injectedCStick.x);
            applyOverride(c.cStick.y, c.injectedCStick.y);
            applyOverride(c.dpad.x, c.injectedDpad.x);
            applyOverride(c.dpad.y, c.injectedDpad.y);
            for (int i = 0; i < kControllerButtonCount; ++i) {
                applyOverride(c.buttons[i], c.injectedButtons[i]);
                // A consumed press stays consumed until the button reads 0. The test follows the
                // injection, so an injected press counts as held too.
                if (c.acknowledged[i] && c.buttons[i] == 0.0f) c.acknowledged[i] = false;
            }
        } else if (c.wasConnected && s_resetUnplugged) {
            // The frame a controller is pulled shows released buttons and
            // still reports that it was connected.
            c.initControllerState();
            // The clearing above also wiped this flag. Next frame's pre-update copies connected,
            // now false, into it, so the port is cleared once per unplugging.
            c.wasConnected = true;
        }
    }
}

}  // namespace bent
