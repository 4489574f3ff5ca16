/*
 * Draws a glow over the finished frame: pixels marked in the frame's alpha channel are blurred
 * through a chain of ever smaller copies and added back. beginGlow saves the alpha channel, clears
 * it and leaves writes limited to alpha, so that what is drawn before endGlow becomes the mask.
 * endGlow copies mask and frame to half size, runs downsample from large to small and upsample
 * back, then repairs the frame corner used as scratch space and adds the result. The surfaces are
 * file-wide, come from initGlowSurfaces at the largest frame size and are only relabelled to the
 * current size later. The two backups share one block of texels, so the order of steps in endGlow
 * matters.
 */
#include "elem/rancid/target/Glow.h"

#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/target/RenderTarget.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXTexture.h"

namespace rancid {

namespace {

// Being non-null also serves as the sign that the surfaces exist: initGlowSurfaces and beginGlow
// test this pointer alone.
twig::SurfaceResource* g_glowAlphaBackupSurface = nullptr;
twig::SurfaceResource* g_glowColorBackupSurface = nullptr;
twig::SurfaceResource* g_glowSurface0Alpha = nullptr;
// Level i measures w >> (i + 1) by h >> (i + 1). For a 640 x 480 frame, level 0 is 320 x 240 and
// level 1 is 160 x 120.
twig::SurfaceResource* g_glowSurface[kGlowLevels] = {};
const bent::Color4f s_alphaClear(0.0f, 0.0f, 0.0f, 0.0f);
// Keeps the last texel row and column out of reach of the filter.
constexpr float k = 1.0f - 1.0f / 2560.0f;
// Clamping makes the blur taps that reach past a texture's edge repeat the edge texel instead of
// wrapping to the opposite side.
constexpr int kSlotOptions = PixelShaderStage::OPT_CLAMP_S | PixelShaderStage::OPT_CLAMP_T;

uint32_t bytesFor(int w, int h, uint32_t format) {
    return GXGetTexBufferSize(static_cast<uint16_t>(w), static_cast<uint16_t>(h), format, 0, 0);
}

// A surface takes this frame's size; its texture objects are remade.
void sizeSurface(twig::SurfaceResource* s, int w, int h) {
    if (s == nullptr) return;
    if (static_cast<int>(s->getWidth()) == w && static_cast<int>(s->getHeight()) == h) return;
    PixelShader::invalidateTextureCache(s, 0);
    // Only the recorded dimensions change and the texel block stays as allocated, so w and h must
    // not exceed the size the surface was created with.
    s->setWidth(static_cast<unsigned>(w));
    s->setHeight(static_cast<unsigned>(h));
}

// Copies a frame rectangle, with y counted from the top, into dst's texels. With boxFilter the
// hardware averages 2 x 2 pixels into one, so w and h must then be twice dw and dh. A null dst or
// one without texels skips the copy.
void copyFrame(int x, int y, int w, int h, twig::SurfaceResource* dst, int dw, int dh,
               uint32_t format, bool boxFilter) {
    void* texels = dst != nullptr ? dst->getImage(0) : nullptr;
    if (texels == nullptr) return;
    GXSetTexCopySrc(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w),
                    static_cast<uint16_t>(h));
    GXSetTexCopyDst(static_cast<uint16_t>(dw), static_cast<uint16_t>(dh), format,
                    boxFilter ? 1 : 0);
    // The 0 leaves the frame's pixels uncleared, as later passes still draw over them. The copy
    // writes memory behind the texture cache, hence the invalidation that follows.
    GXCopyTex(texels, 0);
    GXInvalidateTexAll();
}

// One shader object lives across frames, so settings from an earlier pass persist until something
// overwrites them. endGlow resets it at its start, and the blur passes put back the stage counts
// they raise.
PixelShader& glowShader() {
    static PixelShader ps;
    return ps;
}

void resetShader(PixelShader& ps) {
    ps.goodDefault();
    ps.textureCount = 1;
    ps.stageCount = 1;
    for (PixelShaderStage& s : ps.stages) {
        s.frame = 0.0f;
        s.matrix = nullptr;
        s.colorToTemp = s.alphaToTemp = 0;
    }
    ps.materialColor = bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    ps.useMaterialColor = 1;
    ps.alphaFunc = 0;
    ps.alphaRef = 0.0f;
    ps.blendMode = BLEND_OPAQUE;
    ps.flags = (0x04u << PixelShader::FLAG_FILTER_SHIFT) | PixelShader::FLAG_DEPTH_ALWAYS |
               PixelShader::FLAG_NO_CULL;
}

// Programs stage n to combine c1 with c2 by cop for colour and a1 with a2 by aop for alpha. The
// surface may be null for a stage that samples nothing, as in the last stage of upsample.
void setStage(PixelShader& ps, int n, twig::SurfaceResource* surface, ShaderArg c1, int cop,
              ShaderArg c2, ShaderArg a1, int aop, ShaderArg a2) {
    PixelShaderStage& s = *ps.setTexture(n, surface, UV_TEX0_B, kSlotOptions);
    s.frame = 0.0f;
    s.colorArg1 = c1;
    s.colorOp = static_cast<ShaderOp>(cop);
    s.colorArg2 = c2;
    s.alphaArg1 = a1;
    s.alphaOp = static_cast<ShaderOp>(aop);
    s.alphaArg2 = a2;
}

// Maps one unit to one pixel of a w x h target. It replaces the projection, view and world
// matrices, which is why endGlow saves the projection and camera before the first call.
void ortho(int w, int h) {
    setOrthoProjectionAndFrustum(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), 1.0f,
                                 -1.0f);
    setViewMatrixLowLevel(bent::Mat4f::identity);
    setWorldMatrix(bent::Mat4f::identity);
}

