#pragma once

#include <cstdint>

#include "platform/gx/GXColor.h"

// Host stand-in for the console's operating-system library.

using OSTime = int64_t;
using OSTick = uint32_t;

// The time base runs at a quarter of the bus clock.
constexpr uint32_t OS_BUS_CLOCK = 162000000u;
constexpr uint32_t OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;  // 40.5 MHz

// The fixed place of main memory in the host's address space.
constexpr uintptr_t OS_ARENA_BASE = 0x10000000u;
// Default main-memory size; TANDREL_ARENA_MB overrides it.
constexpr uint32_t OS_ARENA_DEFAULT_MB = 256;

// Exit status of a fatal error.
constexpr int OS_FATAL_EXIT_STATUS = 3;

// Ticks of the time base since start-up. In headless mode only the retrace
// wait advances it.
OSTime OSGetTime();

// Formatted text to the console's debug output (the host's log setting).
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The fatal-error screen: the message goes to standard error and the
// program exits with OS_FATAL_EXIT_STATUS.
[[noreturn]] void OSFatal(GXColor fg, GXColor bg, const char* message);

// Reports the position and message, then stops the program.
[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Main memory. The arena is mapped on first use at OS_ARENA_BASE.
void* OSGetArenaLo();
void* OSGetArenaHi();
void OSSetArenaLo(void* addr);
void OSSetArenaHi(void* addr);

inline constexpr OSTime OSSecondsToTicks(double s) {
    return static_cast<OSTime>(s * OS_TIMER_CLOCK);
}
