#pragma once

#include "elem/bent/core/DebugOption.h"

namespace game {
class BaseLevel;
}

// While nonzero every main-loop pass runs exactly one tick.
extern bent::DebugOption gLockClock;
extern game::BaseLevel* sLastLevel;
extern int gFrameCount;
extern float gFrameRate;
extern int gRenderUpdateCutoff;

namespace game {

// Start-up up to the game's first level. Returns the exit status when the
// program ends here (-dumpversions, an unknown switch), else -1.
int startUp(int argc, char** argv);
// One pass of the main loop: the system scheduler, the game's ticks and
// one drawn frame.
void mainLoopPass();

}  // namespace game