// The first four numbers are the target rectangle in pixels; ox, oy, tw and th select the source
// area in texels of a texture measuring sw x sh.
void rect(float x, float y, float w, float h, float ox, float oy, float tw, float th, float sw,
          float sh) {
    drawTextureRect(bent::Vec2f(x, y), bent::Vec2f(w, h), bent::Vec2f(w, h), bent::Vec2f(ox, oy),
                    bent::Vec2f(tw, th), bent::Vec2f(sw, sh));
}

struct LevelSize {
    int w, h;
};

void beginTarget(twig::SurfaceResource* dst, const LevelSize& size) {
    PixelShader::invalidateTextureCache(dst, 0);
    GXInvalidateTexAll();
    setRenderTarget(dst);
    ortho(size.w, size.h);
}

// Shrinks src into dst as the mean of four samples offset by two texels towards each corner. The
// first pass also scales the colour by the mask, so the smaller levels hold only glowing pixels.
void downsample(PixelShader& ps, twig::SurfaceResource* dst, const LevelSize& dsz,
                twig::SurfaceResource* src, const LevelSize& ssz, bool first) {
    beginTarget(dst, dsz);
    setStage(ps, 0, src, ARG_TEXTURE, OP_MODULATE, ARG_FACTOR, ARG_TEXTURE, OP_SELECT_ARG2,
             ARG_FACTOR);
    if (first) {
        ps.textureCount = 2;
        ps.stageCount = 2;
        // Alpha passes through from stage 0 unchanged, because it carries the tap's blend weight.
        setStage(ps, 1, g_glowSurface0Alpha, ARG_CURRENT, OP_SCALE_TEXTURE, ARG_FACTOR, ARG_CURRENT,
                 OP_SELECT_ARG1, ARG_FACTOR);
    }
    ps.blendMode = BLEND_ALPHA;
    // The third value is the blend weight 1/n of the nth tap, which keeps a running mean. Samples
    // 8, 4, 0 and 4 leave 8, then 6, then 4, then 4, their average. The first weight of 1 also
    // overwrites whatever the target area held, so it has to stay first.
    const float taps[4][3] = {{-2, -2, 1.0f}, {-2, 2, 0.5f}, {2, 2, 1.0f / 3}, {2, -2, 0.25f}};
    for (const auto& t : taps) {
        ps.materialColor = bent::Color4f(1.0f, 1.0f, 1.0f, t[2]);
        ps.setShader(false);
        // The factor k trims the sampled span slightly: a source 320 texels wide is read over
        // 319.875.
        rect(0, 0, static_cast<float>(dsz.w), static_cast<float>(dsz.h), t[0], t[1],
             static_cast<float>(ssz.w) * k, static_cast<float>(ssz.h) * k,
             static_cast<float>(ssz.w), static_cast<float>(ssz.h));
    }
    ps.textureCount = 1;
    ps.stageCount = 1;
    // Back to full strength, since the last tap left alpha at 0.25 and upsample modulates by this
    // colour.
    ps.materialColor = bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    resetRenderTarget();
}

