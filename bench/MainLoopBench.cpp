#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "GameStart.h"
#include "main/shell/MainLoop.h"

#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

// One main-loop pass of the game on the sample disc with the game loop idle
// (no level runs), headless; against the tick budget of 2 retraces.
void BM_MainLoopPassIdle(benchmark::State& state) {
    // Another benchmark of this run may have started the game already.
    if (!benchgame::startGame(state)) return;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) game::mainLoopPass();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double budget = 2.0 * 1001.0 / 60000.0;
    state.counters["percent_of_tick"] = 100.0 * seconds / state.iterations() / budget;
}
BENCHMARK(BM_MainLoopPassIdle)->Unit(benchmark::kMicrosecond);

// From process start to the first frame the video interface shows, headless,
// with the disc in the page cache: the frame file's appearance is watched.
void BM_StartToFirstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path frames = fs::temp_directory_path() / ("mainloopbench-" + std::to_string(getpid()));
    for (auto _ : state) {
        fs::remove_all(frames);
        fs::create_directories(frames);
        fs::path first = frames / "frame-000001.png";
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) {
            setenv("TANDREL_DISC", TANDREL_SAMPLE_DISC, 1);
            setenv("TANDREL_FRAMES", frames.c_str(), 1);
            unsetenv("TANDREL_REALTIME");
            execl(TANDREL_EXE, TANDREL_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
        struct stat st;
        bool seen = false;
        while (!seen) {
            seen = stat(first.c_str(), &st) == 0 && st.st_size > 0;
            if (!seen) {
                int status;
                if (waitpid(child, &status, WNOHANG) == child) break;
                timespec pause{0, 50000};
                nanosleep(&pause, nullptr);
            }
        }
        auto end = std::chrono::steady_clock::now();
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (!seen) {
            state.SkipWithError("the game showed no frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    fs::remove_all(frames);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

#endif
