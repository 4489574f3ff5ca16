/*
 * Projects shadows onto the scene, either from a caster's silhouette or from a custom projector
 * with its own matrix and texture. checkMaxDistance refreshes a shadow's bounds from its caster;
 * updateShadow then derives the matrices and, where the shadow has its own buffer, draws the
 * silhouette into a shared big buffer and blurs it into that own one. Draws queued by
 * registerFallBackFor are laid over the receivers by renderFallBacks and dropped by
 * clearFallBacks. The big buffer, the entry pool and the chain of queued shadows are shared by all
 * shadows, so initShadows has to run before any silhouette is drawn.
 */
#include "elem/mud/render/Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/target/Glow.h"
#include "elem/rancid/target/RenderTarget.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/gx/GX.h"
#include "platform/gx/Raster.h"
#include "platform/gx/TextureUnit.h"

namespace mud {

namespace {

// Holds one silhouette at a time: renderShadowTexture fills it and blurs it away within a single
// call.
twig::SurfaceResource* s_bigShadowColorBuffer = nullptr;

// Takes projected x and y from -1..1 to texture coordinates 0..1 with v turned over: (-1, 1)
// becomes (0, 0) and (1, -1) becomes (1, 1).
const bent::Mat4f s_shadowCenterMatrix(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
// Moves the projector's unit cube, -0.5..0.5 about the origin, to 0..1 without turning it over.
const bent::Mat4f s_shadowCustomMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
const bent::Vec3f s_downShadowDir(1.0f, 1.0f, 5.0f);
const bent::Color4f s_blackZeroAlpha(0.0f, 0.0f, 0.0f, 0.0f);

// Elevation of the projection above the horizon (tan of about 56.7 degrees).
constexpr float kLightElevation = 1.520045f;

// This table and the next are both indexed by projectorBlend; entry 2, alpha blending, also stands
// in for values out of range.
const int kBlendModeTable[4] = {rancid::BLEND_DARKEN_ALPHA, rancid::BLEND_OPAQUE,
                                rancid::BLEND_ALPHA, rancid::BLEND_ADD_ALPHA};
const int kBlendOpTable[4] = {rancid::OP_MODULATE2X, rancid::OP_SELECT_ARG1,
                              rancid::OP_BLEND_TEXTURE, rancid::OP_ADD};

bent::DebugOption dbg_renderShadows("render/shadows/render shadows", 1, 0, 2);
bent::DebugOption dbg_renderCharacterShadows("render/shadows/render character shadows", 1, 0, 2);
bent::DebugOption cfg_shadowDirX("render/shadows/direction X", 31, -100, 101);
bent::DebugOption cfg_shadowDirY("render/shadows/direction Y", 11, -100, 101);
bent::DebugOption cfg_shadowDirZ("render/shadows/direction Z", 50, 0, 101);
bent::DebugOption cfg_shadowMaxDist("render/shadows/single max distance", 10, 5, 30);
bent::DebugOption cfg_shadowAlpha("render/shadows/alpha", 38, 0, 101);
bent::DebugOption cfg_shadowBlurRotation("render/shadows/blur rotation", 20, 0, 901);
bent::DebugOption cfg_shadowBlurScale("render/shadows/blur scale", 95, 60, 101);
bent::DebugOption dbg_renderQuadShadows("render/shadows/render quad shadows", 1, 0, 2);

// The fallback pass: a fixed pool of entries chained per shadow.
struct FallBackEntry {
    // Index of the shadow's next entry in the pool; -1 ends the chain.
    int next;
    rancid::RenderParams params;
    bent::Mat4f world;
};
FallBackEntry sm_fallBackParam[GameShader::kFallBackPoolSize];
// Doubles as the allocation mark: entries are handed out from the top of the pool down to index 0.
int sm_fallBackParamsLeft = GameShader::kFallBackPoolSize;
Shadow* sm_fallBacks = nullptr;
rancid::PixelShader s_shadowPS;

// The fallback pass draws one stage over what the receivers left in the
// depth buffer. Set before the first pass too: the shader's defaults draw
// the receivers in the fallback's plain colour.
void prepareFallBackShader() {
    rancid::PixelShader& ps = s_shadowPS;
    ps.alphaRef = 0.0f;
    ps.alphaFunc = 0;
    ps.textureCount = 1;
    ps.stageCount = 1;
    ps.stages[0].frame = 0.0f;
    ps.flags &= ~(rancid::PixelShader::FLAG_LIT | 0xF0u);
    ps.flags |= rancid::PixelShader::FLAG_DEPTH_EQUAL | rancid::PixelShader::FLAG_CLIP;
}

// Expands along pairs of rows: the s terms are the 2x2 minors of the upper two rows, the c terms
// those of the lower two. For the identity only s0 and c5 are 1, giving 1.
float det4(const bent::Mat4f& a) {
    const float(*m)[4] = a.m;
    float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool finiteMatrix(const bent::Mat4f& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c])) return false;
    return true;
}

// p -> p - pivot, scale and rotate, + pivot (row vectors).
bent::Mat4f blurTap(float scale, float degrees) {
    bent::Mat4f to, r, back;
    to.loadIdentity();
    to.loadTranslate(bent::Vec3f(-0.5f, -0.6f, 0.0f));
    r.loadTextureMatrix(scale, degrees, bent::Vec2f(0.0f, 0.0f));
    back.loadIdentity();
    back.loadTranslate(bent::Vec3f(0.5f, 0.6f, 0.0f));
    return to * r * back;
}

bent::Vec3f centreOf(const bent::BoundingBox& b) { return (b.min + b.max) * 0.5f; }

Shadow::GroundProbe s_groundProbe = nullptr;

// The part of a map that its samples can find other than transparent, from
// the texels the rasteriser samples: half a texel beyond its first and last
// texels of non-zero alpha, and as much again for rounding; a side whose
// texels reach the edge stays open, since the clamp repeats them beyond
// it. An empty window (s0 > s1) where all is transparent; false for a map
// that is not one clamped level.
bool contentWindow(const gx::TexUnit& unit, float window[4]) {
    if (!unit.valid || unit.numLevels != 1 || unit.wrapS != GX_CLAMP || unit.wrapT != GX_CLAMP)
        return false;
    const gx::TexLevel& level = unit.levels[0];
    const int w = level.width, h = level.height;
    if (level.texels == nullptr || w < 1 || h < 1) return false;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((level.texels[y * w + x] >> 24) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // An inverted window, which no coordinate can fall into.
    if (x1 < 0) {
        window[0] = window[1] = 1.0f;
        window[2] = window[3] = 0.0f;
        return true;
    }
    constexpr float kOpen = 1e30f;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // With a width of 64 and content in columns 10 to 50, the window runs from 9/64 to 52/64.
    // Filtering around the centre of column 10 reaches down to 9.5 and the rounding margin takes
    // it to 9; column 50 reaches 51.5 and then 52.
    window[0] = x0 == 0 ? -kOpen : static_cast<float>(x0 - 1) / fw;
    window[1] = y0 == 0 ? -kOpen : static_cast<float>(y0 - 1) / fh;
    window[2] = x1 == w - 1 ? kOpen : static_cast<float>(x1 + 2) / fw;
    window[3] = y1 == h - 1 ? kOpen : static_cast<float>(y1 + 2) / fh;
    return true;
}

bent::Vec3f casterFacing(Renderable* r) { return r->getOrient().transformYAxis(); }

}  // namespace

void Shadow::setGroundProbe(GroundProbe probe) { s_groundProbe = probe; }

// Starts without caster or texture and with dynamic at 0, so updateShadow does no work for it
// until initializeDynamicData or setCustomAttributes has been called. A lastUpdateFrame of -1
// means never updated, the state in which updateShadow may make the shadow's own buffer.
Shadow::Shadow()
    : lastUpdateFrame(-1),
      dynamic(0),
      projector(0),
      projectionChanged(1),
      size(0.0f),
      depthOffset(0.0f),
      strength(1.0f),
      silhouetteAlpha(1.0f),
      maxDistance(25.0f),
      projectorBlend(2),
      ownColorBuffer(nullptr),
      texture(nullptr),
      projectionMatrix(bent::Mat4f::identity),
      viewMatrix(bent::Mat4f::identity),
      textureMatrix(bent::Mat4f::identity),
      caster(nullptr),
      lightDirection(0.0f, 0.0f, 0.0f),
      textureSize(TEXTURE_SIZE),
      nextFallBack(nullptr),
      firstFallBack(-1),
      inFallBackList(false),
      dynamicFrame(-1),
      drawnFrom(),
      textureKept(false) {
    renderPassMask = RENDER_PASS_TRANSPARENT;
    // While the bounds are empty checkMaxDistance answers false.
    bounds.clear();
}

// Receivers, the dynamic list, the cells and the fallback chain all hold bare pointers to the
// shadow, so each one has to let go of it here. A new place that stores shadows needs its own
// removal.
Shadow::~Shadow() {
    detachFromReceivers();
    // No cell of the level, nor the frame's dynamic list, keeps it.
    ShadowList& dyn = CellPortalGraph::s_dynamicShadows;
    dyn.erase(std::remove(dyn.begin(), dyn.end(), this), dyn.end());
    if (g_sim != nullptr && g_sim->renderer != nullptr)
        if (CellPortalGraph* g = g_sim->renderer->cellPortalGraph) {
            // One index runs over the level's cells and then the special cells.
            int n = g->cellCount + static_cast<int>(g->specialCells.size());
            for (int i = 0; i < n; ++i)
                if (Cell* c = g->getCell(i)) {
                    std::vector<Shadow*>& list = c->shadows;
                    list.erase(std::remove(list.begin(), list.end(), this), list.end());
                }
        }
    if (inFallBackList) {
        // Walks the links rather than the shadows, so the head of the chain is unhooked the same
        // way as any other member. Entries already queued for this shadow stay used up until
        // clearFallBacks refills the pool.
        for (Shadow** p = &sm_fallBacks; *p != nullptr; p = &(*p)->nextFallBack)
            if (*p == this) {
                *p = nextFallBack;
                break;
            }
        inFallBackList = false;
    }
    if (ownColorBuffer != nullptr) rancid::destroyColorBuffer(ownColorBuffer);
    ownColorBuffer = nullptr;
}

void Shadow::detachFromReceivers() {
    // Shadows are detached and attached again every frame: both buffers keep
    // their storage, so the frame allocates nothing once they have grown.
    static std::vector<Renderable*> s_was;
    s_was.clear();
    // The list is moved out before the loop, so a removeReceiver call made during it would find an
    // empty list and could not disturb the iteration.
    s_was.swap(receivers);
    for (Renderable* r : s_was) r->removeShadow(this);
    s_was.clear();
    // Gives the shadow its own emptied buffer back and leaves the spare one in s_was.
    s_was.swap(receivers);
}

// Records only this side of the link; the receiver's own list of shadows is not touched. False
// means it was already listed.
bool Shadow::addReceiver(Renderable* r) {
    if (std::find(receivers.begin(), receivers.end(), r) != receivers.end()) return false;
    receivers.push_back(r);
    return true;
}

void Shadow::removeReceiver(Renderable* r) {
    receivers.erase(std::remove(receivers.begin(), receivers.end(), r), receivers.end());
}

// Answers true once per frame number, so a caller can list the shadow a single time however often
// it comes across it.
bool Shadow::stampDynamicFrame(int frame) {
    if (dynamicFrame == frame) return false;
    dynamicFrame = frame;
    return true;
}

// Only stores the settings. With a null texture the first updateShadow makes an own buffer, and
// the shadow is then drawn from its caster's silhouette.
void Shadow::initializeDynamicData(Renderable* c, float maxDist, float sz, float depth,
                                   twig::SurfaceResource* tex) {
    caster = c;
    dynamic = 1;
    texture = tex;
    size = sz;
    depthOffset = depth;
    maxDistance = maxDist;
}

// The matrix places a unit cube in the world; its inverse takes world points back into the cube,
// and textureMatrix then shifts them to 0..1. Every check comes before the first member is
// written, so a refused matrix leaves the shadow as it was.
bool Shadow::setCustomAttributes(const bent::Mat4f& m, twig::SurfaceResource* tex, float str,
                                 twig::ProjectorBlend blend, int) {
    // A uniform scale of 1e-7 has a determinant of 1e-21 and is refused as not invertible.
    float d = det4(m);
    if (!finiteMatrix(m) || !std::isfinite(d) || std::fabs(d) < 1e-20f) return false;
    bent::Mat4f inv;
    bent::invert4x4f(&m.m[0][0], &inv.m[0][0]);
    if (!finiteMatrix(inv)) return false;
    bent::BoundingBox unit(bent::Vec3f(-0.5f, -0.5f, -0.5f), bent::Vec3f(0.5f, 0.5f, 0.5f));
    unit.calculateTransformedBox(m, &bounds);
    viewMatrix = inv;
    textureMatrix = inv * s_shadowCustomMatrix;
    strength = str;
    projectorBlend = blend >= 0 && blend <= 3 ? blend : 2;
    maxDistance = 100000.0f;
    dynamic = 1;
    // Marks bounds and matrices as given: checkMaxDistance no longer takes the bounds from a
    // caster, and calculateProjectionData returns at once.
    projector = 1;
    projectionChanged = 1;
    if (tex == nullptr) {
        if (ownColorBuffer == nullptr)
            ownColorBuffer = rancid::createColorBuffer(textureSize, textureSize, twig::SURF_I4);
        tex = ownColorBuffer;
    }
    texture = tex;
    return true;
}

// A shadow with its own buffer is alpha blended whatever projectorBlend says; getBlendOp follows
// the same rule.
int Shadow::getBlendMode() const {
    if (ownColorBuffer != nullptr) return rancid::BLEND_ALPHA;
    return kBlendModeTable[projectorBlend >= 0 && projectorBlend <= 3 ? projectorBlend : 2];
}

int Shadow::getBlendOp() const {
    if (ownColorBuffer != nullptr) return rancid::OP_BLEND_TEXTURE;
    return kBlendOpTable[projectorBlend >= 0 && projectorBlend <= 3 ? projectorBlend : 2];
}

bool Shadow::checkMaxDistance(const bent::Vec3f& eye, float* distance) {
    if (dbg_renderCharacterShadows.get() == 0 && ownColorBuffer != nullptr) return false;
    if (!projector && caster != nullptr) {
        // Taken anew on each call, which also discards the point calculateProjectionData added to
        // the bounds.
        bounds = caster->getRenderExtents();
        if (!bounds.isEmpty()) {
            float lower = 2.0f;
            float t = 0.0f, halfHeight = 0.0f;
            if (caster->isACritter() && s_groundProbe != nullptr &&
                s_groundProbe(caster, &t, &halfHeight)) {
                // The bounds are lowered towards the ground so that they reach what the shadow
                // falls on. With t 0.5 and halfHeight 1, g is 0.5 * 3 - 1 = 0.5 and lower becomes
                // 0.75; a negative g counts as 0 and leaves the 0.25 margin. Without a probe
                // result the 2.0 stands.
                float g = t * (halfHeight + 2.0f) - halfHeight;
                lower = (g > 0.0f ? g : 0.0f) + 0.25f;
            }
            bounds.min.z -= lower;
        }
    }
    if (bounds.isEmpty()) return false;
    // Measured to the centre of the lowered bounds, not to the caster itself. The caller's
    // distance is left unwritten when the bounds are empty.
    bent::Vec3f d = eye - centreOf(bounds);
    float dist = std::sqrt(d.lengthSquared());
    if (distance != nullptr) *distance = dist;
    return dist <= maxDistance;
}

bool Shadow::updateShadow(int frame) {
    if (dbg_renderShadows.get() == 0) return false;
    if (lastUpdateFrame == frame) return true;
    // The buffer is made only at the first update, so a shadow that is never updated takes no
    // texture memory.
    if (lastUpdateFrame == -1 && dynamic && texture == nullptr) {
        if (ownColorBuffer == nullptr)
            ownColorBuffer = rancid::createColorBuffer(textureSize, textureSize, twig::SURF_I4);
        texture = ownColorBuffer;
    }
    lastUpdateFrame = frame;
    if (!dynamic) return true;
    calculateProjectionData();
    TextureInputs now;
    const bool known = ownColorBuffer != nullptr && textureInputs(&now);
    // The matrices have just been recomputed, so a caster, light or option that moved shows up in
    // the comparison; only an exact match keeps the texture.
    if (known && textureKept && std::memcmp(&now, &drawnFrom, sizeof now) == 0) return true;
    // Dropped before drawing, so a failed draw, or one whose inputs are not known, cannot be taken
    // for a kept texture later.
    textureKept = false;
    if (!renderShadowTexture()) return false;
    if (known) {
        drawnFrom = now;
        textureKept = true;
    }
    return true;
}

// Lists what the drawn texture depends on. Anything new that renderShadowTexture reads must be
// added here too, or a stale texture would be kept. False makes updateShadow draw again.
bool Shadow::textureInputs(TextureInputs* in) {
    // Compared bytewise: padding and all are set.
    std::memset(in, 0, sizeof *in);
    if (caster == nullptr || !caster->getSilhouetteKey(&in->casterKey)) return false;
    std::memcpy(in->view, &viewMatrix.m[0][0], sizeof in->view);
    std::memcpy(in->projection, &projectionMatrix.m[0][0], sizeof in->projection);
    in->alpha = cfg_shadowAlpha.get();
    in->blurScale = cfg_shadowBlurScale.get();
    in->blurRotation = cfg_shadowBlurRotation.get();
    in->size = textureSize;
    in->silhouetteAlpha = silhouetteAlpha;
    return true;
}

void Shadow::calculateProjectionData() {
    if (projector || caster == nullptr) return;
    // The caster as it stands now: its listed bounds are those of the last
    // frame drawn, however many ticks ago that was.
    bent::BoundingBox box = caster->getRenderExtents();
    // Written as a negated comparison so that a NaN size is turned away as well. The previous
    // matrices then stay in force.
    if (box.isEmpty() || !(size > 0.0f) || !std::isfinite(size)) return;
    box.min.z -= 2.0f;
    box.max.z += 2.0f;
    projectionChanged = 1;
    bent::Vec3f up(0.0f, 0.0f, 1.0f);
    bent::Vec3f dir;
    // Three sources for the direction towards the light. A set lightDirection supplies only its
    // heading, since the elevation is fixed: (3, 4) has length 5 and gets a z of about 7.6, and a
    // purely vertical one takes the x axis as heading. Without an own buffer the direction is
    // fixed and the up vector follows the caster's facing, so the texture turns with it. Otherwise
    // the options decide.
    if (lightDirection.lengthSquared() > 0.0f) {
        bent::Vec3f h(lightDirection.x, lightDirection.y, 0.0f);
        if (h.lengthSquared() == 0.0f) h = bent::Vec3f(1.0f, 0.0f, 0.0f);
        dir = bent::Vec3f(h.x, h.y, std::sqrt(h.lengthSquared()) * kLightElevation);
    } else if (ownColorBuffer == nullptr) {
        dir = s_downShadowDir;
        bent::Vec3f y = casterFacing(caster);
        up = bent::Vec3f(-y.x, -y.y, y.z);
    } else {
        dir = bent::Vec3f(static_cast<float>(cfg_shadowDirX.get()),
                          static_cast<float>(cfg_shadowDirY.get()),
                          static_cast<float>(cfg_shadowDirZ.get()));
    }
    if (dir.lengthSquared() > 0.0f) dir.normalize();
    // A look-at needs an up vector across the direction.
    bent::Vec3f across = bent::cross(up, dir);
    // An up vector parallel to the direction has no cross product to build a view from. With dir
    // (0, 0, 1) the usual up fails and the y axis is taken; the x axis is the last resort.
    if (across.lengthSquared() < 1e-8f) {
        up = bent::Vec3f(0.0f, 1.0f, 0.0f);
        if (bent::cross(up, dir).lengthSquared() < 1e-8f) up = bent::Vec3f(1.0f, 0.0f, 0.0f);
    }
    float dist = size * 3.0f;
    bent::Vec3f mid = centreOf(box);
    bent::Vec3f eye = mid + dir * dist;
    viewMatrix.loadLookAt(eye, mid, up);
    box.addPoint(mid - dir * dist);
    // Stretches the bounds to where the projection comes out on the far side of the caster,
    // without lowering their floor, so that they cover the ground the shadow falls on.
    if (!bounds.isEmpty())
        bounds.addPoint(bent::Vec3f(mid.x - dir.x * dist, mid.y - dir.y * dist, bounds.min.z));
    // With size 6 and no depthOffset, dist is 18 and f is 2, so the depth range is 15 to 20, with
    // the caster's centre at 18.
    float f = depthOffset != 0.0f ? depthOffset : size / 3.0f;
    projectionMatrix.loadRHOrthoGameCube(size, size, f + dist - 5.0f, f + dist);
    // World to view, to projection, to texture coordinates; row vectors make the product read from
    // left to right.
    textureMatrix = viewMatrix * projectionMatrix * s_shadowCenterMatrix;
}

// Works in two steps: the caster's silhouette goes into the big buffer, then four scaled and
// turned copies of it are summed into the shadow's own buffer. It takes over the view and
// projection, which are saved first and put back afterwards.
bool Shadow::renderShadowTexture() {
    if (ownColorBuffer == nullptr) return false;
    // This and the clear below apply to the next render target set, so both must come before
    // setRenderTarget and are repeated for the second target.
    rancid::nextRenderTargetUsesRedForI();
    rancid::clearNextRenderTarget(s_blackZeroAlpha);
    if (!rancid::setRenderTarget(s_bigShadowColorBuffer)) return false;
    // Small maps get a silhouette at twice their size: 64 is drawn at 128, with a viewport of 126
    // inside a border of one texel.
    int s = textureSize <= 64 ? textureSize * 2 : textureSize;
    bent::Vec4f viewport = rancid::getViewport();
    rancid::setViewport(1, 1, s - 2, s - 2);
    bent::Mat4f savedView = rancid_internals::g_viewMatrix;
    bent::Mat4f savedProjection = rancid_internals::g_projectionMatrix;
    bool savedOrtho = rancid_internals::g_projectionMatrixType == 1;
    rancid::setViewMatrixLowLevel(viewMatrix);
    rancid::setProjectionMatrixLowLevel(projectionMatrix, true);
    setDarkShaderAlpha(1.0f);
    if (caster != nullptr) caster->renderSelfShader(RENDER_PASS_SILHOUETTE, nullptr);
    rancid::resetRenderTarget();

    rancid::nextRenderTargetUsesRedForI();
    rancid::clearNextRenderTarget(s_blackZeroAlpha);
    if (!rancid::setRenderTarget(ownColorBuffer)) {
        rancid::setViewMatrixLowLevel(savedView);
        rancid::setProjectionMatrixLowLevel(savedProjection, savedOrtho);
        return false;
    }
    s = textureSize;
    // Leaves a clear border of one texel around the map. Clamping repeats that border beyond the
    // edges, so the shadow does not smear outwards, and renderFallBacks relies on it.
    float side = static_cast<float>(s - 2);
    rancid::setOrthoProjectionAndFrustum(0.0f, side, 0.0f, side, 1.0f, -1.0f);
    rancid::setViewMatrixLowLevel(bent::Mat4f::identity);
    rancid::setWorldMatrix(bent::Mat4f::identity);
    rancid::setViewport(1, 1, s - 2, s - 2);

    // Static because the shader stages keep pointers to these matrices.
    static bent::Mat4f taps[4];
    float q = static_cast<float>(cfg_shadowBlurScale.get()) * 0.01f;
    float r = static_cast<float>(cfg_shadowBlurRotation.get()) * 0.1f;
    // With the default options q is 0.95 and r is 2, giving scales of 1.05, 1, 0.95 and 0.9 at
    // angles of 1.6, -2, 2 and -2.4 degrees.
    taps[0] = blurTap(2.0f - q, 0.8f * r);
    taps[1] = blurTap(1.0f, -r);
    taps[2] = blurTap(q, r);
    taps[3] = blurTap(2.0f * q - 1.0f, -1.2f * r);
    // Each tap's share of the final alpha: the default 38 with a silhouetteAlpha of 1 gives 0.095,
    // and four taps over a solid area add up to 0.38.
    float k = static_cast<float>(cfg_shadowAlpha.get()) * silhouetteAlpha / 400.0f;
    static rancid::PixelShader blur;
    blur.goodDefault();
    blur.useMaterialColor = 0;
    blur.alphaFunc = 0;
    blur.alphaRef = 0.0f;
    blur.blendMode = rancid::BLEND_OPAQUE;
    blur.flags = rancid::PixelShader::FLAG_DEPTH_ALWAYS | rancid::PixelShader::FLAG_NO_CULL;
    blur.textureCount = 4;
    blur.stageCount = 4;
    for (int i = 0; i < 4; ++i) {
        rancid::PixelShaderStage* st = blur.setTexture(
            i, s_bigShadowColorBuffer, rancid::UV_TEX0_B,
            rancid::PixelShaderStage::OPT_CLAMP_S | rancid::PixelShaderStage::OPT_CLAMP_T);
        st->frame = 0.0f;
        st->matrix = &taps[i];
        st->factorEnabled = 1.0f;
        st->factor = bent::Color4f(k, k, k, k);
        st->colorArg1 = st->alphaArg1 = rancid::ARG_TEXTURE;
        // The first tap has no running sum to build on, so it only scales its texture; the later
        // ones add theirs to the current value.
        st->colorArg2 = st->alphaArg2 = i == 0 ? rancid::ARG_FACTOR : rancid::ARG_CURRENT;
        st->colorOp = st->alphaOp = i == 0 ? rancid::OP_MODULATE : rancid::OP_MAD_FACTOR;
    }
    blur.setShader(false);
    const float b = static_cast<float>(kBigBufferSize);
    rancid::drawTextureRect(bent::Vec2f(0.0f, 0.0f), bent::Vec2f(side, side),
                            bent::Vec2f(side, side), bent::Vec2f(3.0f, 3.0f),
                            bent::Vec2f(b - 4.0f, b - 4.0f), bent::Vec2f(b, b));
    rancid::resetRenderTarget();
    rancid::setViewport(viewport);
    rancid::setViewMatrixLowLevel(savedView);
    rancid::setProjectionMatrixLowLevel(savedProjection, savedOrtho);
    return true;
}

// Can be called again: the shader is prepared anew and an existing buffer is kept.
void Shadow::initShadows() {
    prepareFallBackShader();
    if (s_bigShadowColorBuffer == nullptr)
        s_bigShadowColorBuffer =
            rancid::createColorBuffer(kBigBufferSize, kBigBufferSize, twig::SURF_I4);
}

twig::SurfaceResource* Shadow::getBigShadowColorBuffer() { return s_bigShadowColorBuffer; }

// --- the fallback pass ----------------------------------------------------------

void Shadow::registerFallBackFor(Shadow* s, const rancid::RenderParams& params) {
    // Once the pool is used up further draws are dropped, and those receivers go without this
    // shadow for the pass.
    if (sm_fallBackParamsLeft <= 0) return;
    if (!s->inFallBackList) {
        s->nextFallBack = sm_fallBacks;
        sm_fallBacks = s;
        s->inFallBackList = true;
        s->firstFallBack = -1;
    }
    // Pushed at the front of the shadow's chain, so the entries are drawn in the reverse order of
    // registration.
    int e = --sm_fallBackParamsLeft;
    sm_fallBackParam[e].next = s->firstFallBack;
    sm_fallBackParam[e].params = params;
    // Copied now, because the global world matrix will have moved on to other drawables by the
    // time renderFallBacks runs.
    sm_fallBackParam[e].world = rancid_internals::g_worldMatrix;
    s->firstFallBack = e;
}

int Shadow::getFallBacksLeft() { return sm_fallBackParamsLeft; }

// Has to follow each renderFallBacks, or the same entries would be drawn again by the next one.
// The whole pool is given back at once, so every chain must be cut here too.
void Shadow::clearFallBacks() {
    for (Shadow* s = sm_fallBacks; s != nullptr;) {
        Shadow* next = s->nextFallBack;
        s->nextFallBack = nullptr;
        s->firstFallBack = -1;
        s->inFallBackList = false;
        s = next;
    }
    sm_fallBacks = nullptr;
    sm_fallBackParamsLeft = GameShader::kFallBackPoolSize;
    prepareFallBackShader();
}

void Shadow::renderFallBacks() {
    rancid::PixelShader& ps = s_shadowPS;
    for (Shadow* s = sm_fallBacks; s != nullptr; s = s->nextFallBack) {
        bent::Color4f c(1.0f, 1.0f, 1.0f, s->strength);
        int colorOp = rancid::OP_SELECT_ARG2;
        // Silhouettes and caster shadows are drawn in black, with only the alpha taken from the
        // texture. Other projectors show the texture's own colour, with strength scaling its
        // alpha.
        if (s->ownColorBuffer != nullptr || !s->projector) {
            c = bent::Color4f(0.0f, 0.0f, 0.0f, 1.0f);
            colorOp = rancid::OP_SELECT_ARG1;
        } else if (s->texture != nullptr && s->projectorBlend == 1) {
            // The lower the strength, the more grey is added to the texture: 1 adds nothing and
            // 0.5 adds 0.25 to each channel.
            float g = (1.0f - s->strength) * 0.5f;
            c = bent::Color4f(g, g, g, 1.0f);
            colorOp = rancid::OP_ADD;
        }
        ps.blendMode = static_cast<rancid::ShaderBlendMode>(s->getBlendMode());
        rancid::PixelShaderStage& st = *ps.setTexture(0, s->texture, rancid::UV_PLANAR,
                                                      rancid::PixelShaderStage::OPT_CLAMP_S |
                                                          rancid::PixelShaderStage::OPT_CLAMP_T |
                                                          rancid::PixelShaderStage::OPT_NO_MIPS);
        st.colorArg1 = rancid::ARG_FACTOR;
        st.colorOp = static_cast<rancid::ShaderOp>(colorOp);
        st.colorArg2 = rancid::ARG_TEXTURE;
        st.alphaArg1 = rancid::ARG_FACTOR;
        st.alphaOp = rancid::OP_MODULATE;
        st.alphaArg2 = rancid::ARG_TEXTURE;
        st.matrix = &s->textureMatrix;
        ps.materialColor = c;
        ps.useMaterialColor = 1;
        // Blending by the texture's alpha, a receiver keeps its pixels where
        // the projection reads only transparent texels, so triangles wholly
        // outside that part are not drawn at all. An own buffer keeps a
        // transparent border (the blur draws inside it) and reads no more
        // than that.
        float area[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const bool own = s->ownColorBuffer != nullptr && s->texture == s->ownColorBuffer;
        bool window = false, known = false;
        for (int e = s->firstFallBack; e >= 0; e = sm_fallBackParam[e].next) {
            const FallBackEntry& entry = sm_fallBackParam[e];
            rancid::setWorldMatrix(entry.world);
            const twig::MeshPrimitive* p = entry.params.primitive;
            // Set for each entry, because the skinning variant depends on the primitive being
            // drawn.
            ps.setShader((entry.params.flags & rancid::RenderParams::FAST_SKIN) != 0 ||
                         (p != nullptr && p->getVertexType() == twig::VERTEX_FAST_SKIN));
            // The map is in place once the shader is set.
            if (!known && ps.blendMode == rancid::BLEND_ALPHA) {
                // An own buffer gets a window even when its content cannot be measured; area then
                // keeps its initial 0..1.
                window = contentWindow(gx::texUnit(GX_TEXMAP0), area) || own;
                if (own)
                    for (float& a : area) a = std::min(1.0f, std::max(0.0f, a));
            }
            known = true;
            if (window) gx::setRasterCoordWindow(GX_TEXMAP0, area[0], area[1], area[2], area[3]);
            rancid::renderPrimitive(entry.params);
            // Lifted after each draw, so the window does not cut triangles of later draws that use
            // the same texture map.
            gx::clearRasterCoordWindow();
        }
    }
}

}  // namespace mud
