#include "elem/mud/sound/Sound.h"

#include "elem/bent/gamecube/Hardware.h"

namespace mud {

void releaseAllSoundsInRange(void*, int) { bent::waitForNextFrame(); }

void stopAllSounds(bool) {}
void pauseAllSounds() {}
void resumeAllSounds() {}

}  // namespace mud
