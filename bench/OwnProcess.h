#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace benchfork {

// What a benchmark run in a process of its own hands back: the seconds its
// timed loop took (the run's manual time) and why it failed, if it did.
// Its counters come back from its state.
struct Report {
    double seconds = 0.0;
    std::string error;
};

// Runs body in a child process forked for this run, and reports there what
// it measured: the benchmark's counters, its loop's seconds as the manual
// time (register it with UseManualTime), or its error. For benchmarks that
// must own process-wide things the game keeps while it runs in this
// process: the disc drive (restarting it closes the game's open files) and
// the music streamer.
void inOwnProcess(benchmark::State& state,
                  const std::function<void(benchmark::State&, Report&)>& body);

}  // namespace benchfork
