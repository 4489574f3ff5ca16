#pragma once

namespace mud {

// Engine start-up, after the hardware and before the game: feature names,
// the dark shader and the shadows' shared buffer.
void mudInit();

}  // namespace mud
