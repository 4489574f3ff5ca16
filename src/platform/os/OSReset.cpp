/*
 * Drives the reset button from a retrace pump and restarts the process on request. Each retrace
 * applies the script's reset events first, then the automatic press; both go through
 * setResetButton, which keeps the button state and runs the callback. OSResetSystem ends the
 * program or executes it again, handing the reset code and progressive flag over in the
 * environment.
 */
#include "platform/os/OSReset.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/Host.h"
#include "platform/os/HostInternal.h"
#include "platform/os/InputScript.h"
#include "platform/os/OS.h"
#include "platform/os/OSSram.h"

namespace {

struct State {
    bool down = false;
    OSResetCallback callback = nullptr;
    bool settingRead = false;
    // The retrace of the automatic press, -1 when there is none.
    long pressAt = -1;
    // 0 before the automatic press, 1 while held, 2 once released.
    int stage = 0;
    host::InputCursor cursor;
};

// Built on first use, so calls made during another file's static initialisation find it ready.
State& state() {
    static State s;
    return s;
}

void applyResetEvent(const host::InputEvent& ev, void*) { host::setResetButton(ev.value != 0); }

void resetPump(uint32_t retrace, void*) {
    State& s = state();
    if (!s.settingRead) host::resetInit();
    host::takeInputEvents(retrace, host::inputKindBit(host::INPUT_RESET), &s.cursor,
                          applyResetEvent, nullptr);
    if (s.pressAt < 0) return;
    const uint32_t at = static_cast<uint32_t>(s.pressAt);
    if (s.stage == 0 && retrace >= at) {
        s.stage = 1;
        host::setResetButton(true);
    }
    // Not an else branch: with a press at 100 the release comes at 104, and if the first retrace
    // seen is already past that, both happen in one call and the callback still runs.
    if (s.stage == 1 && retrace >= at + OS_RESET_AFTER_HOLD) {
        s.stage = 2;
        host::setResetButton(false);
    }
}

// The button is watched from start-up on, whoever asks for it.
struct PumpAdder {
    PumpAdder() { host::addRetracePump(host::PUMP_INPUT, resetPump, nullptr); }
} s_pumpAdder;

}  // namespace

OSResetCallback OSSetResetCallback(OSResetCallback callback) {
    State& s = state();
    OSResetCallback old = s.callback;
    s.callback = callback;
    return old;
}

bool OSGetResetButtonState() { return state().down; }

namespace host {

void resetInit() {
    State& s = state();
    s.settingRead = true;
    s.pressAt = rangedSetting("RESET_AFTER", -1);
    s.stage = 0;
}

void setResetButton(bool down) {
    State& s = state();
    bool wasDown = s.down;
    s.down = down;
    // Only the change from up to down counts, so a repeated press while held does nothing. The
    // state is stored first, so the callback already sees the button down.
    if (down && !wasDown && s.callback != nullptr) s.callback();
}

}  // namespace host

uint32_t OSGetResetCode() { return static_cast<uint32_t>(host::rangedSetting("RESET_CODE", 0)); }

void OSResetSystem(int reset, uint32_t resetCode, bool) {
    OSReport("host: %s\n", reset == OS_RESET_RESTART ? "restart" : "hot reset");
    if (!host::backend().resetRestarts) host::exitProgram(0);

    char code[16];
    // Restart with code 5 writes 0x80000005. A hot reset writes zero explicitly, so the new run
    // does not inherit an earlier restart's code.
    std::snprintf(code, sizeof code, "0x%08x",
                  reset == OS_RESET_RESTART ? OS_RESETCODE_RESTART | resetCode : 0u);
    setenv("TANDREL_RESET_CODE", code, 1);
    setenv("TANDREL_PROGRESSIVE_MODE", OSGetProgressiveMode() ? "1" : "0", 1);

    // The same command line again, read back from the process itself.
    std::string all;
    if (FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
        std::fclose(f);
    }
    std::vector<char*> argv;
    // The arguments lie end to end, each closed by a zero byte: "prog", "-x" start at offsets 0
    // and 5. argv points into all, which must stay unchanged until execv.
    for (size_t i = 0; i < all.size(); i += std::string(all.c_str() + i).size() + 1) {
        argv.push_back(&all[i]);
    }
    argv.push_back(nullptr);
    // execv drops whatever is still buffered in the streams.
    std::fflush(nullptr);
    // A size of 1 is the closing null alone, so no command line was read. execv returns only on
    // failure.
    if (argv.size() > 1) execv("/proc/self/exe", argv.data());
    // Without a new image there is nothing to restart into.
    std::fprintf(stderr, "host: restart failed\n");
    host::exitProgram(0);
}
