#pragma once

#include <cstdarg>

namespace bent {

// Formatted text (cut to 999 characters) to the console's debug output.
void dbg_dprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dbg_vdprintf(const char* format, va_list args);

}  // namespace bent
