#pragma once

namespace mud {

// Stops and releases every sound whose data lies in the range, then waits
// one frame. While no sound system runs there are no sounds to find.
void releaseAllSoundsInRange(void* base, int size);

}  // namespace mud
