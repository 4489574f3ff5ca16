#pragma once

// The number of game ticks (0 to 3) to run in this main-loop pass, from the
// time since the last pass plus what earlier passes carried; a stall of
// more than half a second counts as one tick.
int getElapsedTicks();

extern int gDroppedFrame;
extern float accum_error;
