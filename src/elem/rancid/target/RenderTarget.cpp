/*
 * Creates surfaces whose texels the graphics chip fills by copying from the embedded frame buffer,
 * and runs those copies. Drawing goes to the frame buffer's top-left corner first; a surface
 * receives the picture only at resetRenderTarget, endSnapshot or one of the half-size frame
 * copies. File-level state ties the calls together: the current target with its saved viewport,
 * one-shot requests for the next target, and two lists, keyed by record address, that tell who
 * owns texels and how large they are. After writing texels, the code drops cached texture data so
 * that later drawing does not sample old contents.
 */
#include "elem/rancid/target/RenderTarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/shader/PixelShader.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GX.h"
#include "platform/gx/TextureFormat.h"
#include "platform/os/OSCache.h"

namespace {

// Functions that fill a caller's record clear this many bytes, so the record must have at least
// that much room.
constexpr unsigned kRecordBytes = twig::SurfaceResource::kHeaderSize + 4;

twig::SurfaceResource* s_renderTarget = nullptr;
// Holds a meaningful value only while s_renderTarget is set.
bent::Vec4f s_oldViewport;
// Stays on when setRenderTarget refuses a surface, so the request passes to the next target that
// is accepted.
bool s_renderTargetClearFirst = false;
bent::Color4f s_renderTargetClearColor = bent::Color4f::BLACK;
// Read at the reset, not when the target is set, so asking while a target is already being drawn
// still works.
bool s_nextRenderTargetUsesRedForI = false;
twig::SurfaceResource* g_savedFrame = nullptr;
twig::SurfaceResource* g_savedOpaqueFrame = nullptr;
bool s_opaqueSurfaceNeeded = false;
bool g_snapshot = false;

// Records that share another's texels and must not free them.
std::vector<const twig::SurfaceResource*> s_sharedRecords;
// Snapshot records with the bytes their texels were allocated for.
struct SnapshotRecord {
    const twig::SurfaceResource* surface;
    // The record's size can change after allocation; this number does not, and canTakeSnapshot
    // checks against it.
    uint32_t bytes;
};
std::vector<SnapshotRecord> s_snapshots;

bool isShared(const twig::SurfaceResource* s) {
    return std::find(s_sharedRecords.begin(), s_sharedRecords.end(), s) != s_sharedRecords.end();
}

// Must run before the record is freed: a later record at the same address would otherwise count as
// shared and its own texels would never be released.
void forgetShared(const twig::SurfaceResource* s) {
    s_sharedRecords.erase(std::remove(s_sharedRecords.begin(), s_sharedRecords.end(), s),
                          s_sharedRecords.end());
}

std::vector<SnapshotRecord>::iterator findSnapshot(const twig::SurfaceResource* s) {
    return std::find_if(s_snapshots.begin(), s_snapshots.end(),
                        [s](const SnapshotRecord& r) { return r.surface == s; });
}

uint32_t texFormatOf(const twig::SurfaceResource* s) { return s->getStorageFormat(); }

// The size covers whole tiles of a single level without mipmaps. RGB565 tiles are 4 x 4 texels in
// 32 bytes, so a 5 x 5 surface takes 2 x 2 tiles, 128 bytes.
uint32_t bufferBytes(int w, int h, uint32_t format) {
    return GXGetTexBufferSize(static_cast<uint16_t>(w), static_cast<uint16_t>(h), format, 0, 0);
}

// Copies the top-left corner at full size. Without texels there is no copy, and therefore no clear
// either.
void copyToSurface(twig::SurfaceResource* s, uint32_t format, bool clear) {
    uint16_t w = static_cast<uint16_t>(s->getWidth()), h = static_cast<uint16_t>(s->getHeight());
    GXSetTexCopySrc(0, 0, w, h);
    GXSetTexCopyDst(w, h, format, 0);
    if (void* texels = s->getImage(0)) GXCopyTex(texels, clear ? 1 : 0);
}

// A plain intensity copy computes brightness from red, green and blue. These formats store the red
// channel as it is, in the same tile layout, so the surface is still sampled with its own format.
uint32_t redCopyFormat(uint32_t format) {
    switch (format) {
        case GX_TF_I4:
            return GX_CTF_R4;
        case GX_TF_I8:
            return GX_CTF_R8;
        case GX_TF_IA4:
            return GX_CTF_RA4;
        case GX_TF_IA8:
            return GX_CTF_RA8;
        default:
            return format;
    }
}

}  // namespace

