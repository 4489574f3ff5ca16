/*
 * Reads the TANDREL_ settings, picks the back ends of the run, and keeps the retrace pumps, the
 * virtual time and the fatal and exit hooks. Lookups go through setting(), and a ranged value that
 * fails its check ends in badSetting and so in OSFatal. checkSettings walks the range table and
 * then calls backend(), which makes its choice once. A mutex guards the pump list, and the fatal
 * hook and virtual time are atomics.
 */
#include "platform/os/Host.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/ax/AudioSink.h"
#include "platform/os/Clock.h"
#include "platform/os/HostInternal.h"
#include "platform/os/OS.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSSram.h"
#include "platform/vi/Presenter.h"
#include "platform/vi/VI.h"

namespace host {

namespace {

// fn and context together identify a pump for removal; order only places it in the list.
struct Pump {
    int order;
    RetracePump fn;
    void* context;
};

constexpr int kMaxPumps = 32;
Pump s_pumps[kMaxPumps];
int s_pumpCount = 0;
std::mutex s_pumpMutex;

std::atomic<FatalHook> s_fatalHook{nullptr};
std::atomic<int64_t> s_virtualTime{0};

}  // namespace

const char* setting(const char* name) {
    // On the stack: some settings are read on per-frame paths.
    char key[96];
    const int n = std::snprintf(key, sizeof key, "TANDREL_%s", name);
    // A name too long for the buffer counts as unset, rather than being looked up cut short.
    if (n < 0 || static_cast<size_t>(n) >= sizeof key) return nullptr;
    const char* v = std::getenv(key);
    if (v == nullptr || *v == '\0') return nullptr;
    return v;
}

long settingInt(const char* name, long fallback) {
    const char* v = setting(name);
    if (v == nullptr) return fallback;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes C prefixes: 0x10 is 16 and 010 is 8.
    long n = std::strtol(v, &end, 0);
    // strtol reports overflow only through errno, hence the reset above. end == v means no digits
    // were found, and a character left at end rejects values such as 12x.
    if (errno != 0 || end == v || *end != '\0') return fallback;
    return n;
}

long settingInRange(const char* name, long fallback, long lo, long hi) {
    const char* v = setting(name);
    if (v == nullptr) return fallback;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 0);
    if (errno != 0 || end == v || *end != '\0' || n < lo || n > hi) {
        char wanted[64];
        std::snprintf(wanted, sizeof wanted, "a whole number from %ld to %ld", lo, hi);
        badSetting(name, v, wanted);
    }
    // badSetting does not return, so n is in range here. The fallback is returned above without a
    // range check.
    return n;
}

void badSetting(const char* name, const char* value, const char* wanted) {
    char msg[200];
    std::snprintf(msg, sizeof msg, "TANDREL_%s: \"%.40s\" is not %s", name, value, wanted);
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, msg);
}

namespace {

struct Range {
    const char* name;
    long lo, hi;
};

const Range kRanges[] = {
    {"REALTIME", 0, 1},
    // Main memory must end below the virtual-memory regions.
    {"ARENA_MB", 1, (0x7E000000 - static_cast<long>(OS_ARENA_BASE)) >> 20},
    {"RESET_AFTER", 0, 0xFFFFFFFFL - OS_RESET_AFTER_HOLD},
    {"RESET_CODE", 0, 0xFFFFFFFFL},
    {"LANGUAGE", OS_LANG_ENGLISH, OS_LANG_DUTCH},
    {"PROGRESSIVE", 0, 1},
    {"PROGRESSIVE_MODE", 0, 1},
    {"SOUND_MODE", 0, 1},
    {"RASTER_THREADS", 1, 16},
    {"CARD_BLOCKS", 59, 251},
    {"RANDOM_INPUT", 0, 0xFFFFFFFFL},
    {"RANDOM_FROM", 0, 0xFFFFFFFFL},
};

}  // namespace

long rangedSetting(const char* name, long fallback) {
    for (const Range& r : kRanges)
        if (std::strcmp(r.name, name) == 0) return settingInRange(name, fallback, r.lo, r.hi);
    badSetting(name, "", "a setting the host knows");
}

void checkSettings() {
    // The value is dropped; the call is made for its range check, and r.lo only fills the
    // fallback.
    for (const Range& r : kRanges) rangedSetting(r.name, r.lo);
    // The table holds just the outer limits, so 100 passes there and is stopped here. When the
    // setting is unset the fallback 59 passes, so the message below has a value to show.
    const long blocks = rangedSetting("CARD_BLOCKS", 59);
    if (blocks != 59 && blocks != 251)
        badSetting("CARD_BLOCKS", setting("CARD_BLOCKS"), "59 or 251 (blocks)");
    VIGetTvFormat();
    backend();
}

