#pragma once

namespace mud {

// Stops and releases every sound whose data lies in the range, then waits
// one frame. While no sound system runs there are no sounds to find.
void releaseAllSoundsInRange(void* base, int size);

// Every active sound handle: stopped (and released when asked), paused or
// resumed. While no sound system runs there are none.
void stopAllSounds(bool release);
void pauseAllSounds();
void resumeAllSounds();

}  // namespace mud
