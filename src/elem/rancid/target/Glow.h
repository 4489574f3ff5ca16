#pragma once

#include "elem/resdata/SurfaceResource.h"

// Glow blurs the glowing part of the picture through a chain of five ever
// smaller surfaces. So far: the surfaces, made at start-up from the
// largest registered frame.
namespace rancid {

constexpr int kGlowLevels = 5;

// Makes the surfaces once; false without a registered frame size.
bool initGlowSurfaces();
// Frees the chain surfaces that exist and clears their slots.
void destroyGlowSurfaces();

twig::SurfaceResource* getGlowAlphaBackupSurface();
twig::SurfaceResource* getGlowColorBackupSurface();
twig::SurfaceResource* getGlowSurface0Alpha();
twig::SurfaceResource* getGlowSurface(int level);

}  // namespace rancid
