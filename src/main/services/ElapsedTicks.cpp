#include "main/services/ElapsedTicks.h"

#include <cmath>

#include "elem/bent/core/Timer.h"
#include "elem/mud/world/Sim.h"

int gDroppedFrame = 0;
float accum_error = 0.0f;

namespace {

bent::Timer& timer() {
    static bent::Timer t;  // started on the first call
    return t;
}

}  // namespace

int getElapsedTicks() {
    bent::Timer& t = timer();
    const float tick = mud::g_secondsPerUpdateTick;
    float e = t.getElapsedTime() + accum_error;
    if (e > 0.5f) e = tick;
    t.start();
    // By the tick length rather than times the rate: a stall counted as one
    // tick length must give one tick, and the rounded product gives 0.
    float ticks = tick > 0.0f ? std::floor(e / tick) : 0.0f;
    int n = ticks < 0.0f ? 0 : ticks > 3.0f ? 3 : static_cast<int>(ticks);
    float carry = e - static_cast<float>(n) * tick;
    accum_error = carry < -tick ? -tick : carry > tick ? tick : carry;
    gDroppedFrame = n > 1 && accum_error < tick ? 1 : 0;
    return n;
}