// Enlarges src and adds it to what dst already holds from the way down, so each level gathers the
// blur of the smaller ones. dst is both sampled and drawn to.
void upsample(PixelShader& ps, twig::SurfaceResource* dst, const LevelSize& dsz,
              twig::SurfaceResource* src, const LevelSize& ssz, bool last) {
    beginTarget(dst, dsz);
    ps.blendMode = BLEND_OPAQUE;
    float sw = static_cast<float>(ssz.w), sh = static_cast<float>(ssz.h);
    if (!last) {
        ps.textureCount = 2;
        ps.stageCount = 2;
        setStage(ps, 0, src, ARG_TEXTURE, OP_MODULATE, ARG_FACTOR, ARG_TEXTURE, OP_SELECT_ARG2,
                 ARG_FACTOR);
        setStage(ps, 1, dst, ARG_CURRENT, OP_ADD, ARG_TEXTURE, ARG_CURRENT, OP_SELECT_ARG1,
                 ARG_TEXTURE);
        ps.setShader(false);
        // Leaves out a one-pixel border while keeping the exact 2:1 mapping. From 80 to 160
        // texels, 158 pixels cover 79 texels starting at 0.5, so pixel x still reads texel
        // coordinate x / 2 and samples stay off the source's outer half texel.
        rect(1, 1, static_cast<float>(dsz.w - 2), static_cast<float>(dsz.h - 2), 0.5f, 0.5f,
             (sw - 1.0f) * k, (sh - 1.0f) * k, sw, sh);
    } else {
        ps.textureCount = 4;
        ps.stageCount = 4;
        setStage(ps, 0, src, ARG_TEXTURE, OP_MODULATE, ARG_FACTOR, ARG_TEXTURE, OP_SELECT_ARG2,
                 ARG_FACTOR);
        // Keeps the enlarged blur aside in the temporary register while stages 1 and 2 build the
        // masked level 0 in the current one. Level 0 is a plain copy of the frame, so it needs the
        // mask here, whereas the smaller levels received it in the first downsample.
        ps.stages[0].colorToTemp = 1;
        setStage(ps, 1, dst, ARG_TEXTURE, OP_SELECT_ARG1, ARG_FACTOR, ARG_TEXTURE, OP_SELECT_ARG2,
                 ARG_FACTOR);
        setStage(ps, 2, g_glowSurface0Alpha, ARG_CURRENT, OP_SCALE_TEXTURE, ARG_FACTOR, ARG_CURRENT,
                 OP_SELECT_ARG1, ARG_FACTOR);
        setStage(ps, 3, nullptr, ARG_CURRENT, OP_ADD, ARG_DIFFUSE, ARG_CURRENT, OP_SELECT_ARG1,
                 ARG_DIFFUSE);
        ps.setShader(false);
        rect(0, 0, static_cast<float>(dsz.w), static_cast<float>(dsz.h), 0, 0, sw * k, sh * k, sw,
             sh);
    }
    // The shader is shared with the passes that follow, which expect stage 0 to write its colour
    // to the current register.
    ps.stages[0].colorToTemp = 0;
    ps.textureCount = 1;
    ps.stageCount = 1;
    resetRenderTarget();
}

}  // namespace

