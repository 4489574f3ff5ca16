#pragma once

#include <cstdint>

#include "elem/bent/math/Color3f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace twig {
class SurfaceResource;
}

namespace rancid {

// What the drawing reads of a particle record: the engine's particle
// record has exactly this layout, so its pool is drawn in place.
struct ParticleVertex {
    bent::Vec3f position;
    bent::Vec3f velocity;
    float age;
    float scale;
    float depthKey;
};
static_assert(sizeof(ParticleVertex) == 36, "particle vertices are nine floats");

// The look of one system's particles: colour, alpha and size ramps over a
// particle's age, a sprite and a blend mode.
struct ParticleShader {
    twig::SurfaceResource* texture;  // null: untextured
    bent::Color3f color1;
    bent::Color3f color2;
    float colorAge1, colorAge2;
    float alpha1, alpha2;
    float alphaAge1, alphaAge2;
    float size1, size2;  // half-sizes of the quad
    float sizeAge1, sizeAge2;
    int blendMode;  // a ShaderBlendMode
    float timeSinceUpdate;
    int flags;  // 1 z writes, 2 lighting, 4 depth sort
};

// Start of a frame for particle drawing. Particle vertices go straight to
// the GPU and need no per-frame buffer, so there is nothing to do.
inline void particleStartFrame() {}

// 0 below a1, 1 from a2 on, linear between; an empty or inverted range
// steps at a1.
float particleRamp(float age, float a1, float a2);
// floor(v x 256) clamped to 0..255.
uint8_t particleColorByte(float v);

// One screen-aligned quad per particle, straight into the command stream,
// with the ramps taken at the particle's age plus the time since the last
// simulation step and its position moved on by as much. The world matrix
// must hold the system's transform. The last three arguments are not used.
// Returns 0.
int renderParticles(const ParticleShader* shader, int count, const ParticleVertex* particles,
                    float largestScale, int maxSizeMode, bent::Vec3f& eye);

// The camera's axes and view direction carried into the space of the
// current world matrix (the general inverse of world x view, directions
// only, so a scaled system gets the right directions). False, with the
// outputs untouched, when that matrix has no inverse.
bool particleSpaceAxes(bent::Vec3f* right, bent::Vec3f* up, bent::Vec3f* viewDir);

}  // namespace rancid