namespace {

// The objects are function statics, so the pointers in Backend stay good after the return, and
// only the branch taken constructs its own set.
Backend chooseBackend() {
    if (rangedSetting("REALTIME", 0) != 0) {
        // Without a display SDL would fall back to drawing nowhere, and the
        // game would run unseen: said before the sound device opens.
        std::string why;
        if (!vi::HostWindow::findDisplay(&why)) {
            std::string message =
                "TANDREL_REALTIME=1 shows the game in a window, but there is no "
                "display (" +
                why +
                "): unset TANDREL_REALTIME to run headless, or set DISPLAY "
                "to a display";
            OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, message.c_str());
        }
        static WallClock clock;
        static vi::WindowPresenter presenter;
        static axhost::DeviceSink audio;
        return Backend{&clock, &presenter, &audio, true, true};
    }
    static VirtualClock clock;
    static vi::FramesFolderPresenter presenter;
    static axhost::WavFileSink audio;
    return Backend{&clock, &presenter, &audio, false, false};
}

}  // namespace

const Backend& backend() {
    // The language runs this initializer once, even if several threads arrive together.
    static const Backend chosen = chooseBackend();
    return chosen;
}

size_t arenaSize() {
    return static_cast<size_t>(rangedSetting("ARENA_MB", OS_ARENA_DEFAULT_MB)) << 20;
}

// Hands back the previous hook, so a caller can restore it.
FatalHook setFatalHook(FatalHook hook) { return s_fatalHook.exchange(hook); }

FatalHook fatalHook() { return s_fatalHook.load(); }

void addRetracePump(int order, RetracePump pump, void* context) {
    std::lock_guard<std::mutex> lock(s_pumpMutex);
    if (s_pumpCount == kMaxPumps) {
        std::fprintf(stderr, "host: too many retrace pumps\n");
        std::abort();
    }
    // Stable insertion keeps pumps of one order in registration order.
    int i = s_pumpCount;
    // Adding order 1 to a list of 0, 1, 2 moves only the 2 and places the new pump at index 2.
    while (i > 0 && s_pumps[i - 1].order > order) {
        s_pumps[i] = s_pumps[i - 1];
        --i;
    }
    s_pumps[i] = Pump{order, pump, context};
    ++s_pumpCount;
}

void removeRetracePump(RetracePump pump, void* context) {
    std::lock_guard<std::mutex> lock(s_pumpMutex);
    int out = 0;
    for (int i = 0; i < s_pumpCount; ++i) {
        // Drops every matching entry and slides the rest down in order; with no match the list
        // stays as it was.
        if (s_pumps[i].fn == pump && s_pumps[i].context == context) continue;
        s_pumps[out++] = s_pumps[i];
    }
    s_pumpCount = out;
}

void runRetracePumps(uint32_t retrace) {
    // Pumps run from a copy with the lock released, because a pump that adds or removes one takes
    // the same mutex. Such a change counts from the next run, so a pump removed during this one
    // may still be called and its context must last until then.
    Pump pumps[kMaxPumps];
    int n;
    {
        std::lock_guard<std::mutex> lock(s_pumpMutex);
        n = s_pumpCount;
        std::copy(s_pumps, s_pumps + n, pumps);
    }
    for (int i = 0; i < n; ++i) pumps[i].fn(retrace, pumps[i].context);
}

// Worked out from zero each time, with the division last, so rounding does not build up: retrace
// 60000 falls at 1001 s.
int64_t retraceTime(uint32_t retrace) {
    // 59.94 Hz: a retrace every 1001/60000 s.
    return static_cast<int64_t>(retrace) * OS_TIMER_CLOCK * VI_RETRACE_DEN / VI_RETRACE_NUM;
}

void setVirtualTime(int64_t ticks) { s_virtualTime.store(ticks); }

int64_t virtualTime() { return s_virtualTime.load(); }

}  // namespace host

namespace host {

namespace {
constexpr int kMaxExitHooks = 16;
ExitHook s_exitHooks[kMaxExitHooks];
int s_exitHookCount = 0;
}  // namespace

void addExitHook(ExitHook hook) {
    if (s_exitHookCount < kMaxExitHooks) s_exitHooks[s_exitHookCount++] = hook;
}

void exitProgram(int status) {
    while (s_exitHookCount > 0) s_exitHooks[--s_exitHookCount]();
    // _Exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace host