namespace rancid {

twig::SurfaceResource* createColorBuffer(int width, int height, twig::SurfaceEncoding encoding) {
    // The record holds 16-bit sides: a negative one would wrap to a huge
    // buffer that no texture can sample.
    if (width < 1 || height < 1 || width > twig::SurfaceResource::kMaxSide ||
        height > twig::SurfaceResource::kMaxSide)
        return nullptr;
    // Copy destinations must be 32-byte aligned, which is why the texels below ask for 32 as well.
    void* record = bent::bent_aligned_malloc(32, kRecordBytes, -1, __FILE__, __LINE__);
    if (record == nullptr) return nullptr;
    std::memset(record, 0, kRecordBytes);
    twig::SurfaceResource* s = static_cast<twig::SurfaceResource*>(record);
    s->initColorBuffer(encoding, static_cast<unsigned>(width), static_cast<unsigned>(height),
                       nullptr);
    uint32_t bytes = bufferBytes(width, height, twig::surfaceTexFormat(encoding));
    void* texels = bent::bent_aligned_malloc(32, bytes, -1, __FILE__, __LINE__);
    // A failed texel allocation still returns the record, so callers have to test getImage(0) and
    // not just the pointer.
    if (texels != nullptr) {
        std::memset(texels, 0, bytes);
        s->setImage(0, texels);
    }
    return s;
}

void destroyColorBuffer(twig::SurfaceResource* s) {
    if (s == nullptr) return;
    // Comes first, while the record and its texels still exist.
    PixelShader::invalidateTextureCache(s, 0);
    if (isShared(s))
        forgetShared(s);
    else
        bent::bent_aligned_free(s->getImage(0));
    bent::bent_aligned_free(s);
}

int getColorBufferPitch(const twig::SurfaceResource* s) {
    gx::TexTile t = gx::texTile(texFormatOf(s));
    if (t.width == 0) return 0;
    // Rounds up to whole tiles. For I8, with tiles 8 wide, 4 high and 32 bytes, a width of 100
    // gives 13 tiles and a pitch of 13 * 32 / 4 = 104.
    int tilesAcross = (static_cast<int>(s->getWidth()) + t.width - 1) / t.width;
    return tilesAcross * t.bytes / t.height;
}

uint32_t getColorBufferBytes(const twig::SurfaceResource* s) {
    return bufferBytes(static_cast<int>(s->getWidth()), static_cast<int>(s->getHeight()),
                       texFormatOf(s));
}

// Keeps no lock state and may hand out null texels. Each round of writing must end with
// unlockColorBuffer, or the chip may read memory that the writes have not reached.
void lockColorBuffer(twig::SurfaceResource* s, void** texels, int* pitch) {
    *texels = s->getImage(0);
    *pitch = getColorBufferPitch(s);
}

void unlockColorBuffer(twig::SurfaceResource* s) {
    // Pushes the processor's cached writes out to main memory, where the graphics chip reads.
    if (void* texels = s->getImage(0)) DCStoreRange(texels, getColorBufferBytes(s));
    GXInvalidateTexAll();  // the texture cache still holds the old texels
}

void useSameDataOnOtherSurface(twig::SurfaceResource* target, twig::SurfaceResource* source,
                               int width, int height, twig::SurfaceEncoding encoding) {
    // Wipes target before source is read, so the two must be different records. Any texel
    // reference target held is lost here.
    std::memset(target, 0, kRecordBytes);
    target->initColorBuffer(encoding, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            source != nullptr ? source->getImage(0) : nullptr);
    // A record can be pointed at new texels repeatedly and is listed once. The source's texels
    // must outlive every use of target.
    if (!isShared(target)) s_sharedRecords.push_back(target);
}

bool setRenderTarget(twig::SurfaceResource* s) {
    // Targets do not nest: the saved viewport would be lost.
    if (s == nullptr || s_renderTarget != nullptr || s->getImage(0) == nullptr) return false;
    int sw = static_cast<int>(s->getWidth()), sh = static_cast<int>(s->getHeight());
    if (sw < 1 || sh < 1 || sw > gx::kEfbWidth || sh > gx::kEfbHeight) return false;
    // Must be read before setViewport below replaces it.
    s_oldViewport = getViewport();
    int w = static_cast<int>(s->getWidth()), h = static_cast<int>(s->getHeight());
    rancid_internals::setFrameSize(w, h);
    setViewport(0, 0, w, h);
    s_renderTarget = s;
    // The target's corner of the frame buffer no longer holds the copy's
    // clear colour.
    rancid_internals::loseEndSceneClear(w, h);
    if (s_renderTargetClearFirst) {
        // The clear alone: the copy at the reset writes every texel the
        // encoding here would have.
        GXSetCopyClear(toColorBytes(s_renderTargetClearColor), 0xFFFFFF);
        GXSetTexCopySrc(0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
        GXSetTexCopyDst(static_cast<uint16_t>(w), static_cast<uint16_t>(h), texFormatOf(s), 0);
        GXCopyTex(nullptr, 1);
    }
    GXInvalidateTexAll();
    return true;
}

void resetRenderTarget() {
    twig::SurfaceResource* s = s_renderTarget;
    if (s == nullptr) return;
    // The copy below also clears the corner, leaving transparent black at the farthest 24-bit
    // depth for whatever is drawn next.
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    uint32_t format = texFormatOf(s);
    if (s_nextRenderTargetUsesRedForI) {
        format = redCopyFormat(format);
        s_nextRenderTargetUsesRedForI = false;
    }
    copyToSurface(s, format, true);
    rancid_internals::resetFrameSize();
    s_renderTarget = nullptr;
    setViewport(s_oldViewport);
    GXInvalidateTexAll();
    // Ends the request only now, so a clearNextRenderTarget call made while a target is set is
    // dropped here.
    s_renderTargetClearFirst = false;
}

void clearNextRenderTarget(const bent::Color4f& color) {
    s_renderTargetClearFirst = true;
    s_renderTargetClearColor = color;
}

void nextRenderTargetUsesRedForI() { s_nextRenderTargetUsesRedForI = true; }

twig::SurfaceResource* getVideoSurface() { return g_savedFrame; }

twig::SurfaceResource* getOpaqueRenderedSurface() {
    if (g_savedOpaqueFrame != nullptr) {
        unsigned h =
            static_cast<unsigned>(rancid_internals::getRenderDisplay().options.bufferHeight / 2);
        // The height follows the current frame while the texels keep their allocated size. A frame
        // of 449 lines gives 224, the same height saveOpaqueRenderedSurface copies.
        if (h != g_savedOpaqueFrame->getHeight()) {
            // Its texture objects were made for the old height.
            PixelShader::invalidateTextureCache(g_savedOpaqueFrame, 0);
            g_savedOpaqueFrame->setHeight(h);
        }
    }
    return g_savedOpaqueFrame;
}

twig::SurfaceResource* getBackSurface() { return nullptr; }

void saveOpaqueRenderedSurface() {
    const rancid_internals::GamecubeDisplayOptions& rd = rancid_internals::getRenderDisplay();
    if (!rd.options.wantOpaqueSurface || g_savedOpaqueFrame == nullptr) return;
    void* texels = g_savedOpaqueFrame->getImage(0);
    if (texels == nullptr) return;
    uint16_t w = static_cast<uint16_t>(rd.options.bufferWidth);
    // The halving copy takes lines in pairs, so an odd last line is left out: 449 becomes 448.
    uint16_t h = static_cast<uint16_t>(rd.options.bufferHeight & ~1);
    // Keeps the copy filter from blending in lines from beyond the top and bottom edges.
    GXSetCopyClamp(static_cast<GXFBClamp>(GX_CLAMP_TOP | GX_CLAMP_BOTTOM));
    GXSetTexCopySrc(0, 0, w, h);
    // The final 1 turns on the 2 x 2 averaging that halves the picture.
    GXSetTexCopyDst(w / 2, h / 2, texFormatOf(g_savedOpaqueFrame), 1);
    // Copies without clearing, because the frame goes on being drawn.
    GXCopyTex(texels, 0);
    GXInvalidateTexAll();
}

bool createSnapshot(twig::SurfaceResource* s, int width, int height) {
    // Forgets any texels the record already had, so a snapshot in use must go through
    // destroySnapshot first.
    std::memset(s, 0, kRecordBytes);
    s->initColorBuffer(twig::SURF_RGBA8, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), nullptr);
    uint32_t bytes = bufferBytes(width, height, GX_TF_RGBA8);
    void* texels = bent::bent_aligned_malloc(32, bytes, -1, __FILE__, __LINE__);
    if (texels == nullptr) return false;
    s->setImage(0, texels);
    // An entry left under the same address is updated rather than doubled, so findSnapshot cannot
    // return an old size.
    auto it = findSnapshot(s);
    if (it != s_snapshots.end())
        it->bytes = bytes;
    else
        s_snapshots.push_back({s, bytes});
    return true;
}

// Frees the texels only; the record belongs to the caller.
void destroySnapshot(twig::SurfaceResource* s) {
    PixelShader::invalidateTextureCache(s, 0);
    bent::bent_aligned_free(s->getImage(0));
    s->setImage(0, nullptr);
    auto it = findSnapshot(s);
    if (it != s_snapshots.end()) s_snapshots.erase(it);
}

bool canTakeSnapshot(const twig::SurfaceResource* s) {
    auto it = findSnapshot(s);
    if (it == s_snapshots.end() || s->getEncoding() != twig::SURF_RGBA8 ||
        s->getImage(0) == nullptr)
        return false;
    int w = static_cast<int>(s->getWidth()), h = static_cast<int>(s->getHeight());
    if (w < 1 || h < 1 || w > gx::kEfbWidth || h > gx::kEfbHeight) return false;
    // A surface made at 640 x 480 has 1,228,800 bytes. Set to 640 x 528 it would need 1,351,680
    // and is refused, while 320 x 240 passes.
    return bufferBytes(w, h, GX_TF_RGBA8) <= it->bytes;
}

void beginSnapshot() {
    // Set before beginScene, so isSnapshotActive already answers true during that call.
    g_snapshot = true;
    beginScene();
}

void endSnapshot(const char*, twig::SurfaceResource* s, SnapshotFormat, int, int) {
    endScene(true);
    if (s != nullptr && canTakeSnapshot(s)) {
        bool clear = rancid_internals::getSnapshotCopyWouldClear();
        const bent::Color4f& color = rancid_internals::getMostRecentFirstClearColor();
        // The copy's clear resets depth only while depth writes are on.
        GXShadow::setZMode(true, GX_LEQUAL, true);
        GXSetCopyClear(toColorBytes(color), 0xFFFFFF);
        copyToSurface(s, GX_TF_RGBA8, clear);
        GXPixModeSync();
        PixelShader::invalidateTextureCache(s, 0);
        // Waits for the chip to finish, so the texels are complete when this returns.
        GXDrawDone();
        rancid_internals::showFrameBuffer();
        bool wholeFrame = static_cast<int>(s->getWidth()) >= rancid_internals::getFrameWidth() &&
                          static_cast<int>(s->getHeight()) >= rancid_internals::getFrameHeight();
        if (clear && wholeFrame) rancid_internals::setEndSceneClear(CLEAR_ALL, color);
    }
    // Reached even when no copy was made, so the snapshot state ends either way.
    g_snapshot = false;
}

}  // namespace rancid

