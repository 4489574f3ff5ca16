#pragma once

namespace rancid {

// Hands the primitives' skinning jobs to the skinning kernels, and the
// pixel shader's light requests to light activation; back-end start-up
// installs both.
void installSkinKernel();
void installLightActivation();

}  // namespace rancid