void drawTextureRect(const bent::Vec2f& pos, const bent::Vec2f& size, const bent::Vec2f&,
                     const bent::Vec2f& origin, const bent::Vec2f& texels,
                     const bent::Vec2f& textureSize) {
    // Turns texels into 0..1 coordinates; textureSize must be non-zero in both parts. v runs
    // against y: the lower edge at pos.y gets the larger v and the upper edge gets origin.y, so
    // the image stands upright in a projection whose y points up.
    float u0 = origin.x / textureSize.x, u1 = (origin.x + texels.x) / textureSize.x;
    float vAtY = (origin.y + texels.y) / textureSize.y, vAtTop = origin.y / textureSize.y;
    const float corners[4][4] = {{pos.x, pos.y, u0, vAtY},
                                 {pos.x, pos.y + size.y, u0, vAtTop},
                                 {pos.x + size.x, pos.y + size.y, u1, vAtTop},
                                 {pos.x + size.x, pos.y, u1, vAtY}};
    alignas(32) uint8_t vertices[4 * 44];
    std::memset(vertices, 0, sizeof vertices);
    for (int i = 0; i < 4; ++i) {
        uint8_t* v = vertices + 44 * i;
        // A 44-byte vertex, big-endian: position at 0, normal at 12, colour at 24 and the same
        // texture coordinates at 28 and 36. The memset leaves z at 0, the 1.0 at 20 makes the
        // normal point along z, and the 0xFF bytes make the colour opaque white.
        bent::storeBEF32(v, corners[i][0]);
        bent::storeBEF32(v + 4, corners[i][1]);
        bent::storeBEF32(v + 20, 1.0f);
        std::memset(v + 24, 0xFF, 4);
        bent::storeBEF32(v + 28, corners[i][2]);
        bent::storeBEF32(v + 32, corners[i][3]);
        bent::storeBEF32(v + 36, corners[i][2]);
        bent::storeBEF32(v + 40, corners[i][3]);
    }
    uint8_t idx[12];
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) bent::storeBE16(idx + 2 * i, order[i]);
    renderPrimitive(6, reinterpret_cast<const unsigned short*>(idx), 4, vertices,
                    twig::VERTEX_VERBOSE, twig::PRIM_TRIANGLES, true);
}

// A repeated call returns true without allocating again. Sizes come from the largest possible
// frame, so later frames fit by relabelling.
bool initGlowSurfaces() {
    if (g_glowAlphaBackupSurface != nullptr) return true;
    int w = getLargestPossibleFrameWidth(), h = getLargestPossibleFrameHeight();
    if (w <= 0 || h <= 0) return false;
    g_glowAlphaBackupSurface = createColorBuffer(w, h, twig::SURF_I8);
    // The colour backup shares these texels: room for the larger layout.
    uint32_t i8 = bytesFor(w, h, GX_TF_I8), rgba = bytesFor(w / 2, h / 2, GX_TF_RGBA8);
    // Block rounding decides which layout is larger. At 640 x 480 both need 307200 bytes, but at
    // 640 x 484 I8 needs 309760 and the half-size RGBA8 312320, because 242 rows round up to 61
    // blocks of four.
    if (g_glowAlphaBackupSurface != nullptr && rgba > i8) {
        void* texels = bent::bent_aligned_malloc(32, rgba, -1, __FILE__, __LINE__);
        if (texels != nullptr) {
            std::memset(texels, 0, rgba);
            bent::bent_aligned_free(g_glowAlphaBackupSurface->getImage(0));
            g_glowAlphaBackupSurface->setImage(0, texels);
        }
    }
    constexpr unsigned kRecordBytes = twig::SurfaceResource::kHeaderSize + 4;
    void* record = bent::bent_aligned_malloc(32, kRecordBytes, -1, __FILE__, __LINE__);
    if (record != nullptr) {
        g_glowColorBackupSurface = static_cast<twig::SurfaceResource*>(record);
        useSameDataOnOtherSurface(g_glowColorBackupSurface, g_glowAlphaBackupSurface, w / 2, h / 2,
                                  twig::SURF_RGBA8);
    }
    g_glowSurface0Alpha = createColorBuffer(w / 2, h / 2, twig::SURF_I8);
    for (int i = 0; i < kGlowLevels; ++i)
        g_glowSurface[i] = createColorBuffer(w >> (i + 1), h >> (i + 1), twig::SURF_RGBA8);
    return true;
}

