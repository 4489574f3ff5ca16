#pragma once

// A request to move to another level, posted by pointer in the simulation's
// pending-switch slot and carried out by the game loop at the start of the
// next tick. The record stays owned by its poster.
struct LevelSwitchRequest {
    // Room for a name with its terminator: a level, a locator, a cut scene,
    // and the game's other names of things on the disc; longer ones are cut.
    static constexpr unsigned kNameSize = 260;

    char cutScene[kNameSize];
    char levelName[kNameSize];
    char locator[kNameSize];  // empty: the level's default
};
