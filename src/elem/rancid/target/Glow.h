#pragma once

#include "elem/bent/math/Vec2f.h"
#include "elem/resdata/SurfaceResource.h"

// Glow makes chosen drawables shine: between beginGlow and endGlow the glow
// passes write each glowing pixel's intensity into the alpha channel of the
// frame; endGlow blurs the glowing part of the picture through a chain of
// five ever smaller surfaces and adds the result to the screen. Depth of
// field has an entry point and no effect.
//
// Settled here:
// - The colour backup shares the alpha backup's texels, which are
//   allocated for the larger of the two layouts (I8 and RGBA8 tiles differ,
//   so equal byte counts are not guaranteed).
// - Copies and sampling use this frame's sizes (the render buffer's), not
//   the allocated ones: each surface takes the frame's size before use, so
//   a frame smaller than the largest registered one copies and samples
//   alike.
namespace rancid {

constexpr int kGlowLevels = 5;

// Makes the surfaces once; false without a registered frame size.
bool initGlowSurfaces();
// Frees the surfaces that exist and clears their slots.
void destroyGlowSurfaces();

// False, changing nothing, without glow surfaces.
bool beginGlow();
void endGlow();
void applyDepthOfField(float focalDepth, float blur);

// A quad of two triangles as immediate verbose vertices, white, at z 0,
// with corners (x, y), (x, y + h), (x + w, y + h), (x + w, y); texture
// coordinates are the texel rectangle over the texture size, v running
// opposite to y. The third argument is not used. Draws with the shader set.
void drawTextureRect(const bent::Vec2f& position, const bent::Vec2f& size, const bent::Vec2f&,
                     const bent::Vec2f& texelOrigin, const bent::Vec2f& texelSize,
                     const bent::Vec2f& textureSize);

twig::SurfaceResource* getGlowAlphaBackupSurface();
twig::SurfaceResource* getGlowColorBackupSurface();
twig::SurfaceResource* getGlowSurface0Alpha();
twig::SurfaceResource* getGlowSurface(int level);

}  // namespace rancid
