#pragma once

#include <cstdint>

// The time base of the host (OSGetTime) and the wait for a retrace. The host
// chooses one at start (HostInternal.h): headless runs on the virtual clock,
// so the same run gives the same frames and sound; real-time runs on the
// wall clock, paced at the refresh rate.
namespace host {

class Clock {
public:
    virtual ~Clock() = default;
    // Ticks (OS_TIMER_CLOCK a second) since start.
    virtual int64_t now() = 0;
    // Returns once the retrace has begun (host::retraceTime gives when).
    virtual void reachRetrace(uint32_t retrace) = 0;
};

// Time moves only when a retrace is reached (or setVirtualTime sets it):
// reaching a retrace sets the time to its start and never waits.
class VirtualClock final : public Clock {
public:
    int64_t now() override;
    void reachRetrace(uint32_t retrace) override;
};

// Time is the wall clock since the program was loaded; reaching a retrace
// sleeps until its start, or returns at once when that has passed.
class WallClock final : public Clock {
public:
    int64_t now() override;
    void reachRetrace(uint32_t retrace) override;
};

}  // namespace host
