#pragma once

#include <benchmark/benchmark.h>

#include "elem/bent/core/Dispatcher.h"

// Objects for the benchmarks' loops, made in a translation unit of their own:
// a loop that calls them sees only the base class, so every call is a real
// virtual call that the compiler cannot inline or devirtualise, as the calls
// made by the scheduler and the dispatcher are.
namespace opaque {

// One unit of work per call: a counter bumped where the compiler must keep it.
struct Work {
    unsigned counter = 0;
    void body() { benchmark::DoNotOptimize(++counter); }
};

class Updatable {
public:
    virtual ~Updatable() = default;
    virtual void update() = 0;
};

// An Updatable whose update does one unit of work.
Updatable* makeUpdatable();

// A dispatch frame whose update does one unit of work and yields.
bent::DispatchFrame* makeYieldingFrame();

// A plain object whose update does the same and returns the same result,
// outside any dispatcher.
class Frame {
public:
    virtual ~Frame() = default;
    virtual int update() = 0;
};
Frame* makeYieldingPlainFrame();

}  // namespace opaque
