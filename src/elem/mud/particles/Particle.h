#pragma once

#include <cstddef>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/rancid/particles/ParticleDrawing.h"

namespace mud {

// One particle, in its system's space. The drawing reads these records in
// place as rancid::ParticleVertex, so the two layouts agree field by field.
struct Particle {
    bent::Vec3f position;
    bent::Vec3f velocity;
    // Negative from emission until the next simulation step.
    float age;
    float scale;
    float depthKey;

    // Position as a point, velocity as a direction.
    void transform(const bent::Mat4f& m) {
        position = m.transformPoint(position);
        velocity = m.transformVector(velocity);
    }
    static void transformParticles(Particle* first, Particle* end, const bent::Mat4f& m) {
        for (Particle* p = first; p != end; ++p) p->transform(m);
    }
};

static_assert(sizeof(Particle) == sizeof(rancid::ParticleVertex), "particle layouts agree");
static_assert(offsetof(Particle, velocity) == offsetof(rancid::ParticleVertex, velocity),
              "particle layouts agree");
static_assert(offsetof(Particle, age) == offsetof(rancid::ParticleVertex, age),
              "particle layouts agree");
static_assert(offsetof(Particle, scale) == offsetof(rancid::ParticleVertex, scale),
              "particle layouts agree");

inline const rancid::ParticleVertex* asParticleVertices(const Particle* p) {
    return reinterpret_cast<const rancid::ParticleVertex*>(p);
}

}  // namespace mud
