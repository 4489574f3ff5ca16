#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/particles/PPool.h"
#include "elem/mud/particles/PSystem.h"

namespace particletest {

// The same seed on every run, whatever ran before.
inline const unsigned int* fixedSeed() {
    static unsigned int seed[bent::RandomStream::kWords];
    unsigned int x = 12345u;
    for (unsigned int& w : seed) w = x = x * 1664525u + 1013904223u;
    return seed;
}

// A system on a scheduler of its own whose frames last `seconds`; the
// default random stream is a fresh one for the test's life.
struct SystemFixture {
    explicit SystemFixture(float seconds = 1.0f / 30.0f) : stream(fixedSeed()), system(&scheduler) {
        scheduler.frameSeconds = seconds;
        previous = bent::setDefaultRandomStream(&stream);
    }
    ~SystemFixture() { bent::setDefaultRandomStream(previous); }

    // Moves the scheduler on n frames without running anything.
    void advance(unsigned n) {
        scheduler.currentFrame += n;
        scheduler.nextFrame = scheduler.currentFrame + 1;
    }

    bent::Scheduler scheduler;
    bent::RandomStream stream;
    bent::RandomStream* previous;
    mud::PSystem system;
};

}  // namespace particletest
