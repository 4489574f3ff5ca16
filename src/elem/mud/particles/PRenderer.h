#pragma once

#include <cstdint>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/particles/Particle.h"
#include "elem/rancid/particles/ParticleDrawing.h"

namespace twig {
class SurfaceResource;
}

namespace mud {

// How a system's particles look.
//
// Settled here: the depth sort runs in the simulation pass, when the back
// end's matrices belong to whatever was drawn last, so the system hands
// the sort its view direction in system space (taken from the frame
// camera through the system's general inverse) instead of the sort
// reading the back end's world and view matrices.
class PRenderer {
public:
    PRenderer() : enabled(1) {}
    virtual int render(Particle* first, Particle* end, float timeSinceUpdate, float largestScale,
                       bent::Vec3f& eye) const = 0;
    virtual void doDepthSort(Particle* first, Particle* end, const bent::Vec3f& viewDir) const = 0;
    virtual ~PRenderer();
    virtual bool isDepthSort() const = 0;
    virtual float getMaxSize() const = 0;

    int enabled;
};

// Back-to-front ordering along the view direction.
class PRState {
public:
    // Key = viewDir . position; sorted by descending key (farthest first).
    static void depthSortParticles(Particle* first, Particle* end, const bent::Vec3f& viewDir);
    static bool verifyParticleVertexFormat();
};

// The renderer of the pRenderer and pRendererB nodes.
class PNodeRenderer : public PRenderer {
public:
    enum Flags { FLAG_Z_WRITES = 1, FLAG_LIGHTING = 2, FLAG_DEPTH_SORT = 4 };

    PNodeRenderer();
    int render(Particle* first, Particle* end, float timeSinceUpdate, float largestScale,
               bent::Vec3f& eye) const override;
    void doDepthSort(Particle* first, Particle* end, const bent::Vec3f& viewDir) const override;
    bool isDepthSort() const override { return (shader.flags & FLAG_DEPTH_SORT) != 0; }
    float getMaxSize() const override;

    // Keeps only the first.
    void setTextures(twig::SurfaceResource* first, twig::SurfaceResource* second);
    void setColors(const bent::Color4f& c1, const bent::Color4f& c2);
    void setSizes(float s1, float s2);
    void setColorAge(float a1, float a2);
    void setAlphaAge(float a1, float a2);
    void setSizeAge(float a1, float a2);
    // The node's numbering: 0, 1, 2, 5, 6 as they are, 3 alpha blend, 4
    // add; any other value leaves the mode.
    void setBlendMode(int v);
    void setMaxSizeMode(int m) { maxSizeMode = m; }
    void setFlags(int f) { shader.flags = f; }

    mutable rancid::ParticleShader shader;
    int maxSizeMode;
};

}  // namespace mud
