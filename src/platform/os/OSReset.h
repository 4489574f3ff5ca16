#pragma once

#include <cstdint>

// Host stand-in for the console's reset button. The input script presses
// and releases it, and TANDREL_RESET_AFTER=N presses it at retrace N and
// releases it OS_RESET_AFTER_HOLD retraces later.

// Long enough for a watcher that looks once per main-loop pass (two
// retraces) to see the button down.
constexpr uint32_t OS_RESET_AFTER_HOLD = 4;

using OSResetCallback = void (*)();

// The callback runs when the button goes down (from the retrace, as the
// console runs it at interrupt level). Returns the previous one.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
// True while the button is down.
bool OSGetResetButtonState();

// Reset kinds of OSResetSystem.
constexpr int OS_RESET_RESTART = 0;
constexpr int OS_RESET_HOTRESET = 1;
// OSGetResetCode's flag for a restart made by software.
constexpr uint32_t OS_RESETCODE_RESTART = 0x80000000u;

// Restarts the console; never returns. In real-time mode the program starts
// again from the beginning with the same command line (a restart reports
// OS_RESETCODE_RESTART | code through OSGetResetCode, a hot reset 0); the
// progressive-mode flag carries over. Headless, the program ends with
// status 0, so a scripted run ends with its reset.
[[noreturn]] void OSResetSystem(int reset, uint32_t resetCode, bool forceMenu);
// 0 after power-on; after a restart by OSResetSystem, its code. The host
// setting TANDREL_RESET_CODE gives it (the restart sets it for the new run).
uint32_t OSGetResetCode();

namespace host {

// Reads TANDREL_RESET_AFTER again; the first retrace does it on its own.
void resetInit();
// Presses (true) or releases the button now, as the input script does.
void setResetButton(bool down);

}  // namespace host
