#pragma once

#include <cstdint>

#include "elem/bent/math/Color3f.h"
#include "elem/rancid/shader/PixelShader.h"

namespace twig {
class GameShaderResource;
}

namespace rancid {
struct RenderParams;
}

namespace mud {

class Renderable;

// The material of one body piece, with the calls a body makes of a game
// shader: bind a material, set the game alpha and colours, draw a primitive
// with or without set-up. It draws the material's diffuse colour (lit
// colours, textures and the material's other stages are the game shaders'
// own), so skinned bodies draw before those stand.
class BodyShader {
public:
    BodyShader() = default;

    // A different resource rebinds; the drawable may be null.
    void initialize(const twig::GameShaderResource& res, Renderable* drawable);
    void setGameAlpha(float alpha);
    // Whether the material draws with alpha blending.
    bool hasAlpha();
    bent::Color3f setEmissiveColor(const bent::Color3f& c);
    bent::Color3f setDiffuseColor(const bent::Color3f& c);
    bent::Color3f setAmbientColor(const bent::Color3f& c);
    void renderPrimitive(const rancid::RenderParams& params, bool shadowFlag);
    void renderPrimitiveNoSetup(const rancid::RenderParams& params, bool shadowFlag);
    void validateReally();

    // The bound material, compared between pieces to skip set-up.
    const twig::GameShaderResource* material = nullptr;
    Renderable* drawable = nullptr;
    rancid::PixelShader pixelShader;
    bool valid = false;
    // Set for a shader whose pixel shader its owner programs itself.
    bool fixed = false;

private:
    float gameAlpha_ = 1.0f;
    bent::Color3f diffuse_, ambient_, emissive_;
    float alpha_ = 1.0f;
    int blend_ = 0;
};

}  // namespace mud
