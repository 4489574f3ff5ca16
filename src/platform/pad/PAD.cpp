/*
 * Holds a simulated state for each controller port and answers the game's pad calls from it. Once
 * PADInit has registered the pump, each retrace applies the due script events and then lets the
 * random player, when on, overwrite port 0. Both write through padSetPort, and PADRead copies out
 * what was stored last. Motor and reset calls are only recorded, for the host queries at the end.
 */
#include "platform/pad/PAD.h"

#include <cstdlib>
#include <vector>

#include "platform/os/Host.h"
#include "platform/os/InputScript.h"
#include "platform/pad/RandomPad.h"
#include "platform/vi/VI.h"

namespace {

// An empty port keeps a zeroed status, so nothing of the old controller remains when another is
// connected.
struct Port {
    bool present;
    PADStatus status;
};

struct State {
    // Port 0 holds a controller at rest until told otherwise.
    Port ports[PAD_MAX_CONTROLLERS] = {{true, {}}, {false, {}}, {false, {}}, {false, {}}};
    uint32_t motor[PAD_MAX_CONTROLLERS] = {};
    std::vector<host::PadMotorCommand> motorLog;
    uint32_t analogMode = 0;
    uint32_t lastResetMask = 0;
    int resetCount = 0;
    bool pumpAdded = false;
    host::InputCursor cursor;
    // TANDREL_RANDOM_INPUT: port 0's careless player, from its retrace on.
    bool randomChecked = false;
    bool randomOn = false;
    uint32_t randomFrom = 0;
    // The seed 0 only fills the place; inputPump puts in the real seed before the first use.
    host::RandomPad random{0};
    void (*readHook)(void*) = nullptr;
    void* readHookContext = nullptr;
};

// Built on first use, so a host call that sets a port before PADInit already has a state to write
// to.
State& state() {
    static State s;
    return s;
}

void applyPadEvent(const host::InputEvent& ev, void*) {
    // Left zeroed, this is a controller at rest, which is what a connect event stores.
    PADStatus st{};
    switch (ev.kind) {
        case host::INPUT_PAD:
            st = ev.pad;
            st.err = PAD_ERR_NONE;
            host::padSetPort(ev.port, &st);
            break;
        case host::INPUT_CONNECT:
            host::padSetPort(ev.port, &st);
            break;
        case host::INPUT_DISCONNECT:
            host::padSetPort(ev.port, nullptr);
            break;
        case host::INPUT_PAD_ERROR:
            // The last buttons and sticks are kept and only err changes. The port counts as
            // present, so PADRead still sets its bit, while PADClamp passes over it.
            st = state().ports[ev.port].status;
            st.err = PAD_ERR_TRANSFER;
            host::padSetPort(ev.port, &st);
            break;
        default:
            break;
    }
}

void inputPump(uint32_t retrace, void*) {
    State& s = state();
    host::takeInputEvents(retrace, host::INPUT_PAD_EVENTS, &s.cursor, applyPadEvent, nullptr);
    if (!s.randomChecked) {
        s.randomChecked = true;
        uint32_t seed = 0;
        s.randomOn = host::randomInputSeed(&seed);
        if (s.randomOn) {
            s.random = host::RandomPad(seed);
            s.randomFrom = static_cast<uint32_t>(host::rangedSetting("RANDOM_FROM", 0));
        }
    }
    // Runs after the script, so from randomFrom on the random player wins on port 0. Before that
    // retrace, and on the other ports, the script's state stands.
    if (s.randomOn && retrace >= s.randomFrom) host::padSetPort(0, &s.random.next());
}

// Pulls a stick reading back onto the octagonal gate when it lies outside.
void clampStick(int8_t* px, int8_t* py) {
    int x = *px, y = *py;
    // Widened to int first, as the magnitude of -128 does not fit an int8_t.
    int ax = std::abs(x), ay = std::abs(y);
    // Sorting the two magnitudes folds the eight sides of the gate onto one, so a single edge
    // formula serves them all.
    int hi = ax > ay ? ax : ay;
    int lo = ax > ay ? ay : ax;
    // The gate's edge from (72, 0) to (52, 52): 52 * hi + 20 * lo <= 52 * 72.
    const int a = PAD_STICK_DIAGONAL_MAX;
    const int b = PAD_STICK_AXIS_MAX - PAD_STICK_DIAGONAL_MAX;
    const int limit = PAD_STICK_DIAGONAL_MAX * PAD_STICK_AXIS_MAX;
    // (100, 60) gives 52 * 100 + 20 * 60 = 6400 against a limit of 3744, and both axes shrink by
    // 3744/6400 to (58, 35), which keeps the direction. (72, 0) gives exactly 3744 and stays as it
    // is.
    int reach = a * hi + b * lo;
    if (reach <= limit) return;
    // Truncation keeps the result inside.
    *px = static_cast<int8_t>(x * limit / reach);
    *py = static_cast<int8_t>(y * limit / reach);
}

}  // namespace

