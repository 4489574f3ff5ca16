/*
 * Builds one GameShader that paints whatever it draws in a single flat colour, and keeps it behind
 * a static pointer. Initialising runs the normal material build, then setDarkShaderAlpha
 * overwrites the resulting stages by hand. Drawing sends that pixel shader directly, so the shadow
 * steps of GameShader::renderPrimitive do not run. Until initDarkShader has run, the other calls
 * do nothing or return null.
 */
#include "elem/mud/render/DarkShader.h"

#include "elem/mud/render/GameShader.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/resdata/GameShaderResource.h"

namespace mud {

namespace {

// Room for a material's fields; all zero.
alignas(32) uint8_t s_material[twig::GameShaderResource::kSize];
GameShader* s_darkShader = nullptr;

}  // namespace

void initDarkShader() {
    if (s_darkShader != nullptr) return;
    s_darkShader = new GameShader();
    s_darkShader->initialize(*reinterpret_cast<const twig::GameShaderResource*>(s_material),
                             nullptr);
    setDarkShaderAlpha(1.0f);
}

const uint8_t* getDarkShaderMaterial() { return s_darkShader != nullptr ? s_material : nullptr; }

GameShader* getDarkShader() { return s_darkShader; }

void setDarkShaderAlpha(float v) {
    if (s_darkShader == nullptr) return;
    GameShader& g = *s_darkShader;
    // The ordinary build has to come first, because it would overwrite the settings below.
    g.validateReally();
    rancid::PixelShader& ps = g.pixelShader;
    ps.textureCount = 0;
    ps.stageCount = 1;
    ps.setTexture(0, nullptr, rancid::UV_TEX0, 0);
    rancid::PixelShaderStage& s = ps.stages[0];
    s.colorArg1 = s.colorArg2 = s.alphaArg1 = s.alphaArg2 = rancid::ARG_FACTOR;
    s.colorOp = s.alphaOp = rancid::OP_SELECT_ARG1;
    ps.materialColor = bent::Color4f(v, v, v, v);
    ps.useMaterialColor = 1;
    ps.alphaFunc = 0;
    ps.alphaRef = 0.0f;
    ps.blendMode = rancid::BLEND_OPAQUE;
    ps.flags = (ps.flags & ~(rancid::PixelShader::FLAG_LIT | 0xF0u | 0x30000u)) |
               rancid::PixelShader::FLAG_DEPTH_UPDATE | rancid::PixelShader::FLAG_DEPTH_LEQUAL |
               rancid::PixelShader::FLAG_NO_CULL;
    // The base counts must match the one stage set up above, since GameShader::renderPrimitive
    // restores the counts from them. With valid at 1 it does not rebuild over these settings.
    g.baseTextureCount = 0;
    g.baseStageCount = 1;
    g.valid = 1;
}

void renderDarkPrimitive(const rancid::RenderParams& params, int) {
    if (s_darkShader == nullptr) return;
    const twig::MeshPrimitive* p = params.primitive;
    s_darkShader->pixelShader.setShader(
        (params.flags & rancid::RenderParams::FAST_SKIN) != 0 ||
        (p != nullptr && p->getVertexType() == twig::VERTEX_FAST_SKIN));
    rancid::renderPrimitive(params);
}

}  // namespace mud
