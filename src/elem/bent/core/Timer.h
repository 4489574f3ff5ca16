#pragma once

#include "platform/os/OS.h"

namespace bent {

// Measures time on the console's time base (a quarter of the bus clock).
class Timer {
public:
    Timer() { start(); }

    void start() { startTime = OSGetTime(); }
    // Seconds since start.
    float getElapsedTime() const;
    // Seconds in a count of time-base ticks.
    static float getCountTime(long long ticks);

    OSTime startTime;
};

class CycleTimer {
public:
    static void readRDTSC(long long* out);
};

}  // namespace bent
