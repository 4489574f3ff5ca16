#pragma once

namespace rancid {

// Start of a frame for particle drawing. Particle vertices go straight to
// the GPU and need no per-frame buffer, so there is nothing to do.
inline void particleStartFrame() {}

}  // namespace rancid
