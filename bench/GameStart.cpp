#include "GameStart.h"

#include <stdlib.h>

#include "BenchDisc.h"
#include "main/shell/MainLoop.h"

namespace benchgame {

bool startGame(benchmark::State& state) {
#if defined(TANDREL_SAMPLE_DISC)
    // 0 not yet, 1 running, -1 start-up ended the program.
    static int started = 0;
    if (started == 0) {
        setenv("TANDREL_DISC", TANDREL_SAMPLE_DISC, 1);
        unsetenv("TANDREL_REALTIME");
        char name[] = "tandrel";
        char* argv[] = {name, nullptr};
        started = game::startUp(1, argv) >= 0 ? -1 : 1;
        benchdisc::UseDisc::markStarted();
    }
    if (started > 0) return true;
    state.SkipWithError("start-up ended the program");
    return false;
#else
    state.SkipWithError("built without the sample disc");
    return false;
#endif
}

}  // namespace benchgame
