/*
 * Brings the game up at most once and puts a benchmark into a level with its squad. The outcome of
 * the start stays in a function static, and enterRooms goes through startGame first, so a caller
 * needs just one of the two. After false the caller must return without timing.
 */
#include "GameStart.h"

#include <stdlib.h>

#include "BenchDisc.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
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
        // A negative result means the game runs on. Zero or more is kept as -1, so later calls
        // skip their benchmark without a second attempt.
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

bool enterRooms(benchmark::State& state, const char* locator) {
    if (!startGame(state)) return false;
    // This posts the switch; one update must follow before the level and squad are checked.
    game::postLevelSwitch("loc/levels/rooms", locator);
    game::gameUpdate(1);
    if (game::BaseLevel::activeLevel == nullptr ||
        game::SquadController::getController() == nullptr ||
        game::SquadController::getController()->getActivePlayer() == nullptr) {
        state.SkipWithError("the rooms level did not start with its squad");
        return false;
    }
    return true;
}

}  // namespace benchgame
