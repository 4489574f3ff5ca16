#pragma once

#include <cstdarg>

namespace bent {

// Ends the program with a formatted message on the fatal-error screen.
[[noreturn]] void die(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void vdie(const char* format, va_list args);

using DieHandler = void (*)(const char* message);
using AssertHandler = int (*)(const char* expression, const char* message, const char* file,
                              int line);

// The handler sees the formatted message before the program stops.
void setDieHandler(DieHandler handler);
void setAssertHandler(AssertHandler handler);

}  // namespace bent