void destroyGlowSurfaces() {
    for (twig::SurfaceResource*& s : g_glowSurface) {
        destroyColorBuffer(s);
        s = nullptr;
    }
    // The colour backup shares the alpha backup's texels: only its record goes.
    destroyColorBuffer(g_glowColorBackupSurface);
    destroyColorBuffer(g_glowAlphaBackupSurface);
    destroyColorBuffer(g_glowSurface0Alpha);
    // The null pointers let initGlowSurfaces build everything anew and make beginGlow return false
    // until it has.
    g_glowColorBackupSurface = g_glowAlphaBackupSurface = g_glowSurface0Alpha = nullptr;
}

// Returns false, with no state changed, while the surfaces do not exist. After true, the caller
// draws its glow mask and then calls endGlow, which undoes the alpha-only write mask.
bool beginGlow() {
    if (g_glowAlphaBackupSurface == nullptr) return false;
    const bent::Vec2f& size = getRenderBufferSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    rancid_internals::g_inGlow = true;
    // This format stores alpha in the frame, which both the backup copy and the mask depend on.
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClamp(static_cast<GXFBClamp>(GX_CLAMP_TOP | GX_CLAMP_BOTTOM));
    sizeSurface(g_glowAlphaBackupSurface, w, h);
    copyFrame(0, 0, w, h, g_glowAlphaBackupSurface, w, h, GX_CTF_A8, false);
    setColorWriteMask(COLOR_WRITE_ALPHA);
    int vx, vy, vw, vh;
    getViewport(vx, vy, vw, vh);
    // The viewport's y is measured from the other edge than clearRect's. With a frame height of
    // 480, vy 100 and vh 200, the clear starts at 180. Only alpha changes, because of the write
    // mask set above.
    clearRect(vx, rancid_internals::getFrameHeight() - (vy + vh), vw, vh, s_alphaClear,
              CLEAR_COLOR);
    return true;
}

