/*
 * Fatal errors and failed assertions become one text message that ends on OSFatal's screen, white
 * on black. Two file-wide pointers hold the optional handlers: the die handler sees the message
 * and the program still stops, while the assert handler replaces the built-in report and its
 * result goes straight to the caller.
 */
#include "elem/bent/core/Die.h"

#include <cstdio>

#include "elem/bent/data/FString.h"
#include "platform/db/DB.h"
#include "platform/os/OS.h"

namespace bent {

namespace {

DieHandler sDieHandler = nullptr;
AssertHandler sAssertHandler = nullptr;

const GXColor kWhite = {255, 255, 255, 255};
const GXColor kBlack = {0, 0, 0, 255};

}  // namespace

void die(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // vdie does not return, so control never gets to the end of this function.
    vdie(format, ap);
}

void vdie(const char* format, va_list args) {
    char buffer[1000];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (sDieHandler != nullptr) sDieHandler(buffer);
    if (DBIsDebuggerPresent()) DBBreak();
    OSFatal(kWhite, kBlack, buffer);
}

void setDieHandler(DieHandler handler) { sDieHandler = handler; }
void setAssertHandler(AssertHandler handler) { sAssertHandler = handler; }

int assertMessage(const char* expression, const char* message, const char* file, int line) {
    if (sAssertHandler != nullptr) return sAssertHandler(expression, message, file, line);
    char buffer[1000];
    // strlcat appends to an existing string, so the buffer has to start out empty; it also cuts
    // the text at 999 characters.
    buffer[0] = '\0';
    FString<1000> part;
    if (message != nullptr) {
        part.printf("%s\n\n", message);
        strlcat(buffer, part, sizeof buffer);
    }
    if (expression != nullptr) {
        part.printf("Failed expression: %s\n", expression);
        strlcat(buffer, part, sizeof buffer);
    }
    if (file != nullptr) {
        part.printf("File: %s\n", file);
        strlcat(buffer, part, sizeof buffer);
    }
    if (line != 0) {
        part.printf("Line: %d\n", line);
        strlcat(buffer, part, sizeof buffer);
    }
    if (DBIsDebuggerPresent()) {
        DBBreak();
        return 1;
    }
    OSFatal(kWhite, kBlack, buffer);
}

}  // namespace bent

void __stl_debug_message(const char* format, ...) {
    // Library messages leave the same way as die, handler included.
    va_list ap;
    va_start(ap, format);
    bent::vdie(format, ap);
}

void __stl_debug_terminate() { OSPanic(__FILE__, 157, "%s", "terminate"); }
