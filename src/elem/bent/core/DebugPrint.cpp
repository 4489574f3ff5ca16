/*
 * Both functions format into a stack buffer and pass it to OSReport through "%s", so percent signs
 * in it stay literal.
 */
#include "elem/bent/core/DebugPrint.h"

#include <cstdio>

#include "platform/os/OS.h"

namespace bent {

void dbg_dprintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    dbg_vdprintf(format, ap);
    va_end(ap);
}

void dbg_vdprintf(const char* format, va_list args) {
    char buffer[1000];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    OSReport("%s", buffer);
}

}  // namespace bent
