#pragma once

#include <stdlib.h>

#include <cstring>

#include "elem/bent/gamecube/Hardware.h"

// The sample disc in the drive, the hardware started over it; a drive that
// already reads it (the started game's, set on it by an earlier test) is
// kept, since a drive made anew under the game's resource manager would
// lose the reads the game has in flight.
inline void useSampleDiscDrive(const char* sampleDisc) {
    const char* disc = std::getenv("TANDREL_DISC");
    if (disc != nullptr && std::strcmp(disc, sampleDisc) == 0) return;
    setenv("TANDREL_DISC", sampleDisc, 1);
    bent::initHardware(nullptr, nullptr);
}
