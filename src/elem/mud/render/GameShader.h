#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/math/Color3f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/rancid/geometry/RenderParams.h"
#include "elem/rancid/shader/PixelShader.h"

namespace twig {
class GameShaderResource;
class SurfaceResource;
}  // namespace twig

namespace mud {

class Renderable;
class Shadow;

// The frame of the last traversal (the cell-portal graph's); a shadow is
// used only when its last update frame equals it.
extern int g_currentFrame;

// One drawable's instance of a material ("gshd"): binds the shared
// resource and the drawable, builds a rancid::PixelShader for the
// material's kind, applies the game's fade and the level-of-detail fade,
// animates textures from one global clock and adds the drawable's
// projected shadows as texture stages or, when that is not possible, as
// fallback passes drawn after the opaque pass.
//
// Settled here:
// - Kinds without a setup of their own (2, 5, 7, 28 and above) are drawn
//   as the single-texture kind.
// - A shadow stage samples its own texture: the shadow's texture goes into
//   slot s = stageCount (slots between the material's textures and s stay
//   empty), so a lit or textureless stage never takes it. At most 7 slots
//   are used; further shadows are drawn as fallbacks.
// - Projector shadows combine as T [op] C (the projected texture with the
//   current colour); silhouette and blob shadows as Z [op] C, their
//   darkness coming from the texture's alpha through op 9.
// - A fallback entry copies the draw's parameters and world matrix: the
//   caller's RenderParams may be a temporary.
// - The centre of interest is the record's own (twig::MeshPrimitive).
// - The video-screen kind's surface is kept in this game shader, not
//   written into the shared resource.
// - A texture clock step that is not finite is ignored.
// - Every build starts from a clean combiner: temporary-register, factor
//   and matrix settings of an earlier kind are cleared and the blend is
//   opaque, so a toon material (which sets no blend) is opaque.
class GameShader {
public:
    static constexpr int kMaxShadows = 10;
    static constexpr int kMaxShadowSlots = 7;
    static constexpr int kFallBackPoolSize = 2048;

    // 32-byte aligned (the matrices and the pixel shader are read by GX).
    static void* operator new(size_t bytes);
    static void operator delete(void* p);

    GameShader();
    GameShader(const GameShader&) = delete;
    GameShader& operator=(const GameShader&) = delete;

    // Called by the drawable before it draws: takes the drawable's shadows
    // and lights (none without a drawable) and binds the resource; an
    // animating resource is rebuilt at every call.
    void initialize(const twig::GameShaderResource& resource, Renderable* drawable);
    void useNewResource(const twig::GameShaderResource& resource);
    void validateReally();
    // Draws nothing while the material cannot be built. clip: the drawable
    // may cross the guard band.
    void renderPrimitive(const rancid::RenderParams& params, bool clip);
    // A further primitive of the same material right after renderPrimitive:
    // the GX material state is not sent again.
    void renderPrimitiveNoSetup(const rancid::RenderParams& params, bool clip);

    // A changed value rebuilds the material.
    void setGameAlpha(float alpha);
    void setLodAlpha(float alpha);
    // Write into the bound (shared) resource, refresh the pixel shader's
    // colours and return the previous colour; black without a resource.
    bent::Color3f setAmbientColor(const bent::Color3f& c);
    bent::Color3f setEmissiveColor(const bent::Color3f& c);
    bent::Color3f setDiffuseColor(const bent::Color3f& c);
    // Validates when needed; whether the material blends.
    bool hasAlpha();

    // The shadows and lights drawn with, as initialize takes them from the
    // drawable (at most 10 and the pixel shader's 8).
    void setShadows(Shadow* const* list, int count);
    void setLights(rancid::Light* const* list, int count);

    void processFallbackShadows(const rancid::RenderParams& params);

    void checkAlpha(int textures);
    void setTexture(int stage, int slot);
    void invalidateTexture(int stage);
    void uninitialize() { valid = 0; }
    static bool isEqual(const twig::GameShaderResource& a, const twig::GameShaderResource& b);
    bool fogEnabled() const { return false; }

    bent::Mat4f textureMatrices[4];
    const twig::GameShaderResource* resource;
    float gameAlpha;
    float lodAlpha;
    int valid;
    int alphaFromTexture;
    Shadow* shadows[kMaxShadows];
    int shadowCount;
    uint32_t fallbackMask;
    // Texture maps holding an own shadow buffer: transparent beyond its
    // edges, so the rasteriser need not sample there.
    uint32_t clearBorderMaps;
    int baseTextureCount, baseStageCount;
    rancid::PixelShader pixelShader;
    int blended;
    // Set by the constructor: layers that carry alpha make the material
    // blend. Cleared, such a material stays opaque unless its game alpha
    // fades it.
    int layerAlphaBlends;
    int lodFaded;
    // Slot 0 of the video-screen kind, in place of the resource's.
    twig::SurfaceResource* slot0Override;

private:
    void takeDrawableState(Renderable* drawable);
    void setupTexture(int stage, int slot, float rotationOverride = -1e30f);
    void setColors();
    // Writes one of the resource's colours and returns the one it held.
    bent::Color3f replaceColor(bent::Color3f (twig::GameShaderResource::*get)() const,
                               void (twig::GameShaderResource::*set)(const bent::Color3f&) const,
                               const bent::Color3f& c);
    void validateShadowsReally();
    void drawPrimitive(const rancid::RenderParams& params, bool sendMaterial);

    void fades(int checkedSlots);
    void depthWrite();
    void materialColorM();
    void noTestWhenOpaque();
    void blendByResource();
    void blendByFade();
    void litStage();
    void stage(int n, rancid::ShaderArg c1, rancid::ShaderOp cop, rancid::ShaderArg c2,
               rancid::ShaderArg a1, rancid::ShaderOp aop, rancid::ShaderArg a2);
    float materialAlpha() const;

    bool setupSingleTexture();
    bool setupDecal();
    bool setupDecalNoFade();
    bool setupMask();
    bool setupGlossCubic();
    bool setupGlossMask();
    bool setupShadow(bool tinted);
    bool setupSplash();
    bool setupPeople();
    bool setupCutout(bool addAlphaFadeOut);
    bool setupMultilayer();
    bool setupVideoScreen();
    bool setupLightmap();
    bool setupAddLightmap(bool kind25);
    bool setupProjector();
    bool setupWater();
    bool setupToon();
};

// The texture animation clock, seconds in [0, 86400).
void advanceTextureAnimClock(float dt);
float getTextureAnimClock();
// The last step; the scene renderer zeroes it after each frame.
extern float g_textureAnimDelta;

}  // namespace mud
