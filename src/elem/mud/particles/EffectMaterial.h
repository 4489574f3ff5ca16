#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/rancid/shader/PixelShader.h"

namespace twig {
class GameShaderResource;
}

namespace mud {

class GameShader;
class Renderable;

// The material trails and lightning draw with: a game shader over the
// bound material resource, and a game-controlled alpha.
//
// Settled here: every strip is copied, with a primitive record of its own,
// into this frame's geometry buffer and drawn from there, so the record's
// self-relative offsets stay small and a fallback shadow pass drawn later
// in the frame still finds this strip's vertices, not the next trail's.
// Without room in the buffer the strip is not drawn. Without a material
// the strip is drawn plainly: vertex colour, alpha blended by the game
// alpha, no depth writes, both faces.
class EffectMaterial {
public:
    EffectMaterial();
    ~EffectMaterial();
    EffectMaterial(const EffectMaterial&) = delete;
    EffectMaterial& operator=(const EffectMaterial&) = delete;

    void initialize(const twig::GameShaderResource* res, Renderable* drawable);
    void setGameAlpha(float a);
    // A strip of verbose (44-byte, big-endian) vertices in the order of the
    // big-endian u16 indices.
    void renderStrip(const uint8_t* vertices, int vertexCount, const uint16_t* indices,
                     int indexCount, bool clip);

    const twig::GameShaderResource* resource;
    Renderable* drawable;
    float gameAlpha;
    GameShader* gameShader;
    rancid::PixelShader plain;
};

// Vertex type 0 written big-endian: position, normal, colour RGBA8, two
// coordinate pairs.
void putVerboseVertex(uint8_t* out, const bent::Vec3f& p, const bent::Vec3f& n, uint32_t rgba,
                      float u0, float v0, float u1, float v1);

}  // namespace mud
