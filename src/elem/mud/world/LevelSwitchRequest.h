#pragma once

// A request to move to another level, posted by pointer in the simulation's
// pending-switch slot and carried out by the game loop at the start of the
// next tick. The record stays owned by its poster.
struct LevelSwitchRequest {
    char cutScene[260];
    char levelName[260];
    char locator[260];  // empty: the level's default
};
