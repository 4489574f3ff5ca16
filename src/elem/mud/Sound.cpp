/*
 * Waits for the next frame whatever range is given; neither argument is read.
 */
#include "elem/mud/Sound.h"

#include "elem/bent/gamecube/Hardware.h"

namespace mud {

void releaseAllSoundsInRange(void*, int) { bent::waitForNextFrame(); }

}  // namespace mud
