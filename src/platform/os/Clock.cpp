/*
 * Supplies the host's two time bases, both in OS_TIMER_CLOCK ticks. The virtual clock reads and
 * sets the value kept in Host.cpp; the wall clock counts from s_start and sleeps towards the tick
 * that retraceTime gives.
 */
#include "platform/os/Clock.h"

#include <time.h>

#include <chrono>

#include "platform/os/Host.h"
#include "platform/os/HostInternal.h"
#include "platform/os/OS.h"

namespace host {

namespace {

const std::chrono::steady_clock::time_point s_start = std::chrono::steady_clock::now();

}  // namespace

int64_t VirtualClock::now() { return virtualTime(); }

void VirtualClock::reachRetrace(uint32_t retrace) { setVirtualTime(retraceTime(retrace)); }

int64_t WallClock::now() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now() - s_start)
                  .count();
    // Multiplied in 128 bits, as the product can outgrow 64.
    return static_cast<int64_t>(static_cast<__int128>(ns) * OS_TIMER_CLOCK / 1000000000);
}

void WallClock::reachRetrace(uint32_t retrace) {
    const int64_t until = retraceTime(retrace);
    // A signal can end nanosleep early, so the time is read again after each sleep.
    for (;;) {
        int64_t t = now();
        if (t >= until) return;
        int64_t ns = (until - t) * 1000000000 / OS_TIMER_CLOCK;
        timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace host
