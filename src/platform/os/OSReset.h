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

namespace host {

// Reads TANDREL_RESET_AFTER again; the first retrace does it on its own.
void resetInit();
// Presses (true) or releases the button now, as the input script does.
void setResetButton(bool down);

}  // namespace host
