/*
 * Turns a game shader resource into a one-stage pixel shader that outputs a single flat colour.
 * Binding a resource and the setters only store values, clearing valid when the pixel shader
 * depends on them. The rebuild waits until hasAlpha or renderPrimitive needs the result, so
 * several changes between draws cost one rebuild.
 */
#include "elem/mud/body/BodyShader.h"

#include "elem/bent/data/BigEndian.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/resdata/GameShaderResource.h"

namespace mud {

namespace {

// Reads three big-endian floats in a row, so 12 bytes from at must lie inside the resource.
bent::Color3f colourAt(const twig::GameShaderResource& r, size_t at) {
    return bent::Color3f(bent::loadBEF32(r.bytes() + at), bent::loadBEF32(r.bytes() + at + 4),
                         bent::loadBEF32(r.bytes() + at + 8));
}

// NaN fails the first comparison and comes out as 0.
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

void BodyShader::initialize(const twig::GameShaderResource& res, Renderable* d) {
    drawable = d;
    // Rebinding the same resource keeps colours changed through the setters; they are read from
    // the resource again only after another one has been bound.
    if (material == &res) return;
    material = &res;
    diffuse_ = colourAt(res, 8);
    ambient_ = colourAt(res, 20);
    emissive_ = colourAt(res, 44);
    alpha_ = bent::loadBEF32(res.bytes() + 64);
    blend_ = res.getBlend();
    valid = false;
}

void BodyShader::setGameAlpha(float alpha) {
    if (alpha != gameAlpha_) {
        gameAlpha_ = alpha;
        valid = false;
    }
}

bool BodyShader::hasAlpha() {
    if (!valid) validateReally();
    return pixelShader.blendMode != rancid::BLEND_OPAQUE;
}

bent::Color3f BodyShader::setEmissiveColor(const bent::Color3f& c) {
    bent::Color3f old = emissive_;
    // The old colour is returned so that a caller can put it back after drawing.
    if (c.r != old.r || c.g != old.g || c.b != old.b) valid = false;
    emissive_ = c;
    return old;
}

bent::Color3f BodyShader::setDiffuseColor(const bent::Color3f& c) {
    bent::Color3f old = diffuse_;
    if (c.r != old.r || c.g != old.g || c.b != old.b) valid = false;
    diffuse_ = c;
    return old;
}

bent::Color3f BodyShader::setAmbientColor(const bent::Color3f& c) {
    bent::Color3f old = ambient_;
    // valid stays as it is because validateReally does not read the ambient colour.
    ambient_ = c;
    return old;
}

void BodyShader::validateReally() {
    // Set before the early return, so a fixed or unbound shader keeps its pixelShader untouched
    // and is not tried again on each draw.
    valid = true;
    if (fixed || material == nullptr) return;
    rancid::PixelShader& ps = pixelShader;
    ps = rancid::PixelShader();
    ps.goodDefault();
    ps.setTexture(0, nullptr, rancid::UV_TEX0, 0);
    ps.textureCount = 0;
    ps.stageCount = 1;
    rancid::PixelShaderStage& s = ps.stages[0];
    s.colorArg1 = s.alphaArg1 = rancid::ARG_FACTOR;
    s.colorOp = s.alphaOp = rancid::OP_SELECT_ARG1;
    s.colorArg2 = s.alphaArg2 = rancid::ARG_ZERO;
    float a = clamp01(alpha_ * gameAlpha_);
    s.factorEnabled = 1.0f;
    // Diffuse and emissive are added, then clamped per channel: 0.75 + 0.5 gives 1.
    s.factor = bent::Color4f(clamp01(diffuse_.r + emissive_.r), clamp01(diffuse_.g + emissive_.g),
                             clamp01(diffuse_.b + emissive_.b), a);
    int alphaFunc = material->getAlphaFunc();
    ps.alphaFunc = alphaFunc == twig::GameShaderResource::kFollowAlpha ? 0 : alphaFunc;
    ps.alphaRef = material->getAlphaRef();
    // When blending follows alpha, a material alpha of 0.8 and a game alpha of 0.5 give 0.4, so
    // the piece blends. With an explicit mode the alpha value has no say: a mode outside these
    // three stays opaque even at 0.4.
    bool blended = blend_ == twig::GameShaderResource::kFollowAlpha
                       ? a < 1.0f
                       : (blend_ == rancid::BLEND_ALPHA || blend_ == rancid::BLEND_ADD_ALPHA ||
                          blend_ == rancid::BLEND_PREMULTIPLIED);
    // The three blending modes all end up as BLEND_ALPHA. Blended pieces also stop writing depth,
    // so they don't hide what is drawn behind them later.
    ps.blendMode = blended ? rancid::BLEND_ALPHA : rancid::BLEND_OPAQUE;
    // The default culling keeps content's counter-clockwise faces.
    if (blended) ps.flags &= ~rancid::PixelShader::FLAG_DEPTH_UPDATE;
}

void BodyShader::renderPrimitive(const rancid::RenderParams& params, bool shadowFlag) {
    if (!valid) validateReally();
    pixelShader.setShader(true);
    renderPrimitiveNoSetup(params, shadowFlag);
}

// Relies on the pixel shader set by an earlier renderPrimitive; a change made since then does not
// show here.
void BodyShader::renderPrimitiveNoSetup(const rancid::RenderParams& params, bool) {
    rancid::renderPrimitive(params);
}

}  // namespace mud
