#pragma once

#include <cstdint>

// Host stand-in for the console's audio interface. Start-up brings it up;
// nothing plays through it yet.

// stack: a stack for the audio interrupt, or null for none (the host needs
// none).
void AIInit(uint8_t* stack);
// True once AIInit has run.
bool AICheckInit();
