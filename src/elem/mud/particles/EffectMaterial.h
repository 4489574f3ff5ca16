#pragma once

#include <cstdint>

#include "elem/rancid/shader/PixelShader.h"

namespace twig {
class GameShaderResource;
}

namespace mud {

class Renderable;

// The material trails and lightning draw with: the bound material
// resource, a game-controlled alpha, and strips of verbose vertices sent
// straight into the command stream (never by index from a shared buffer,
// so no later fill of the buffer can show through a deferred draw).
//
// Until the game shaders come to this branch the material is drawn plainly:
// vertex colour, alpha blended, its opacity times the game alpha, no depth
// writes, both faces.
class EffectMaterial {
public:
    EffectMaterial();

    void initialize(const twig::GameShaderResource* res, Renderable* drawable);
    void setGameAlpha(float a) { gameAlpha = a; }
    // A strip of count verbose (44-byte, big-endian) vertices in the order
    // of the big-endian u16 indices.
    void renderStrip(const uint8_t* vertices, int vertexCount, const uint16_t* indices,
                     int indexCount, bool clip);

    const twig::GameShaderResource* resource;
    Renderable* drawable;
    float gameAlpha;
    rancid::PixelShader shader;
};

// Vertex type 0 written big-endian: position, normal, colour RGBA8, two
// coordinate pairs.
void putVerboseVertex(uint8_t* out, const bent::Vec3f& p, const bent::Vec3f& n, uint32_t rgba,
                      float u0, float v0, float u1, float v1);

}  // namespace mud
