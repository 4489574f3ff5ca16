#pragma once

#include <cstddef>
#include <cstdint>

// Settings and hooks of the host layer itself; the console libraries are
// built on them. Settings come from the environment, prefix TANDREL_.
namespace host {

// The value of TANDREL_<name>, or null when unset or empty.
const char* setting(const char* name);
// The value of TANDREL_<name> as an integer, or fallback when unset or not
// a number.
long settingInt(const char* name, long fallback);
// The value of TANDREL_<name> as an integer from lo to hi, or fallback when
// unset; any other value ends the program with a message that names the
// setting and its range.
long settingInRange(const char* name, long fallback, long lo, long hi);
// A numeric setting of the host's own table (REALTIME, ARENA_MB,
// RESET_AFTER, RESET_CODE, LANGUAGE, PROGRESSIVE, PROGRESSIVE_MODE,
// SOUND_MODE, RASTER_THREADS, CARD_BLOCKS, RANDOM_INPUT, RANDOM_FROM) read with its range from
// there.
long rangedSetting(const char* name, long fallback);
// Reads every setting once, so a bad value ends the program at start and
// not when a library first asks for it, and chooses the back ends: real-time
// (TANDREL_REALTIME=1) paces retraces on the wall clock and shows a window,
// otherwise the host runs headless on a virtual clock.
void checkSettings();
// Ends the program with "TANDREL_<name>: "<value>" is not <wanted>".
[[noreturn]] void badSetting(const char* name, const char* value, const char* wanted);

// Size of main memory in bytes (TANDREL_ARENA_MB, default 256).
size_t arenaSize();

// Called with the message by OSFatal before the program exits. A hook may
// leave by throwing (tests do); when it returns, the program exits.
using FatalHook = void (*)(const char* message);
FatalHook setFatalHook(FatalHook hook);

// Work the retrace delivers, in a fixed order: disc completions, alarms,
// audio frames, then scripted input.
enum RetracePumpOrder { PUMP_DISC = 0, PUMP_ALARM = 1, PUMP_AUDIO = 2, PUMP_INPUT = 3 };
using RetracePump = void (*)(uint32_t retrace, void* context);
void addRetracePump(int order, RetracePump pump, void* context);
void removeRetracePump(RetracePump pump, void* context);
// Runs every pump for the given retrace (VIWaitForRetrace calls it).
void runRetracePumps(uint32_t retrace);

// The headless time base: ticks at the start of a retrace number.
int64_t retraceTime(uint32_t retrace);
// Sets the virtual clock (headless mode only).
void setVirtualTime(int64_t ticks);

// Ends the program with the status: the exit hooks run (newest first, so
// output files are complete), standard streams are flushed, and the process
// ends without running static destructors, whose objects may live in main
// memory that is being torn down.
using ExitHook = void (*)();
void addExitHook(ExitHook hook);
[[noreturn]] void exitProgram(int status);

}  // namespace host