// Call only after beginGlow returned true: it relies on the pixel format and alpha-only mask set
// there.
void endGlow() {
    using namespace rancid_internals;
    g_inGlow = false;
    // These are copies, taken before ortho and setViewport overwrite the live state, and they are
    // put back at the end.
    const bent::Mat4f projection = g_projectionMatrix;
    const bool orthographic = g_projectionMatrixType == 1;
    const bent::Quat4f rotation = g_cameraRotation;
    const bent::Vec3f position(g_cameraMatrix.m[3][0], g_cameraMatrix.m[3][1],
                               g_cameraMatrix.m[3][2]);
    const bent::Vec4f viewport = getViewport();
    const bent::Vec2f& size = getRenderBufferSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    PixelShader& ps = glowShader();
    resetShader(ps);

    LevelSize level[kGlowLevels];
    for (int i = 0; i < kGlowLevels; ++i) level[i] = {w >> (i + 1), h >> (i + 1)};
    const int w0 = level[0].w, h0 = level[0].h;

    // The glow mask at half size.
    sizeSurface(g_glowSurface0Alpha, w0, h0);
    // Reads 2 * w0 rather than w so that the 2 x 2 filter fits an odd size: a width of 641 gives
    // w0 = 320 and reads 640 pixels. It must run before the old alpha is drawn back over the mask.
    copyFrame(0, 0, 2 * w0, 2 * h0, g_glowSurface0Alpha, w0, h0, GX_CTF_A8, true);

    // The alpha channel as it was (the write mask is still alpha only).
    setViewport(0, 0, w, h);
    ortho(w, h);
    setStage(ps, 0, g_glowAlphaBackupSurface, ARG_TEXTURE, OP_SELECT_ARG1, ARG_FACTOR, ARG_TEXTURE,
             OP_SELECT_ARG1, ARG_FACTOR);
    ps.setShader(false);
    rect(0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0, w * k, h * k,
         static_cast<float>(w), static_cast<float>(h));

    for (int i = 0; i < kGlowLevels; ++i) sizeSurface(g_glowSurface[i], level[i].w, level[i].h);
    // This format has no alpha channel, so the mask copy and the alpha redraw both have to come
    // first.
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    setColorWriteMask(COLOR_WRITE_ALL);

    // The blur draws into the top-left corner: keep it.
    sizeSurface(g_glowColorBackupSurface, w0, h0);
    // Overwrites the alpha backup's texels, which this surface shares, so the alpha must already
    // have been drawn back. Level 0 is also the largest area the blur draws into, so saving w0 x
    // h0 pixels is enough.
    copyFrame(0, 0, w0, h0, g_glowColorBackupSurface, w0, h0, GX_TF_RGBA8, false);
    // Taken before the first blur pass, while the corner still shows the real frame.
    copyFrame(0, 0, 2 * w0, 2 * h0, g_glowSurface[0], w0, h0, GX_TF_RGBA8, true);
    for (int i = 1; i < kGlowLevels; ++i)
        downsample(ps, g_glowSurface[i], level[i], g_glowSurface[i - 1], level[i - 1], i == 1);
    // Runs from the smallest level up, since each pass reads the sum the previous one wrote. The
    // finished glow ends in level 0.
    for (int i = kGlowLevels - 1; i >= 1; --i)
        upsample(ps, g_glowSurface[i - 1], level[i - 1], g_glowSurface[i], level[i], i == 1);

    // The blur passes left the projection at a level's size, so the full frame is set up again.
    setViewport(0, 0, w, h);
    ortho(w, h);
    ps.blendMode = BLEND_OPAQUE;
    setStage(ps, 0, g_glowColorBackupSurface, ARG_TEXTURE, OP_SELECT_ARG1, ARG_FACTOR, ARG_TEXTURE,
             OP_SELECT_ARG1, ARG_FACTOR);
    ps.setShader(false);
    // y points up here while the copy counted from the top, so the top-left corner starts at h -
    // h0: for 480 and 240 it covers y 240 to 480. This has to precede the additive pass, or the
    // glow would be lost in that corner.
    rect(0, static_cast<float>(h - h0), static_cast<float>(w0), static_cast<float>(h0), 0, 0,
         w0 * k, h0 * k, static_cast<float>(w0), static_cast<float>(h0));

    ps.materialColor = bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    setStage(ps, 0, g_glowSurface[0], ARG_TEXTURE, OP_MODULATE, ARG_FACTOR, ARG_TEXTURE,
             OP_SELECT_ARG2, ARG_FACTOR);
    ps.blendMode = BLEND_ADD;
    ps.setShader(false);
    // Stretches the half-size glow over the whole frame and adds it to the colours there.
    rect(0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0, static_cast<float>(w0),
         static_cast<float>(h0), static_cast<float>(w0), static_cast<float>(h0));

    setViewport(viewport);
    setProjectionMatrixLowLevel(projection, orthographic);
    setViewMatrixFromCamera(rotation, position);
}

void applyDepthOfField(float, float) {}

twig::SurfaceResource* getGlowAlphaBackupSurface() { return g_glowAlphaBackupSurface; }
twig::SurfaceResource* getGlowColorBackupSurface() { return g_glowColorBackupSurface; }
twig::SurfaceResource* getGlowSurface0Alpha() { return g_glowSurface0Alpha; }
// Gives null for a level out of range, and for a valid one while the surfaces do not exist.
twig::SurfaceResource* getGlowSurface(int level) {
    return level >= 0 && level < kGlowLevels ? g_glowSurface[level] : nullptr;
}

}  // namespace rancid