bool PADInit() {
    State& s = state();
    // A second pump would step the random player twice per retrace.
    if (!s.pumpAdded) {
        s.pumpAdded = true;
        host::addRetracePump(host::PUMP_INPUT, inputPump, nullptr);
    }
    return true;
}

void PADSetAnalogMode(uint32_t mode) { state().analogMode = mode; }

uint32_t PADRead(PADStatus* status) {
    State& s = state();
    uint32_t present = 0;
    for (int i = 0; i < PAD_MAX_CONTROLLERS; ++i) {
        if (s.ports[i].present) {
            status[i] = s.ports[i].status;
            // Port 0 has the highest bit, and each following port the next one down.
            present |= PAD_CHAN0_BIT >> i;
        } else {
            status[i] = PADStatus{};
            status[i].err = PAD_ERR_NO_CONTROLLER;
        }
    }
    // The statuses are already copied, so a port the hook sets shows from the next read on.
    if (s.readHook != nullptr) s.readHook(s.readHookContext);
    return present;
}

void PADClamp(PADStatus* status) {
    for (int i = 0; i < PAD_MAX_CONTROLLERS; ++i) {
        PADStatus& st = status[i];
        // A port with an error, an empty one included, is left untouched.
        if (st.err != PAD_ERR_NONE) continue;
        clampStick(&st.stickX, &st.stickY);
        clampStick(&st.substickX, &st.substickY);
    }
}

void PADControlMotor(int32_t chan, uint32_t command) {
    State& s = state();
    // Logged before the range check, so a command for a channel that does not exist is recorded
    // but changes no motor state. The log grows until padClearMotorLog.
    s.motorLog.push_back(host::PadMotorCommand{VIGetRetraceCount(), chan, command});
    if (chan >= 0 && chan < PAD_MAX_CONTROLLERS) s.motor[chan] = command;
}

bool PADReset(uint32_t mask) {
    State& s = state();
    s.lastResetMask = mask;
    ++s.resetCount;
    return true;
}

namespace host {

void padSetPort(int port, const PADStatus* status) {
    if (port < 0 || port >= PAD_MAX_CONTROLLERS) return;
    Port& p = state().ports[port];
    // A null status empties the port; any other is copied, so the caller's object need not live
    // on.
    p.present = status != nullptr;
    p.status = status != nullptr ? *status : PADStatus{};
}

void padSetReadHook(void (*hook)(void*), void* context) {
    state().readHook = hook;
    state().readHookContext = context;
}

int padMotorCommandCount() { return static_cast<int>(state().motorLog.size()); }

PadMotorCommand padMotorCommand(int index) {
    const State& s = state();
    // An index outside the log gives a record with channel -1.
    if (index < 0 || index >= static_cast<int>(s.motorLog.size())) return PadMotorCommand{0, -1, 0};
    return s.motorLog[index];
}

void padClearMotorLog() { state().motorLog.clear(); }

uint32_t padMotorState(int port) {
    if (port < 0 || port >= PAD_MAX_CONTROLLERS) return PAD_MOTOR_STOP;
    return state().motor[port];
}

uint32_t padLastResetMask() { return state().lastResetMask; }
int padResetCount() { return state().resetCount; }
uint32_t padAnalogMode() { return state().analogMode; }

}  // namespace host