namespace rancid_internals {

// Surfaces that exist are kept at their old size; a larger opaque surface needs
// destroyFrameSurfaces first.
void createFrameSurfaces(const rancid::DisplayOptions& options, int largestWidth,
                         int largestHeight) {
    if (options.wantVideoSurface && g_savedFrame == nullptr)
        g_savedFrame = rancid::createColorBuffer(256, 256, twig::SURF_RGB565);
    s_opaqueSurfaceNeeded = options.wantOpaqueSurface != 0;
    if (s_opaqueSurfaceNeeded && g_savedOpaqueFrame == nullptr)
        g_savedOpaqueFrame =
            rancid::createColorBuffer(largestWidth / 2, largestHeight / 2, twig::SURF_RGB565);
}

// Leaves g_savedFrame alone. Its size is fixed, and createFrameSurfaces reuses it.
void destroyFrameSurfaces() {
    rancid::destroyColorBuffer(g_savedOpaqueFrame);
    g_savedOpaqueFrame = nullptr;
}

void getPreviousFrameAsTexture() {
    if (g_savedFrame == nullptr) return;
    void* texels = g_savedFrame->getImage(0);
    if (texels == nullptr) return;
    // Twice the surface's size, cut to the frame.
    int fw = getRenderDisplay().options.bufferWidth, fh = getRenderDisplay().options.bufferHeight;
    int w = std::min(512, fw), h = std::min(512, fh);
    // Halving a side below 2 would give an empty destination.
    if (w < 2 || h < 2) return;
    // Centres the source across the frame but starts at the top line. A 640 x 480 frame gives w =
    // 512, h = 480 and x = 64, copied down to 256 x 240.
    int x = (fw - w) / 2;
    GXSetTexCopySrc(static_cast<uint16_t>(x), 0, static_cast<uint16_t>(w),
                    static_cast<uint16_t>(h));
    GXSetTexCopyDst(static_cast<uint16_t>(w / 2), static_cast<uint16_t>(h / 2),
                    texFormatOf(g_savedFrame), 1);
    GXCopyTex(texels, 0);
    GXInvalidateTexAll();
}

bool isSnapshotActive() { return g_snapshot; }
// Drops the snapshot flag without ending the scene or copying.
void endSnapshotState() { g_snapshot = false; }
twig::SurfaceResource* getRenderTarget() { return s_renderTarget; }

}  // namespace rancid_internals
