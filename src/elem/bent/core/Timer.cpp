/*
 * Turns time-base ticks into seconds; elapsed time subtracts the integer ticks first and converts
 * only the difference to float, which keeps short intervals precise.
 */
#include "elem/bent/core/Timer.h"

namespace bent {

namespace {

constexpr float kTicksPerSecond = static_cast<float>(OS_BUS_CLOCK / 4);

}  // namespace

float Timer::getElapsedTime() const {
    return static_cast<float>(OSGetTime() - startTime) / kTicksPerSecond;
}

float Timer::getCountTime(long long ticks) { return static_cast<float>(ticks) / kTicksPerSecond; }

void CycleTimer::readRDTSC(long long* out) { *out = OSGetTime(); }

}  // namespace bent
