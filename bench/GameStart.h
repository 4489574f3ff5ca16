#pragma once

#include <benchmark/benchmark.h>

namespace benchgame {

// The game on the sample disc, headless, started once per process by the
// first benchmark that runs it; false, with the benchmark skipped, when
// start-up ended the program.
bool startGame(benchmark::State& state);

// The game started and the sample level entered at the locator with its
// squad; false, with the benchmark skipped, otherwise.
bool enterRooms(benchmark::State& state, const char* locator);

}  // namespace benchgame
