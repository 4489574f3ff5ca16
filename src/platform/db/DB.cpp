/*
 * Looks for a tracer in Linux's procfs and breaks by raising a signal.
 */
#include "platform/db/DB.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool DBIsDebuggerPresent() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return false;
    char line[256];
    bool traced = false;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            // strtol skips the tab after the colon; 0 means untraced, 812 gives true.
            traced = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(f);
    return traced;
}

// With no debugger or handler, SIGTRAP ends the process.
void DBBreak() { std::raise(SIGTRAP); }
