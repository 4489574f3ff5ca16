#pragma once

#include <cstdint>

// Host stand-in for the console's controller library. The four ports are
// fed by the input script (or by the host calls below); by default only
// port 0 holds a controller, at rest.

constexpr int PAD_MAX_CONTROLLERS = 4;

// Button bits of PADStatus::button.
constexpr uint16_t PAD_BUTTON_LEFT = 0x0001;
constexpr uint16_t PAD_BUTTON_RIGHT = 0x0002;
constexpr uint16_t PAD_BUTTON_DOWN = 0x0004;
constexpr uint16_t PAD_BUTTON_UP = 0x0008;
constexpr uint16_t PAD_TRIGGER_Z = 0x0010;
constexpr uint16_t PAD_TRIGGER_R = 0x0020;
constexpr uint16_t PAD_TRIGGER_L = 0x0040;
constexpr uint16_t PAD_BUTTON_A = 0x0100;
constexpr uint16_t PAD_BUTTON_B = 0x0200;
constexpr uint16_t PAD_BUTTON_X = 0x0400;
constexpr uint16_t PAD_BUTTON_Y = 0x0800;
constexpr uint16_t PAD_BUTTON_START = 0x1000;

// PADStatus::err.
constexpr int8_t PAD_ERR_NONE = 0;
constexpr int8_t PAD_ERR_NO_CONTROLLER = -1;
constexpr int8_t PAD_ERR_NOT_READY = -2;
constexpr int8_t PAD_ERR_TRANSFER = -3;

// PADControlMotor commands.
constexpr uint32_t PAD_MOTOR_STOP = 0;
constexpr uint32_t PAD_MOTOR_RUMBLE = 1;
constexpr uint32_t PAD_MOTOR_STOP_HARD = 2;

// Port bits of a PADReset mask: port 0 is the top bit.
constexpr uint32_t PAD_CHAN0_BIT = 0x80000000u;

// Full deflection of a stick after PADClamp: 72 along an axis, 52 on each
// axis at a diagonal (the gate is an octagon).
constexpr int PAD_STICK_AXIS_MAX = 72;
constexpr int PAD_STICK_DIAGONAL_MAX = 52;

struct PADStatus {
    uint16_t button;
    int8_t stickX;
    int8_t stickY;
    int8_t substickX;
    int8_t substickY;
    uint8_t triggerLeft;
    uint8_t triggerRight;
    uint8_t analogA;
    uint8_t analogB;
    int8_t err;
};

bool PADInit();
void PADSetAnalogMode(uint32_t mode);
// Reads the four ports; returns the port bits of those that hold a
// controller.
uint32_t PADRead(PADStatus* status);
// Brings both sticks of each record without error inside the gate.
void PADClamp(PADStatus* status);
void PADControlMotor(int32_t chan, uint32_t command);
// Probes the ports of the mask again.
bool PADReset(uint32_t mask);

namespace host {

// What a port reports from now on: a status whose err is PAD_ERR_NONE or an
// error, or null for an empty port.
void padSetPort(int port, const PADStatus* status);
// Called after every PADRead (null: none), so that live input can let go
// of presses it kept until they were read.
void padSetReadHook(void (*hook)(void* context), void* context);

struct PadMotorCommand {
    uint32_t retrace;
    int32_t chan;
    uint32_t command;
};
// Every PADControlMotor call since start-up or the last clear.
int padMotorCommandCount();
PadMotorCommand padMotorCommand(int index);
void padClearMotorLog();
// The last command a port's motor received (PAD_MOTOR_STOP at start).
uint32_t padMotorState(int port);
// The mask of the last PADReset, and how many calls there were.
uint32_t padLastResetMask();
int padResetCount();
uint32_t padAnalogMode();

}  // namespace host
