/*
 * Turns a material resource into the texture stages of a pixel shader and draws primitives with
 * it. Building is lazy: a new resource or a changed alpha clears valid, and the next draw or
 * hasAlpha call runs validateReally, which picks one setup by the material's kind and records the
 * stage counts it ended with. Each draw starts again from those base counts and appends a stage
 * for every shadow that fits. Shadows that do not fit are marked in a mask and handed the
 * primitive after it is drawn. Scrolling and frame animation read one shared clock at build time,
 * so animated materials must be rebuilt to move.
 */
#include "elem/mud/render/GameShader.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/Hash.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/render/MeshLoadHook.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/target/RenderTarget.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/gx/Raster.h"

namespace mud {

// The last finite step given to advanceTextureAnimClock, sign included.
float g_textureAnimDelta = 0.0f;

namespace {

using rancid::ShaderArg;
using rancid::ShaderOp;
// Short names for the stage arguments, so that a stage() call reads as a small table: colour
// argument, operation, argument, then the same three for alpha.
constexpr ShaderArg D = rancid::ARG_DIFFUSE;
constexpr ShaderArg C = rancid::ARG_CURRENT;
constexpr ShaderArg T = rancid::ARG_TEXTURE;
constexpr ShaderArg F = rancid::ARG_FACTOR;
constexpr ShaderArg Z = rancid::ARG_ZERO;

// The operations the stage set-ups use, as short as the arguments.
constexpr ShaderOp MOD = rancid::OP_MODULATE;
constexpr ShaderOp MOD2X = rancid::OP_MODULATE2X;
constexpr ShaderOp ADD = rancid::OP_ADD;
constexpr ShaderOp ADD_SMOOTH = rancid::OP_ADD_SMOOTH;
constexpr ShaderOp BLEND_T = rancid::OP_BLEND_TEXTURE;
constexpr ShaderOp BLEND_C = rancid::OP_BLEND_CURRENT;
constexpr ShaderOp MAD_C = rancid::OP_MAD_CURRENT;
constexpr ShaderOp SCALE_T = rancid::OP_SCALE_TEXTURE;
constexpr ShaderOp ARG1 = rancid::OP_SELECT_ARG1;
constexpr ShaderOp ARG2 = rancid::OP_SELECT_ARG2;
using twig::GameShaderResource;

// Wrapping keeps the float clock fine enough to animate with: just below 86400 neighbouring floats
// are 1/128 apart. A scroll passes the wrap without a jump only if its rate times 86400 is whole,
// as with 0.25, which gives 21600.
constexpr float kClockWrap = 86400.0f;
float s_textureAnimClock = 0.0f;

bent::DebugOption dbg_renderShadows("render/shadows/render shadows", 1, 0, 2);
bent::DebugOption dbg_renderFallbacks("render/shadows/render fallbacks", 1, 0, 2);
bent::DebugOption dbg_forceFallback("render/shadows/force fallback mode", 0, 0, 2);

// Tints for the tinted shadow kind, picked by a hash modulo 6; the table size and that modulus
// must stay equal.
const bent::Color4f s_shadowDebugShaderColor[6] = {
    {1.0f, 0.6f, 0.6f, 1.0f}, {1.0f, 1.0f, 0.6f, 1.0f}, {0.6f, 1.0f, 0.6f, 1.0f},
    {0.6f, 1.0f, 1.0f, 1.0f}, {0.6f, 0.6f, 1.0f, 1.0f}, {1.0f, 0.6f, 1.0f, 1.0f},
};

// The whole depth compare field. It is cleared before a compare flag is set, so two compares are
// not left on together.
constexpr uint32_t kDepthBits = 0xF0;
constexpr uint32_t kFilterBits = 0xFF000000u;
constexpr uint32_t kCullBits =
    rancid::PixelShader::FLAG_NO_CULL | rancid::PixelShader::FLAG_CULL_FRONT;
constexpr int kOptClampBoth =
    rancid::PixelShaderStage::OPT_CLAMP_S | rancid::PixelShaderStage::OPT_CLAMP_T;
// Clamping on both axes keeps a shadow map from repeating across a receiver that reaches beyond
// the map.
constexpr int kShadowOptions = kOptClampBoth | rancid::PixelShaderStage::OPT_NO_MIPS;

// Uses floor, so a negative input also lands at 0 or above: -0.25 gives 0.75, and a backward
// scroll runs as smoothly as a forward one.
float fracOf(float x) { return x - std::floor(x); }

// Materials and meshes are checked as their files load.

}  // namespace

// The lists are copied into the shader as pointers, so a later change to the drawable's lists
// shows only after this runs again.
void GameShader::takeDrawableState(Renderable* d) {
    setShadows(d->shadows, d->shadowCount);
    setLights(d->getLightIndices(), d->getLightCount());
}

namespace {}  // namespace

// A step that is not finite is dropped whole, since one NaN added to the clock would stay in it
// for good. From 86399.5 a step of 1 wraps to 0.5; from 0 a step of -0.25 gives 86399.75.
void advanceTextureAnimClock(float dt) {
    if (!std::isfinite(dt)) return;
    g_textureAnimDelta = dt;
    float t = std::fmod(s_textureAnimClock + dt, kClockWrap);
    if (t < 0.0f) t += kClockWrap;
    // A tiny negative remainder such as -0.000001 rounds to exactly 86400 when the wrap is added,
    // so that case becomes 0 to keep the clock below the wrap.
    s_textureAnimClock = t < kClockWrap ? t : 0.0f;
}

float getTextureAnimClock() { return s_textureAnimClock; }

// Gives heap instances 32-byte alignment. The memory comes from the aligned allocator, so it has
// to go back through the matching operator delete below.
void* GameShader::operator new(size_t bytes) {
    return bent::bent_aligned_malloc(32, static_cast<unsigned>(bytes), -1, __FILE__, __LINE__);
}

void GameShader::operator delete(void* p) { bent::bent_aligned_free(p); }

// Starts with valid at 0 and no resource, so nothing is drawn until initialize has supplied a
// material and the first use has built it.
GameShader::GameShader()
    : resource(nullptr),
      gameAlpha(1.0f),
      lodAlpha(1.0f),
      valid(0),
      alphaFromTexture(0),
      shadows{},
      shadowCount(0),
      fallbackMask(0),
      clearBorderMaps(0),
      baseTextureCount(0),
      baseStageCount(0),
      blended(0),
      layerAlphaBlends(1),
      lodFaded(0),
      slot0Override(nullptr) {
    for (bent::Mat4f& m : textureMatrices) m = bent::Mat4f::identity;
}

void GameShader::initialize(const twig::GameShaderResource& r, Renderable* drawable) {
    // Without a drawable the shadows are cleared, but the lights set earlier stay in place.
    if (drawable != nullptr)
        takeDrawableState(drawable);
    else
        setShadows(nullptr, 0);
    // Materials are compared by address. The same still material keeps its built stages, which
    // makes repeated calls cheap, but an edit to its contents is not noticed here. An animated one
    // is rebuilt, because its scroll offsets and frames are worked out only during a build.
    if (&r != resource)
        useNewResource(r);
    else if (r.isAnimating())
        valid = 0;
}

// A null list or a negative count means no shadows, and entries past kMaxShadows are dropped from
// the end. Unused places are set to null so no pointer from an earlier, longer list survives. The
// shadows are borrowed, not owned.
void GameShader::setShadows(Shadow* const* list, int count) {
    if (list == nullptr || count < 0) count = 0;
    if (count > kMaxShadows) count = kMaxShadows;
    for (int i = 0; i < count; ++i) shadows[i] = list[i];
    for (int i = count; i < kMaxShadows; ++i) shadows[i] = nullptr;
    shadowCount = count;
}

// Clamped in the same way as the shadows, but the pointers past the count are left as they were;
// lightCount alone says which are current.
void GameShader::setLights(rancid::Light* const* list, int count) {
    if (list == nullptr || count < 0) count = 0;
    if (count > rancid::PixelShader::kMaxLights) count = rancid::PixelShader::kMaxLights;
    for (int i = 0; i < count; ++i) pixelShader.lights[i] = list[i];
    pixelShader.lightCount = count;
}

void GameShader::useNewResource(const twig::GameShaderResource& r) {
    resource = &r;
    // The replacement surface belonged to the previous material's slot 0 and must not show up in
    // the new one.
    slot0Override = nullptr;
    // Looks for a texture that scrolls or plays frames and marks the material itself. The mark
    // stays on the resource, so other shaders that use it skip the search, and initialize then
    // rebuilds on each call.
    if (!r.isAnimating()) {
        int n = r.getTextureCount();
        for (int i = 0; i < n && i < twig::GameShaderResource::kMaxTextures; ++i) {
            const twig::GameShaderTexture& t = r.getTexture(i);
            if (t.getScrollRateU() != 0.0f || t.getScrollRateV() != 0.0f ||
                t.getFrameRate() != 0.0f) {
                r.setAnimating(true);
                break;
            }
        }
    }
    valid = 0;
}

bool GameShader::isEqual(const twig::GameShaderResource& a, const twig::GameShaderResource& b) {
    return a.isEqual(b);
}

// The alpha is baked into the material colour, the alpha reference and the choice of blending, so
// a change needs a rebuild. An equal value returns early to keep the built stages.
void GameShader::setGameAlpha(float a) {
    if (a == gameAlpha) return;
    gameAlpha = a;
    valid = 0;
}

// Rebuilds like setGameAlpha, but this alpha sets lodFaded rather than blended, so it does not by
// itself turn off depth writing or shadows.
void GameShader::setLodAlpha(float a) {
    if (a == lodAlpha) return;
    lodAlpha = a;
    valid = 0;
}

void GameShader::setColors() {
    const twig::GameShaderResource& r = *resource;
    bent::Color3f d = r.getDiffuse();
    // Ambient follows diffuse unless the material asks for its own. Alpha is 1 in all three
    // colours because opacity travels in the material colour instead.
    bent::Color3f a =
        (r.getFlags() & twig::GameShaderResource::FLAG_SEPARATE_AMBIENT) != 0 ? r.getAmbient() : d;
    bent::Color3f e = r.getEmissive();
    pixelShader.ambientColor = bent::Color4f(a.r, a.g, a.b, 1.0f);
    pixelShader.diffuseColor = bent::Color4f(d.r, d.g, d.b, 1.0f);
    pixelShader.emissiveColor = bent::Color4f(e.r, e.g, e.b, 1.0f);
}

// Writes the colour into the resource, which other shaders may share; they pick it up at their
// next build. This shader refreshes its light colours at once without clearing valid. The previous
// colour is returned so that a caller can put it back; with no resource the result is a default
// colour and nothing is written.
bent::Color3f GameShader::replaceColor(bent::Color3f (twig::GameShaderResource::*get)() const,
                                       void (twig::GameShaderResource::*set)(const bent::Color3f&)
                                           const,
                                       const bent::Color3f& c) {
    if (resource == nullptr) return bent::Color3f();
    bent::Color3f prev = (resource->*get)();
    (resource->*set)(c);
    setColors();
    return prev;
}

// Without FLAG_SEPARATE_AMBIENT the value is stored in the material but the ambient used for
// drawing stays equal to the diffuse colour.
bent::Color3f GameShader::setAmbientColor(const bent::Color3f& c) {
    return replaceColor(&twig::GameShaderResource::getAmbient,
                        &twig::GameShaderResource::setAmbient, c);
}

bent::Color3f GameShader::setEmissiveColor(const bent::Color3f& c) {
    return replaceColor(&twig::GameShaderResource::getEmissive,
                        &twig::GameShaderResource::setEmissive, c);
}

bent::Color3f GameShader::setDiffuseColor(const bent::Color3f& c) {
    return replaceColor(&twig::GameShaderResource::getDiffuse,
                        &twig::GameShaderResource::setDiffuse, c);
}

// Whether the material blends is known only after a build, so one may run here. A fade by level of
// detail alone does not count as alpha.
bool GameShader::hasAlpha() {
    if (!valid) validateReally();
    return blended != 0;
}

// --- slots and common steps ---------------------------------------------------

void GameShader::setupTexture(int n, int slot, float rotationOverride) {
    // Here n is the stage to fill and slot the material's texture to read. The two differ in
    // setups that must sample the textures in another order, such as setupMask.
    const twig::GameShaderTexture& t = resource->getTexture(slot);
    twig::SurfaceResource* surface;
    if (slot == 0 && slot0Override != nullptr) {
        surface = slot0Override;
    } else if (t.isByName()) {
        // A reference by name is looked up again at each build; a null name gives a null surface.
        const char* name = static_cast<const char*>(t.getReference());
        surface = name != nullptr ? findResource<twig::SurfaceResource>(name) : nullptr;
    } else {
        surface = static_cast<twig::SurfaceResource*>(const_cast<void*>(t.getReference()));
    }
    rancid::PixelShaderStage* st =
        pixelShader.setTexture(n, surface, static_cast<rancid::TextureUVSource>(t.getUVSource()),
                               static_cast<int>(t.getOptions()));
    // A frame rate of 0 shows the fixed frame. Otherwise the frame grows with the clock and is not
    // wrapped here: rate 10 at clock 2.5 gives 25.
    st->frame =
        t.getFrameRate() == 0.0f ? t.getFixedFrame() : t.getFrameRate() * s_textureAnimClock;
    bent::Mat4f& m = textureMatrices[n];
    // A material that supplies its own matrix has it copied as it stands, so scroll, offset,
    // rotation, scale and the rotation override have no effect on it.
    if (t.getMatrixMode() == twig::GameShaderTexture::kMatrixModeGiven) {
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = t.getMatrix(i);
        st->matrix = &m;
        return;
    }
    // A scroll replaces the offset on its axis instead of adding to it, and each axis decides for
    // itself. Rate 0.3 at clock 5 gives 1.5, so u is 0.5 whatever the offset says.
    float u = t.getScrollRateU() == 0.0f ? t.getOffsetU()
                                         : fracOf(t.getScrollRateU() * s_textureAnimClock);
    float v = t.getScrollRateV() == 0.0f ? t.getOffsetV()
                                         : fracOf(t.getScrollRateV() * s_textureAnimClock);
    // Values at or below -1e29 mean no override. A plain 0 would not do as that marker, because
    // setupAddLightmap passes 0 to force an unrotated texture.
    float rotation = rotationOverride > -1e29f ? rotationOverride : t.getRotation();
    float scale = t.getScale();
    // With nothing to transform the stage gets no matrix, instead of a pointer to an identity one.
    if (u == 0.0f && v == 0.0f && rotation == 0.0f && scale == 1.0f) {
        st->matrix = nullptr;
        return;
    }
    m.loadTextureMatrix(scale, rotation, bent::Vec2f(u, v));
    // The stage points into this object's own matrix array, so the matrix must stay put and
    // unchanged until the stage has been used.
    st->matrix = &m;
}

// The entry for callers outside the build, so it checks what setupTexture takes for granted: a
// resource, and a stage and slot from 0 to 3.
void GameShader::setTexture(int stageIndex, int slot) {
    if (resource == nullptr || stageIndex < 0 || stageIndex >= 4 || slot < 0 || slot >= 4) return;
    setupTexture(stageIndex, slot);
}

// Empties the stage's texture only; its operations and the texture and stage counts stay as they
// are.
void GameShader::invalidateTexture(int stageIndex) {
    pixelShader.setTexture(stageIndex, nullptr, rancid::UV_TEX0, 0);
}

void GameShader::stage(int n, ShaderArg c1, ShaderOp cop, ShaderArg c2, ShaderArg a1, ShaderOp aop,
                       ShaderArg a2) {
    // Sets only arguments and operations. The caller sets the texture and the stage count, and
    // validateReally has already reset the matrix, factor and temp settings.
    rancid::PixelShaderStage& s = pixelShader.stages[n];
    s.colorArg1 = c1;
    s.colorOp = cop;
    s.colorArg2 = c2;
    s.alphaArg1 = a1;
    s.alphaOp = aop;
    s.alphaArg2 = a2;
}

// The three factors multiply: level of detail 0.5, game 0.8 and opacity 0.5 give 0.2.
float GameShader::materialAlpha() const { return lodAlpha * gameAlpha * resource->getOpacity(); }

// Decides blended and lodFaded, which later steps read, so each setup runs it before depthWrite
// and the blend choice. With game alpha and opacity at 1 and level of detail at 0.5, blended is 0
// and lodFaded 1: the surface can fade and still write depth. The texture search stops at the
// first alpha texture and is skipped when opacity already blends, so alphaFromTexture then stays
// 0.
void GameShader::fades(int checkedSlots) {
    alphaFromTexture = 0;
    lodFaded = lodAlpha < 1.0f;
    blended = gameAlpha * resource->getOpacity() < 1.0f;
    int n = resource->getTextureCount();
    for (int i = 0; layerAlphaBlends != 0 && i < checkedSlots && i < n && !blended; ++i)
        if ((resource->getTexture(i).getOptions() & twig::GameShaderTexture::OPT_HAS_ALPHA) != 0) {
            blended = 1;
            alphaFromTexture = 1;
        }
}

// Repeats the fade and depth decisions for an outside caller; the blend mode is not touched.
void GameShader::checkAlpha(int textures) {
    if (resource == nullptr) return;
    fades(textures);
    depthWrite();
}

// Mode 1 writes depth, mode 0 writes it only for a surface that is not blended, and other values
// turn it off. It reads blended, so it must follow fades.
void GameShader::depthWrite() {
    int mode = resource->getDepthWriteMode();
    bool on = mode == 1 || (mode == 0 && !blended);
    if (on)
        pixelShader.flags |= rancid::PixelShader::FLAG_DEPTH_UPDATE;
    else
        pixelShader.flags &= ~rancid::PixelShader::FLAG_DEPTH_UPDATE;
}

// White leaves colours alone, and the alpha brings every fade to the stages that take F.
void GameShader::materialColorM() {
    pixelShader.materialColor = bent::Color4f(1.0f, 1.0f, 1.0f, materialAlpha());
    pixelShader.useMaterialColor = 1;
}

// Drops the alpha test only when the combined alpha is exactly 1; during a fade the material's own
// test stays on.
void GameShader::noTestWhenOpaque() {
    if (materialAlpha() == 1.0f) {
        pixelShader.alphaFunc = 0;
        pixelShader.alphaRef = 0.0f;
    }
}

// A material either follows its fades or names a fixed blend mode. A nonzero fixed mode also sets
// blended, which turns shadows off and makes hasAlpha true. The setups call depthWrite before
// this, so a fixed mode does not change depth writing.
void GameShader::blendByResource() {
    int v = resource->getBlend();
    if (v == twig::GameShaderResource::kFollowAlpha) {
        pixelShader.blendMode = blended || lodFaded ? rancid::BLEND_ALPHA : rancid::BLEND_OPAQUE;
        return;
    }
    pixelShader.blendMode = static_cast<rancid::ShaderBlendMode>(v == 3 ? 5 : v);
    if (v != 0) blended = 1;
}

void GameShader::blendByFade() {
    pixelShader.blendMode = blended || lodFaded ? rancid::BLEND_ALPHA : rancid::BLEND_OPAQUE;
}

// Appends lighting after the material's own stages, so stageCount must already hold their number.
// The doubling means a light value of 0.5 keeps the colour unchanged, and the alpha passes
// through. No texture is bound for this stage.
void GameShader::litStage() {
    if ((resource->getFlags() & twig::GameShaderResource::FLAG_LIT) == 0) return;
    stage(pixelShader.stageCount, C, MOD2X, D, C, ARG1, C);
    pixelShader.stageCount = static_cast<int16_t>(pixelShader.stageCount + 1);
}

// --- building -----------------------------------------------------------------

void GameShader::validateReally() {
    // Without a resource nothing changes, valid included, so renderPrimitive gives up quietly.
    if (resource == nullptr) return;
    const twig::GameShaderResource& r = *resource;
    rancid::PixelShader& ps = pixelShader;
    valid = 1;
    setColors();
    ps.glowIntensity = r.getGlowIntensity();
    int af = r.getAlphaFunc();
    ps.alphaFunc = af == twig::GameShaderResource::kFollowAlpha ? 5 : af;
    // The reference shrinks with the game alpha so that a fade does not cut texels away: a
    // reference of 0.5 at game alpha 0.5 becomes 0.25, and a texel whose alpha fell from 0.6 to
    // 0.3 still passes.
    ps.alphaRef = r.getAlphaRef() * gameAlpha;
    // Every kind starts as lit; a setup that must not be lit clears the flag itself.
    ps.flags |= rancid::PixelShader::FLAG_LIT;
    ps.flags &= ~kCullBits;
    ps.flags |= (r.getFlags() & twig::GameShaderResource::FLAG_DOUBLE_SIDED) != 0
                    ? rancid::PixelShader::FLAG_NO_CULL
                    : rancid::PixelShader::FLAG_CULL_FRONT;
    int dc = r.getDepthCompare();
    if (dc == 1) {
        ps.flags = (ps.flags & ~kDepthBits) | rancid::PixelShader::FLAG_DEPTH_ALWAYS;
    } else if (dc == 0 || dc == 2) {
        ps.flags = (ps.flags & ~kDepthBits) | rancid::PixelShader::FLAG_DEPTH_LEQUAL;
    }
    // Nothing of an earlier build stays behind: registers, factors, matrices.
    for (rancid::PixelShaderStage& s : ps.stages) {
        s.matrix = nullptr;
        s.colorToTemp = s.alphaToTemp = 0;
        s.factorEnabled = 0.0f;
    }
    ps.blendMode = rancid::BLEND_OPAQUE;
    ps.useMaterialColor = 0;

    bool ok;
    // Each setup returns false when it lacks something it needs, such as enough textures.
    switch (r.getKind()) {
        case GameShaderResource::KIND_DECAL:
            ok = setupDecal();
            break;
        case GameShaderResource::KIND_MASK:
            ok = setupMask();
            break;
        case GameShaderResource::KIND_GLOSS_CUBIC:
            ok = setupGlossCubic();
            break;
        case GameShaderResource::KIND_GLOSS_MASK:
            ok = setupGlossMask();
            break;
        case GameShaderResource::KIND_SHADOW:
            ok = setupShadow(false);
            break;
        case GameShaderResource::KIND_TINTED_SHADOW:
            ok = setupShadow(true);
            break;
        case GameShaderResource::KIND_SPLASH:
            ok = setupSplash();
            break;
        case GameShaderResource::KIND_PEOPLE:
            ok = setupPeople();
            break;
        case GameShaderResource::KIND_CUTOUT:
            ok = setupCutout(false);
            break;
        case GameShaderResource::KIND_MULTILAYER:
            ok = setupMultilayer();
            break;
        case GameShaderResource::KIND_VIDEO_SCREEN:
            ok = setupVideoScreen();
            break;
        case GameShaderResource::KIND_LIGHTMAP:
            ok = setupLightmap();
            break;
        case GameShaderResource::KIND_PROJECTOR:
            ok = setupProjector();
            break;
        case GameShaderResource::KIND_WATER:
            ok = setupWater();
            break;
        case GameShaderResource::KIND_CUTOUT_FADING:
            ok = setupCutout(true);
            break;
        case GameShaderResource::KIND_TOON:
        case GameShaderResource::KIND_TOON_2:
            ok = setupToon();
            break;
        case GameShaderResource::KIND_ADD_LIGHTMAP:
            ok = setupAddLightmap(false);
            break;
        case GameShaderResource::KIND_DECAL_NO_FADE:
            ok = setupDecalNoFade();
            break;
        case GameShaderResource::KIND_ADD_LIGHTMAP_2:
            ok = setupAddLightmap(true);
            break;
        default:  // 0, 1, 4, 26, 27 and the kinds without a setup
            ok = setupSingleTexture();
            break;
    }
    // A failed setup leaves the shader invalid, so nothing is drawn and the next draw tries again.
    // Water depends on this until the opaque surface exists.
    if (!ok) valid = 0;
    // Recorded last, after any lighting stage was added. Draws append shadow stages past these
    // counts and return to them the next time.
    baseTextureCount = ps.textureCount;
    baseStageCount = ps.stageCount;
}

// Also serves as the fallback for kinds without a setup, so it has to cope with no textures at
// all, when the material colour alone is drawn.
bool GameShader::setupSingleTexture() {
    rancid::PixelShader& ps = pixelShader;
    int n = resource->getTextureCount();
    bool lit = (resource->getFlags() & twig::GameShaderResource::FLAG_LIT) != 0;
    fades(n > 0 ? 1 : 0);
    depthWrite();
    materialColorM();
    // Tested before blendByResource can set blended, so only opacity and the texture's alpha flag
    // keep the alpha test on here.
    if (!blended) {
        ps.alphaFunc = 0;
        ps.alphaRef = 0.0f;
    }
    ps.stageCount = 1;
    blendByResource();
    if (n == 0) {
        ps.textureCount = 0;
        ps.setTexture(0, nullptr, rancid::UV_TEX0, 0);
        // Adding the light to itself doubles it, which matches the doubling of the textured case:
        // a white texel under light D also gives 2D.
        if (lit)
            stage(0, D, ADD, D, F, ARG1, F);
        else
            stage(0, F, ARG1, F, F, ARG1, F);
    } else {
        ps.textureCount = 1;
        setupTexture(0, 0);
        if (lit)
            stage(0, T, MOD2X, D, T, MOD, F);
        else
            stage(0, T, ARG1, T, T, MOD, F);
    }
    return true;
}

// Slot 1 is laid over slot 0, then light is applied to the result if the material asks for it.
bool GameShader::setupDecal() {
    if (resource->getTextureCount() < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    ps.textureCount = 2;
    blendByFade();
    materialColorM();
    noTestWhenOpaque();
    setupTexture(0, 0);
    setupTexture(1, 1);
    stage(0, T, ARG1, T, F, ARG1, F);
    stage(1, T, BLEND_T, C, F, MOD, C);
    ps.stageCount = 2;
    // The build switched lighting on for every kind, so an unlit decal has to switch it off here.
    if ((resource->getFlags() & twig::GameShaderResource::FLAG_LIT) != 0) {
        ps.flags |= rancid::PixelShader::FLAG_LIT;
        litStage();
    } else {
        ps.flags &= ~rancid::PixelShader::FLAG_LIT;
    }
    return true;
}

bool GameShader::setupDecalNoFade() {
    if (resource->getTextureCount() < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    // Test, blend mode and material colour are fixed at opaque values, so a lowered game alpha
    // does not make the picture transparent. It still sets blended through fades, which affects
    // depth writing and shadows.
    ps.alphaFunc = 0;
    ps.alphaRef = 0.0f;
    ps.blendMode = rancid::BLEND_OPAQUE;
    ps.materialColor = bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    ps.useMaterialColor = 1;
    ps.textureCount = 2;
    setupTexture(0, 0);
    setupTexture(1, 1);
    stage(0, T, ARG1, T, F, ARG1, F);
    stage(1, T, BLEND_T, C, F, ARG1, F);
    ps.stageCount = 2;
    litStage();
    return true;
}

bool GameShader::setupMask() {
    int n = resource->getTextureCount();
    if (n < 3) return false;
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    blendByFade();
    // The colour part is never sampled by the stages below, which take F for alpha only, so just
    // the fade alpha matters.
    ps.materialColor = bent::Color4f(0.0f, 0.0f, 0.0f, materialAlpha());
    ps.useMaterialColor = 1;
    noTestWhenOpaque();
    setupTexture(0, 0);
    stage(0, T, ARG1, T, F, ARG1, F);
    // Slot 2 is the mask and must come before slot 1: this stage keeps the colour and loads the
    // mask's alpha, which the next stage uses to blend slot 1 over slot 0. That stage then puts
    // the fade alpha back.
    setupTexture(1, 2);
    stage(1, C, ARG1, C, T, ARG1, T);
    setupTexture(2, 1);
    stage(2, T, BLEND_C, C, F, ARG1, F);
    int count = 3;
    // The optional fourth texture multiplies with doubling, so mid grey at 0.5 leaves the picture
    // as it is.
    if (n >= 4) {
        setupTexture(3, 3);
        stage(3, T, MOD2X, C, F, ARG1, F);
        count = 4;
    }
    ps.textureCount = count;
    ps.stageCount = static_cast<int16_t>(count);
    litStage();
    return true;
}

bool GameShader::setupGlossCubic() {
    if (resource->getTextureCount() < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    bool lit = (resource->getFlags() & twig::GameShaderResource::FLAG_LIT) != 0;
    fades(0);
    depthWrite();
    ps.stageCount = 2;
    ps.textureCount = 2;
    blendByResource();
    materialColorM();
    noTestWhenOpaque();
    setupTexture(0, 0);
    setupTexture(1, 1);
    // Stage 0 passes on slot 0's own alpha instead of the fade, for stage 1 to work with. Stage 1
    // ends with F, so that texture alpha does not become the alpha of the surface.
    if (lit)
        stage(0, T, MOD2X, D, T, ARG1, T);
    else
        stage(0, T, ARG1, T, T, ARG1, T);
    stage(1, T, MAD_C, C, F, ARG1, F);
    return true;
}

bool GameShader::setupGlossMask() {
    if (resource->getTextureCount() < 4) return false;
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    ps.textureCount = 4;
    blendByResource();
    materialColorM();
    noTestWhenOpaque();
    setupTexture(0, 0);
    stage(0, T, ARG1, T, T, ARG1, T);
    setupTexture(1, 1);
    stage(1, T, MAD_C, C, F, ARG1, F);
    // The last two stages work like setupMask: slot 3 supplies the mask in the current alpha, then
    // slot 2 is blended over the glossy base by it. Swapping the two would blend by the wrong
    // alpha.
    setupTexture(2, 3);
    stage(2, C, ARG1, C, T, ARG1, T);
    setupTexture(3, 2);
    stage(3, T, BLEND_C, C, F, ARG1, F);
    ps.stageCount = 4;
    litStage();
    return true;
}

bool GameShader::setupShadow(bool tinted) {
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    ps.textureCount = 1;
    ps.stageCount = 1;
    ps.blendMode = rancid::BLEND_MULTIPLY;
    ps.useMaterialColor = 1;
    // The factor is added to the texture and the sum multiplies the screen, so a higher value
    // means a fainter shadow. At alpha 0.3 a black texel becomes 0.4 and leaves 40% of what lies
    // beneath.
    float a = materialAlpha() + 0.1f;
    ps.materialColor = bent::Color4f(a, a, a, a);
    if (tinted) {
        // The blend field is turned into a pointer only because the hash takes one; it is never
        // followed. Equal fields give equal colours.
        const void* word = reinterpret_cast<const void*>(
            static_cast<uintptr_t>(static_cast<uint32_t>(resource->getBlend())));
        ps.materialColor = s_shadowDebugShaderColor[bent::ptrhash(word) % 6u];
    }
    setupTexture(0, 0);
    if (tinted)
        stage(0, F, ARG2, F, F, ARG2, F);
    else
        stage(0, T, ADD, F, F, ARG2, F);
    // A second texture lightens the shadow by smooth addition, a + b - ab: 0.4 with 0.5 gives 0.7,
    // and the result does not pass 1 when both are within 0 to 1.
    if (resource->getTextureCount() >= 2) {
        ps.textureCount = 2;
        ps.stageCount = 2;
        setupTexture(1, 1);
        stage(1, C, ADD_SMOOTH, T, C, MOD, T);
    }
    // Comes after depthWrite so that it wins: a shadow darkens surfaces already drawn and must not
    // write depth, whatever mode the material names.
    ps.flags &= ~(rancid::PixelShader::FLAG_DEPTH_UPDATE | kDepthBits |
                  rancid::PixelShader::FLAG_LIT | kFilterBits);
    ps.flags |= rancid::PixelShader::FLAG_DEPTH_LEQUAL | 0x10000000u;
    return true;
}

bool GameShader::setupSplash() {
    rancid::PixelShader& ps = pixelShader;
    resource->setFlags(resource->getFlags() | twig::GameShaderResource::FLAG_DOUBLE_SIDED);
    fades(0);
    depthWrite();
    ps.textureCount = 1;
    ps.stageCount = 1;
    // Blends by alpha even when nothing fades. The colour is the plain texture; only the alpha of
    // the factor reaches the result.
    ps.blendMode = rancid::BLEND_ALPHA;
    float a = materialAlpha();
    ps.materialColor = bent::Color4f(a, a, a, a);
    ps.useMaterialColor = 1;
    setupTexture(0, 0);
    stage(0, T, ARG1, T, T, MOD, F);
    return true;
}

bool GameShader::setupPeople() {
    if (resource->getTextureCount() < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    bool lit = (resource->getFlags() & twig::GameShaderResource::FLAG_LIT) != 0;
    fades(1);
    depthWrite();
    ps.textureCount = 2;
    ps.stageCount = 3;
    blendByFade();
    materialColorM();
    setupTexture(0, 0);
    setupTexture(1, 1);
    // The third stage has no texture of its own. It applies light and fade once both layers are
    // combined, and the slot is emptied so no earlier surface stays bound.
    ps.setTexture(2, nullptr, rancid::UV_TEX0, 0);
    stage(0, T, ARG1, F, T, ARG1, F);
    // The alphas of the two layers are added, so the result is opaque where either layer is.
    stage(1, T, BLEND_T, C, T, ADD, C);
    if (lit)
        stage(2, C, MOD2X, D, C, MOD, F);
    else
        stage(2, C, ARG1, C, C, MOD, F);
    return true;
}

bool GameShader::setupCutout(bool addAlphaFadeOut) {
    if (resource->getTextureCount() < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    bool lit = (resource->getFlags() & twig::GameShaderResource::FLAG_LIT) != 0;
    fades(2);
    depthWrite();
    ps.textureCount = 2;
    ps.stageCount = 2;
    if (addAlphaFadeOut)
        ps.blendMode = rancid::BLEND_ADD_ALPHA;
    else
        blendByFade();
    materialColorM();
    setupTexture(0, 0);
    setupTexture(1, 1);
    // Slot 0 gives only its alpha, times the fade, and slot 1 gives only its colour. Stage 1
    // therefore keeps the current alpha through ARG2 and ignores its own.
    stage(0, F, ARG1, F, T, MOD, F);
    if (lit)
        stage(1, T, MOD2X, D, C, ARG2, C);
    else
        stage(1, T, ARG1, T, C, ARG2, C);
    return true;
}

bool GameShader::setupMultilayer() {
    int n = resource->getTextureCount();
    if (n < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    ps.textureCount = n;
    blendByFade();
    materialColorM();
    noTestWhenOpaque();
    setupTexture(0, 0);
    stage(0, T, ARG1, T, F, ARG1, F);
    // Each further texture is blended over the result so far, so slot order is layer order. Three
    // textures take three stages, and a lit material one more.
    for (int i = 1; i < n; ++i) {
        setupTexture(i, i);
        stage(i, T, BLEND_T, C, F, ARG1, F);
    }
    ps.stageCount = static_cast<int16_t>(n);
    litStage();
    return true;
}

bool GameShader::setupVideoScreen() {
    // Without a video surface the override stays as it was, and a material new to this shader
    // shows its own slot 0.
    if (twig::SurfaceResource* video = rancid::getVideoSurface()) slot0Override = video;
    bool ok = resource->getTextureCount() >= 2 ? setupDecal() : setupSingleTexture();
    // Must follow the setup, which writes this same matrix and the stage's pointer. The negative
    // scale turns the picture over vertically and uses nine tenths of its height.
    bent::Mat4f& m = textureMatrices[0];
    m = bent::Mat4f::identity;
    m.loadTranslate(bent::Vec3f(0.0f, -0.1f, 0.0f));
    m.localScale(bent::Vec3f(1.0f, -0.9f, 1.0f));
    pixelShader.stages[0].matrix = &m;
    // Marks the material as animated so that each initialize rebuilds it and asks for the video
    // surface again.
    resource->setAnimating(true);
    return ok;
}

bool GameShader::setupLightmap() {
    int n = resource->getTextureCount();
    if (n < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    bool lit = (resource->getFlags() & twig::GameShaderResource::FLAG_LIT) != 0;
    fades(0);
    depthWrite();
    blendByFade();
    materialColorM();
    setupTexture(0, 0);
    setupTexture(1, 1);
    // With two textures the second is the light map, doubled so that 0.5 leaves the base
    // unchanged. Light fits into stage 0 here, so no extra stage is needed.
    if (n == 2) {
        ps.textureCount = 2;
        ps.stageCount = 2;
        if (lit) {
            stage(0, T, MOD2X, D, F, ARG1, F);
            ps.flags |= rancid::PixelShader::FLAG_LIT;
        } else {
            stage(0, T, ARG1, T, F, ARG1, F);
            ps.flags &= ~rancid::PixelShader::FLAG_LIT;
        }
        stage(1, T, MOD2X, C, F, ARG1, F);
        return true;
    }
    ps.textureCount = 3;
    noTestWhenOpaque();
    // With three textures slot 1 is a layer blended over the base and slot 2 is the light map,
    // applied after both so that it shades them alike.
    stage(0, T, ARG1, T, T, ARG1, T);
    stage(1, T, BLEND_T, C, F, MOD, C);
    setupTexture(2, 2);
    stage(2, T, MOD2X, C, F, ARG1, F);
    ps.stageCount = 3;
    litStage();
    return true;
}

bool GameShader::setupAddLightmap(bool kind25) {
    if (resource->getTextureCount() < 2) return false;
    rancid::PixelShader& ps = pixelShader;
    bool lit = (resource->getFlags() & twig::GameShaderResource::FLAG_LIT) != 0;
    fades(0);
    depthWrite();
    blendByFade();
    materialColorM();
    noTestWhenOpaque();
    setupTexture(0, 0);
    if (lit)
        stage(0, T, MOD2X, D, F, ARG1, F);
    else
        stage(0, T, ARG1, T, F, ARG1, F);
    // For kind25 the rotation of slot 1 is a switch, not an angle. Within 0.01 of zero the added
    // layer is left out; a value such as 1 turns it on, and the override of 0 then keeps it from
    // being rotated.
    float rot = resource->getTexture(1).getRotation();
    if (kind25 && rot > -0.01f && rot < 0.01f) {
        ps.stageCount = 1;
        ps.textureCount = 1;
        return true;
    }
    ps.stageCount = 2;
    ps.textureCount = 2;
    if (kind25)
        setupTexture(1, 1, 0.0f);
    else
        setupTexture(1, 1);
    stage(1, T, ADD, C, F, ARG1, F);
    return true;
}

bool GameShader::setupProjector() {
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    ps.materialColor = bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    ps.useMaterialColor = 1;
    ps.textureCount = 1;
    ps.stageCount = 1;
    setupTexture(0, 0);
    int pb = resource->getBlend();
    // The value 10 picks the doubled multiply with its own stage operation; other values are used
    // directly as the blend mode.
    if (pb != 10) {
        ps.blendMode = static_cast<rancid::ShaderBlendMode>(pb);
        stage(0, T, ARG1, T, T, ARG1, T);
    } else {
        ps.blendMode = rancid::BLEND_MULTIPLY2X;
        stage(0, F, SCALE_T, F, T, ARG1, T);
    }
    ps.flags &= ~(rancid::PixelShader::FLAG_DEPTH_UPDATE | kDepthBits |
                  rancid::PixelShader::FLAG_LIT | kFilterBits);
    // Drawing only at equal depth puts the projection on surfaces already in the depth buffer and
    // nowhere else, so the geometry must give the same depths as in its first drawing.
    ps.flags |= rancid::PixelShader::FLAG_DEPTH_EQUAL | 0x10000000u;
    return true;
}

bool GameShader::setupWater() {
    twig::SurfaceResource* opaque = rancid::getOpaqueRenderedSurface();
    // The water shows the scene drawn before it, so without that surface the setup fails and the
    // water is not drawn.
    if (opaque == nullptr) return false;
    rancid::PixelShader& ps = pixelShader;
    const twig::GameShaderResource& r = *resource;
    fades(1);
    depthWrite();
    // Set after depthWrite on purpose of order alone: it keeps shadow stages off the water and
    // makes hasAlpha true, although the final blend mode is opaque.
    blended = 1;
    lodFaded = 0;
    ps.flags &= ~rancid::PixelShader::FLAG_LIT;
    float a = materialAlpha();
    bent::Color3f d = r.getDiffuse(), s = r.getSecondary();
    ps.stages[0].factorEnabled = 1.0f;
    ps.stages[0].factor = bent::Color4f(d.r, d.g, d.b, 1.0f);
    ps.stages[1].factorEnabled = 1.0f;
    ps.stages[1].factor = bent::Color4f(s.r, s.g, s.b, a);
    ps.textureCount = 2;
    ps.stageCount = 3;
    // Both stages sample the same scene picture and differ in how the coordinates are made, once
    // for refraction and once for reflection.
    ps.setTexture(0, opaque, rancid::UV_WATER_REFRACTION, kOptClampBoth)->frame = 0.0f;
    ps.setTexture(1, opaque, rancid::UV_WATER_REFLECTION, kOptClampBoth)->frame = 0.0f;
    // Slot 0 is never sampled. Its offsets, scale and rotation are reused as wave settings: offset
    // v is the height, scale the wavelength, rotation the direction in degrees and offset u the
    // phase. A scale of 4 gives k = 1.5708, and a rotation of 90 gives the direction (0, 1).
    const twig::GameShaderTexture& t = r.getTexture(0);
    float amp = t.getOffsetV(), k = 6.2831855f / t.getScale();
    float theta = t.getRotation() * 0.017453292f, phase = t.getOffsetU();
    float c = std::cos(theta), sn = std::sin(theta);
    // These matrices are parameter blocks for the two water coordinate sources, not ordinary
    // transforms, so each place has its own meaning and identity would not be a neutral value.
    textureMatrices[0] = bent::Mat4f(0.5f, -0.5f, -0.6f, 0.0f, amp / 2, amp, k, 0.0f, 1.0f, -1.0f,
                                     1.0f / 255.0f, 0.0f, c, sn, phase, 1.0f);
    textureMatrices[1] = bent::Mat4f(0.75f, -0.35f, r.getAmbient().r, 0.0f, amp / 2, amp, k, 0.0f,
                                     0.5f, 0.35f, 1.0f / 255.0f, 0.0f, c, sn, phase, 1.0f);
    ps.stages[0].matrix = &textureMatrices[0];
    ps.stages[1].matrix = &textureMatrices[1];
    stage(0, T, MOD, D, F, ARG1, F);
    ps.stages[0].colorToTemp = 1;
    stage(1, T, MOD, F, D, MOD, F);
    ps.setTexture(2, nullptr, rancid::UV_TEX0, 0);
    stage(2, C, BLEND_C, D, F, ARG1, F);
    ps.alphaFunc = 0;
    ps.alphaRef = 0.0f;
    // Opaque, because the scene behind the water already comes in through the sampled surface.
    // Depth writing is turned off even if the material's mode asked for it.
    ps.blendMode = rancid::BLEND_OPAQUE;
    ps.flags &= ~rancid::PixelShader::FLAG_DEPTH_UPDATE;
    return true;
}

bool GameShader::setupToon() {
    if (resource->getTextureCount() < 2) return setupSingleTexture();
    rancid::PixelShader& ps = pixelShader;
    fades(0);
    depthWrite();
    materialColorM();
    noTestWhenOpaque();
    ps.stageCount = 2;
    ps.textureCount = 2;
    setupTexture(0, 0);
    stage(0, T, ARG1, T, F, ARG1, F);
    setupTexture(1, 1);
    // Changed after setupTexture, which took both from the material. The ramp is looked up by
    // light, and clamping keeps its dark and bright ends from wrapping into each other.
    ps.stages[1].uvSource = rancid::UV_LIT_RAMP;
    ps.stages[1].options = kOptClampBoth;
    stage(1, T, MOD2X, C, F, ARG1, F);
    return true;
}

// --- shadows and drawing ------------------------------------------------------

void GameShader::validateShadowsReally() {
    // Blended surfaces receive no shadows, neither as stages nor through the fallback.
    if (dbg_renderShadows.get() == 0 || blended) return;
    rancid::PixelShader& ps = pixelShader;
    // Drops the shadow stages of the previous draw before any are added. The glow test comes after
    // this, so a glow pass draws the bare material.
    ps.textureCount = baseTextureCount;
    ps.stageCount = static_cast<int16_t>(baseStageCount);
    if (rancid_internals::g_inGlow) return;
    // Stages without a texture, such as the lighting stage, lie between the two counts. Their
    // slots are emptied in case an earlier draw left a shadow map there.
    for (int s = baseTextureCount; s < baseStageCount && s < rancid::PixelShader::kMaxStages; ++s) {
        rancid::PixelShaderStage* st = ps.setTexture(s, nullptr, rancid::UV_TEX0_B, 0);
        st->frame = 0.0f;
        st->matrix = nullptr;
    }
    for (int i = 0; i < shadowCount; ++i) {
        Shadow* sh = shadows[i];
        // A shadow not updated in this frame holds an old picture and is skipped, without a
        // fallback.
        if (sh == nullptr || sh->lastUpdateFrame != g_currentFrame) continue;
        int slot = ps.stageCount;
        // A shadow gets a stage only at full strength and while a slot is free; a weaker one goes
        // to the fallback. With two base stages the first shadow takes slot 2 and, if there is
        // room, the next takes 3.
        if (dbg_forceFallback.get() == 0 && slot < kMaxShadowSlots && sh->strength >= 1.0f) {
            // Empty slots between the material's textures and this one.
            for (int e = ps.textureCount; e < slot; ++e)
                ps.setTexture(e, nullptr, rancid::UV_TEX0_B, 0)->matrix = nullptr;
            rancid::PixelShaderStage* st =
                ps.setTexture(slot, sh->texture, rancid::UV_PLANAR, kShadowOptions);
            st->frame = 0.0f;
            st->matrix = &sh->textureMatrix;
            st->colorToTemp = st->alphaToTemp = 0;
            st->factorEnabled = 0.0f;
            // A projector feeds its texture's colour into the operation, an ordinary shadow feeds
            // zero. The current alpha passes through unchanged.
            stage(slot, sh->projector ? T : Z, static_cast<ShaderOp>(sh->getBlendOp()), C, C, ARG2,
                  C);
            // This bit is numbered by stage slot, while the fallback bit below is numbered by the
            // shadow's place in the list.
            if (sh->ownColorBuffer != nullptr && sh->texture == sh->ownColorBuffer)
                clearBorderMaps |= 1u << slot;
            ps.textureCount = slot + 1;
            ps.stageCount = static_cast<int16_t>(slot + 1);
        } else {
            fallbackMask |= 1u << i;
        }
    }
}

void GameShader::drawPrimitive(const rancid::RenderParams& params, bool sendMaterial) {
    const twig::MeshPrimitive* p = params.primitive;
    if (p != nullptr)
        rancid::setCenterOfInterest(bent::Vec3f(
            p->getCenterOfInterest(0), p->getCenterOfInterest(1), p->getCenterOfInterest(2)));
    bool fastSkinned = (params.flags & rancid::RenderParams::FAST_SKIN) != 0 ||
                       (p != nullptr && p->getVertexType() == twig::VERTEX_FAST_SKIN);
    // Without the material only the transforms are sent, which relies on the shader from the
    // previous full draw still being set.
    if (sendMaterial)
        pixelShader.setShader(fastSkinned);
    else
        pixelShader.setTransforms();
    // This raster setting outlives the draw, so it is put back to 0 straight afterwards, before
    // the fallback shadows or another shader can inherit it.
    gx::setRasterClearOutsideMaps(clearBorderMaps);
    rancid::renderPrimitive(params);
    gx::setRasterClearOutsideMaps(0);
    processFallbackShadows(params);
}

void GameShader::renderPrimitive(const rancid::RenderParams& params, bool clip) {
    if (!valid) validateReally();
    // The second test catches a build that failed or had no resource.
    if (!valid) return;
    if (clip)
        pixelShader.flags |= rancid::PixelShader::FLAG_CLIP;
    else
        pixelShader.flags &= ~rancid::PixelShader::FLAG_CLIP;
    // Both masks describe one draw. They are cleared before the shadows are sorted, and
    // drawPrimitive reads them afterwards.
    fallbackMask = 0;
    clearBorderMaps = 0;
    if (shadowCount > 0) {
        validateShadowsReally();
    } else {
        // With no shadows the counts still go back to the base, or stages from an earlier shadowed
        // draw would remain.
        pixelShader.textureCount = baseTextureCount;
        pixelShader.stageCount = static_cast<int16_t>(baseStageCount);
    }
    drawPrimitive(params, true);
}

// For further primitives right after a renderPrimitive with this shader: stages, shadow choices
// and the clip flag are reused from that call, and the second argument has no effect.
void GameShader::renderPrimitiveNoSetup(const rancid::RenderParams& params, bool) {
    if (!valid) return;
    drawPrimitive(params, false);
}

// Hands the drawn primitive to each shadow that got no stage: a mask of binary 101 means shadows 0
// and 2. A receiver that is blended or writes no depth is left out.
void GameShader::processFallbackShadows(const rancid::RenderParams& params) {
    if (dbg_renderShadows.get() == 0 || dbg_renderFallbacks.get() == 0 || blended ||
        (pixelShader.flags & rancid::PixelShader::FLAG_DEPTH_UPDATE) == 0 || fallbackMask == 0 ||
        shadowCount == 0)
        return;
    for (int i = 0; i < shadowCount; ++i)
        if ((fallbackMask & (1u << i)) != 0 && shadows[i] != nullptr)
            shadows[i]->registerFallBack(params);
}

}  // namespace mud
