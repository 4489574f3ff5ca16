/*
 * Formats a fatal message, passes it to the optional handler, breaks into a debugger if one is
 * present, then stops on the platform's fatal-error screen.
 */
#include "elem/bent/Die.h"

#include <cstdio>

#include "platform/db/DB.h"
#include "platform/os/OS.h"

namespace bent {

namespace {

DieHandler sDieHandler = nullptr;
AssertHandler sAssertHandler = nullptr;

}  // namespace

void die(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    vdie(format, ap);
}

void vdie(const char* format, va_list args) {
    char buffer[1000];
    // Longer messages are cut to 999 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (sDieHandler != nullptr) sDieHandler(buffer);
    if (DBIsDebuggerPresent()) DBBreak();
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, buffer);
}

void setDieHandler(DieHandler handler) { sDieHandler = handler; }
void setAssertHandler(AssertHandler handler) { sAssertHandler = handler; }

}  // namespace bent
