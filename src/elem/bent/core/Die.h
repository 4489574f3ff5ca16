#pragma once

#include <cstdarg>

namespace bent {

// Ends the program with a formatted message (cut to 999 characters) on the
// fatal-error screen, or stops at a breakpoint under a debugger.
[[noreturn]] void die(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void vdie(const char* format, va_list args);

using DieHandler = void (*)(const char* message);
using AssertHandler = int (*)(const char* expression, const char* message, const char* file,
                              int line);

// The handler sees the formatted message before the program stops.
void setDieHandler(DieHandler handler);
void setAssertHandler(AssertHandler handler);

// A failed debug check: the assert handler's answer when one is set;
// otherwise the message, expression, file and line (those present) go to
// the fatal-error screen. Returns 1 when a debugger stopped it.
int assertMessage(const char* expression, const char* message, const char* file, int line);

}  // namespace bent

// The standard library's debug hooks.
void __stl_debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void __stl_debug_terminate();
