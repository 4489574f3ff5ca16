/*
 * Backs the console's clock, debug text, fatal exits and main-memory arena with host services. The
 * four arena calls share one mapping made once: whichever comes first maps the memory, and the
 * setters then only move the two bounds. OSPanic formats its text and passes it to OSFatal, which
 * ends the process.
 */
#include "platform/os/OS.h"

#include <sys/mman.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/os/Clock.h"
#include "platform/os/Host.h"
#include "platform/os/HostInternal.h"

namespace {

std::mutex s_reportMutex;
FILE* s_log = nullptr;
std::string s_logPath;

// OSFatal compares without the terminator, so a longer message that begins with these 13
// characters matches too.
constexpr char kOutOfMemory[] = "Out of memory";

std::once_flag s_arenaOnce;
char* s_arenaLo = nullptr;
char* s_arenaHi = nullptr;

void mapArena() {
    size_t size = host::arenaSize();
    void* want = reinterpret_cast<void*>(OS_ARENA_BASE);
    void* p = mmap(want, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    // A kernel that does not know MAP_FIXED_NOREPLACE takes the address as a hint and may map
    // elsewhere, so the result is compared as well.
    if (p == MAP_FAILED || p != want) {
        std::fprintf(stderr, "host: cannot map main memory at 0x%lx (%zu bytes)\n",
                     static_cast<unsigned long>(OS_ARENA_BASE), size);
        std::exit(OS_FATAL_EXIT_STATUS);
    }
    s_arenaLo = static_cast<char*>(p);
    s_arenaHi = s_arenaLo + size;
}

}  // namespace

OSTime OSGetTime() { return host::backend().clock->now(); }

void OSReport(const char* format, ...) {
    std::lock_guard<std::mutex> lock(s_reportMutex);
    // The log follows the setting, so a changed setting takes effect.
    const char* setting = host::setting("LOG");
    std::string path = setting != nullptr ? setting : "";
    if (path != s_logPath) {
        if (s_log != nullptr) std::fclose(s_log);
        s_log = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
        // Stored even when the open failed, so a bad path is tried once and not again until the
        // setting changes.
        s_logPath = path;
    }
    if (s_log == nullptr) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(s_log, format, ap);
    va_end(ap);
    // Flushed per message, because OSFatal leaves through _Exit, which need not write out buffered
    // streams.
    std::fflush(s_log);
}

void OSFatal(GXColor, GXColor, const char* message) {
    if (host::FatalHook hook = host::fatalHook()) hook(message);
    std::fprintf(stderr, "%s\n", message);
    // Main memory is the one setting an allocation failure comes back to.
    if (std::strncmp(message, kOutOfMemory, sizeof kOutOfMemory - 1) == 0)
        std::fprintf(stderr,
                     "host: main memory (TANDREL_ARENA_MB=%zu) is too small for this disc; set "
                     "TANDREL_ARENA_MB higher (16 is enough for the sample level; the default "
                     "is %u)\n",
                     host::arenaSize() >> 20, OS_ARENA_DEFAULT_MB);
    std::fflush(stderr);
    std::_Exit(OS_FATAL_EXIT_STATUS);
}

void OSPanic(const char* file, int line, const char* format, ...) {
    char msg[1000];
    int n = std::snprintf(msg, sizeof msg, "PANIC at %s:%d: ", file, line);
    if (n < 0) n = 0;
    // snprintf returns the untruncated length, so a very long file name can give n past the
    // buffer; the message is then left out.
    if (n < static_cast<int>(sizeof msg)) {
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(msg + n, sizeof msg - n, format, ap);
        va_end(ap);
    }
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, msg);
}

void* OSGetArenaLo() {
    std::call_once(s_arenaOnce, mapArena);
    return s_arenaLo;
}

void* OSGetArenaHi() {
    std::call_once(s_arenaOnce, mapArena);
    return s_arenaHi;
}

void OSSetArenaLo(void* addr) {
    // Map first, or a later first use would overwrite the bound stored here.
    std::call_once(s_arenaOnce, mapArena);
    s_arenaLo = static_cast<char*>(addr);
}

void OSSetArenaHi(void* addr) {
    std::call_once(s_arenaOnce, mapArena);
    s_arenaHi = static_cast<char*>(addr);
}
