/*
 * Keeps the look of a particle system in a shader record and draws a range of particles with it.
 * The setters fill that record beforehand, and render adds the time since the last update.
 * Particles are handed over as vertices, so their layout has to match the renderer's. Depth
 * sorting reorders the records themselves and must come before render to have an effect.
 */
#include "elem/mud/particles/PRenderer.h"

#include <algorithm>
#include <cstddef>

#include "elem/rancid/shader/PixelShader.h"

namespace mud {

PRenderer::~PRenderer() = default;

// The largest distance along f comes first: with f = (0, 0, 1), a particle at z = 5 precedes one
// at z = 2.
void PRState::depthSortParticles(Particle* first, Particle* end, const bent::Vec3f& f) {
    for (Particle* p = first; p != end; ++p) p->depthKey = bent::dot(f, p->position);
    std::sort(first, end,
              [](const Particle& a, const Particle& b) { return a.depthKey > b.depthKey; });
}

// Compares the total size and the offsets of the four shared fields; depthKey takes no part.
bool PRState::verifyParticleVertexFormat() {
    return sizeof(Particle) == sizeof(rancid::ParticleVertex) &&
           offsetof(Particle, position) == offsetof(rancid::ParticleVertex, position) &&
           offsetof(Particle, velocity) == offsetof(rancid::ParticleVertex, velocity) &&
           offsetof(Particle, age) == offsetof(rancid::ParticleVertex, age) &&
           offsetof(Particle, scale) == offsetof(rancid::ParticleVertex, scale);
}

PNodeRenderer::PNodeRenderer() : shader(), maxSizeMode(0) {
    shader.texture = nullptr;
    shader.blendMode = rancid::BLEND_OPAQUE;
    // Mode 3 is stored as BLEND_ALPHA, which is what a new renderer draws with.
    setBlendMode(3);
}

int PNodeRenderer::render(Particle* first, Particle* end, float timeSinceUpdate, float largestScale,
                          bent::Vec3f& eye) const {
    shader.timeSinceUpdate = timeSinceUpdate;
    return rancid::renderParticles(&shader, static_cast<int>(end - first),
                                   asParticleVertices(first), largestScale, maxSizeMode, eye);
}

void PNodeRenderer::doDepthSort(Particle* first, Particle* end, const bent::Vec3f& viewDir) const {
    if (isDepthSort()) PRState::depthSortParticles(first, end, viewDir);
}

// Size may grow or shrink with age, so either end can be the largest: 2 shrinking to 0.5 gives 2.
float PNodeRenderer::getMaxSize() const { return std::max(shader.size1, shader.size2); }

void PNodeRenderer::setTextures(twig::SurfaceResource* first, twig::SurfaceResource*) {
    shader.texture = first;
}

// Colour and alpha are stored apart because each has its own pair of ages.
void PNodeRenderer::setColors(const bent::Color4f& c1, const bent::Color4f& c2) {
    shader.color1 = bent::Color3f(c1.r, c1.g, c1.b);
    shader.color2 = bent::Color3f(c2.r, c2.g, c2.b);
    shader.alpha1 = c1.a;
    shader.alpha2 = c2.a;
}

void PNodeRenderer::setSizes(float s1, float s2) {
    shader.size1 = s1;
    shader.size2 = s2;
}

void PNodeRenderer::setColorAge(float a1, float a2) {
    shader.colorAge1 = a1;
    shader.colorAge2 = a2;
}

void PNodeRenderer::setAlphaAge(float a1, float a2) {
    shader.alphaAge1 = a1;
    shader.alphaAge2 = a2;
}

void PNodeRenderer::setSizeAge(float a1, float a2) {
    shader.sizeAge1 = a1;
    shader.sizeAge2 = a2;
}

// Modes 3 and 4 are translated, the other listed ones are stored as they are, and an unknown value
// keeps the current mode.
void PNodeRenderer::setBlendMode(int v) {
    switch (v) {
        case 0:
        case 1:
        case 2:
        case 5:
        case 6:
            shader.blendMode = v;
            break;
        case 3:
            shader.blendMode = rancid::BLEND_ALPHA;
            break;
        case 4:
            shader.blendMode = rancid::BLEND_ADD;
            break;
        default:
            break;
    }
}

}  // namespace mud
