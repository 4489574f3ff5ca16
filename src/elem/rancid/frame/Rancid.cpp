/*
 * Starts and stops the GX and VI hardware and runs the frame: beginScene resets the per-frame
 * state, drawing goes to the embedded frame buffer, and endScene waits for the GPU, shows the
 * external buffer and copies the new picture into it. Display changes travel through a chain of
 * copies (next, update, render, back, front), each step guarded by a dirty flag. The copy in
 * endScene can also clear for the next frame, and the clear records let firstClearViewport skip
 * drawing what is already clear. Viewport, fog and write mask are kept here as well, because
 * clearRect overrides them in the hardware and must put them back.
 */
#include "elem/rancid/frame/Rancid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Color4b.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/GeometryBuffer.h"
#include "elem/rancid/geometry/VertexFormats.h"
#include "elem/rancid/lighting/Light.h"
#include "elem/rancid/particles/ParticleDrawing.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "elem/rancid/target/Glow.h"
#include "elem/rancid/target/RenderTarget.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"
#include "platform/os/OSCache.h"
#include "platform/vi/VI.h"

using rancid_internals::GamecubeDisplayOptions;

namespace {

// Read by setFog, where 0 turns every fog request into no fog.
bent::DebugOption s_renderFog("render/fog", 1, 0, 2);
bent::DebugOption s_renderWireframe("render/wireframe", 0, 0, 2);
bent::DebugOption s_displayMainCharacter("display main character", 1, 0, 2);

constexpr uint32_t kDefaultFifoSize = 65536;
constexpr uint16_t kYuvBlack = 0x1080;

// 0 stands for kDefaultFifoSize, chosen when initializeRancid allocates the FIFO.
int s_fifoSize = 0;
void* s_fifo = nullptr;
uint16_t* s_frameBuffers = nullptr;
// What the external frame buffer (and the frame surfaces) were sized for.
int s_allocatedFrameBytes = 0;
int s_allocatedFrameStride = 0;
int s_allocatedFrameLines = 0;

// A display accepted during frame N-1 becomes the update display at the start of frame N and the
// render display at the start of N+1. The end of N+1 makes it the back display, and the end of N+2
// makes it the front display and configures the video interface with it.
rancid::DisplayOptions s_nextDisplay;
rancid::DisplayOptions s_updateDisplay;
GamecubeDisplayOptions s_renderDisplay;
GamecubeDisplayOptions s_backDisplay;
GamecubeDisplayOptions s_frontDisplay;
bool s_nextDisplayDirty = false;
bool s_updateDisplayDirty = false;
bool s_renderDisplayDirty = false;
bool s_backDisplayDirty = false;
// False until the first endScene has finished, which keeps showFrameBuffer from acting before a
// frame has been copied.
bool s_backDisplayValid = false;
bool s_frontDisplayValid = false;
bent::Vec2f s_updateDisplayBufferSize;

// Size of the surface being drawn to, which setFrameSize can change in mid-frame. Viewport
// flipping, scissor limits and clears depend on it.
int s_fbWidth = 0;
int s_fbHeight = 0;
// x, y, width and height as the caller gave them, with y counted up from the bottom edge.
bent::Vec4f s_viewport;

// What the current frame's firstClearViewport asked for; endScene hands this colour to the display
// copy.
bent::Color4f s_mostRecentFirstClearColor = bent::Color4f::BLACK;
int s_mostRecentFirstClearFlags = 0;
// What the frame buffer was last cleared to by a copy. Flags of 0 mean nothing is known to be
// clear, so the next first clear is drawn in full.
bent::Color4f s_endSceneClearColor = bent::Color4f::BLACK;
int s_endSceneClearFlags = 0;
// The rectangle (x0, y0, x1, y1, frame-buffer rows from the top) that has
// been drawn into since that clear, though the flags still hold for the
// rest of the frame; empty when x0 >= x1.
int s_clearLost[4] = {0, 0, 0, 0};
bool s_snapshotCopyWouldClear = false;

// The fog last requested, kept so that applyFog can restore it after clearRect has switched fog
// off.
int s_currentFogType = GX_FOG_NONE;
float s_currentFogBegin = 0.0f;
float s_currentFogEnd = 1.0f;
float s_currentFogMin = 0.1f;
float s_currentFogMax = 1.0f;
GXColor s_currentFogColor = {0, 0, 0, 255};

int s_currentColorWriteMask = rancid::COLOR_WRITE_ALL;
int s_frameNumber = 0;
// Nonzero only while endScene waits in GXDrawDone. It is volatile so that the flushing listener's
// loop reads it afresh on each pass.
volatile int s_finishPending = 0;
bool s_inScene = false;
bool s_initialized = false;
uint32_t prof[4];

// The display copy's filter when it is off again.
const uint8_t kPlainSamples[12][2] = {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6},
                                      {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}};
const uint8_t kNoVerticalFilter[7] = {0, 0, 21, 22, 21, 0, 0};

// Keeps memory from going while the GPU may still read it.
class GCRancidFlushingListener : public bent::MemoryListener {
public:
    void onImmediateUnload(bent::MonitoredMemoryRange*) override {
        while (s_finishPending != 0) {
        }
        // Draws queued in this frame may still read the range: finish them
        // before it goes.
        if (s_inScene) GXDrawDone();
    }
};
GCRancidFlushingListener s_flushingListener;
// Stays true through uninitializeRancid, so a second start does not add the listener twice.
bool s_listenerRegistered = false;

// Works from s_updateDisplay, which must be stored first. The buffer size is set here because
// setGamecubeDisplay leaves it alone.
void deriveRenderDisplay() {
    rancid_internals::setGamecubeDisplay(s_updateDisplay, &s_renderDisplay);
    s_renderDisplay.bufferSize.set(static_cast<float>(s_renderDisplay.options.bufferWidth),
                                   static_cast<float>(s_renderDisplay.options.bufferHeight));
}

// Must follow each assignment to s_updateDisplay, or getUpdateBufferSize returns the old size.
void storeUpdateBufferSize() {
    s_updateDisplayBufferSize.set(static_cast<float>(s_updateDisplay.bufferWidth),
                                  static_cast<float>(s_updateDisplay.bufferHeight));
}

// The byte count alone is not enough, since the frame surfaces were made for a given stride and
// line count. With room for 640 x 480 (614400 bytes), a 608 x 500 frame needs only 608000 bytes
// but has too many lines.
bool fitsAllocation(const GamecubeDisplayOptions& gc) {
    return gc.frameBufferBytes <= s_allocatedFrameBytes &&
           gc.frameBufferStride <= s_allocatedFrameStride &&
           gc.renderMode.xfbHeight <= s_allocatedFrameLines;
}

void applyFog() {
    GXSetFog(static_cast<GXFogType>(s_currentFogType), s_currentFogBegin, s_currentFogEnd,
             s_currentFogMin, s_currentFogMax, s_currentFogColor);
}

void applyColorWriteMask() {
    GXShadow::setColorUpdate((s_currentColorWriteMask & rancid::COLOR_WRITE_COLOR) != 0);
    GXShadow::setAlphaUpdate((s_currentColorWriteMask & rancid::COLOR_WRITE_ALPHA) != 0);
}

}  // namespace

namespace rancid {

void registerResourceTypes() {
    using twig::makeTag;
    twig::ResourceTypeInfo::declare(makeTag('s', 'u', 'r', 'f'), 35, 128);
    twig::ResourceTypeInfo::declare(makeTag('g', 's', 'h', 'd'), 12, 32);
    twig::ResourceTypeInfo::declare(makeTag('b', 'm', 's', 'h'), 34, 32);
    twig::ResourceTypeInfo::declare(makeTag('b', 'o', 'd', 'y'), 65, 32);
    twig::ResourceTypeInfo::declare(makeTag('b', 'a', 'n', 'm'), 15, 32);
    twig::ResourceTypeInfo::declare(makeTag('r', 'd', 'm', 's'), 52, 64);
}

}  // namespace rancid

namespace rancid {

// Scales by 256, rounds down and clamps: 0.5 gives 128, while 1.0 gives 256 and is held at 255.
// The clamp comes before the cast because converting a float outside the range of uint8_t is
// undefined.
GXColor toColorBytes(const bent::Color4f& c) {
    auto byte = [](float v) -> uint8_t {
        float f = std::floor(v * 256.0f);
        if (!(f > 0.0f)) return 0;  // a NaN too
        return f >= 255.0f ? 255 : static_cast<uint8_t>(f);
    };
    return GXColor{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Takes effect at the next initializeRancid, since the FIFO is allocated there. Zero or a negative
// size selects the default.
void setGamecubeFIFOBufferSize(int bytes) { s_fifoSize = bytes > 0 ? bytes : 0; }

// Order matters: the render display must be derived before the buffers are sized from it, and
// GXInit needs the FIFO and must precede the GX state set after it. Running out of memory for the
// FIFO or the frame buffer ends in die.
void initializeRancid(const DisplayOptions& options, float gamma) {
    int registered = 0;
    const RegisteredDisplayOption* list = nullptr;
    getPossibleDisplays(&list, &registered);
    // A caller that registered no displays gets the 480p set, before the largest frame sizes are
    // asked for below.
    if (registered == 0) registerPossibleDisplays480p(true, true, true);

    if (!s_listenerRegistered) {
        bent::MemoryListener::addGlobalListener(&s_flushingListener);
        s_listenerRegistered = true;
    }

    uint32_t fifoSize = s_fifoSize != 0 ? static_cast<uint32_t>(s_fifoSize) : kDefaultFifoSize;
    s_fifo = bent::bent_aligned_malloc(32, fifoSize, -1, __FILE__, __LINE__);
    if (s_fifo == nullptr) bent::die("Out of memory for the graphics FIFO.");

    // All three stages start equal, so the update and render getters agree from the first frame
    // on.
    s_nextDisplay = options;
    s_nextDisplayDirty = false;
    s_updateDisplay = s_nextDisplay;
    s_updateDisplayDirty = false;
    storeUpdateBufferSize();
    deriveRenderDisplay();
    // Makes the first endScene pass this display on to the back display, without which nothing
    // would be shown.
    s_renderDisplayDirty = true;
    s_backDisplayValid = s_frontDisplayValid = false;
    s_backDisplayDirty = false;
    s_fbWidth = s_renderDisplay.options.bufferWidth;
    s_fbHeight = s_renderDisplay.options.bufferHeight;

    // The start-up options always fit, even when no registered mode is as
    // large.
    s_allocatedFrameBytes =
        std::max(getLargestPossibleFrameSize(), s_renderDisplay.frameBufferBytes);
    s_allocatedFrameStride =
        std::max(getLargestPossibleFrameWidth(), s_renderDisplay.frameBufferStride);
    s_allocatedFrameLines =
        std::max(getLargestPossibleFrameHeight(), int(s_renderDisplay.renderMode.xfbHeight));
    s_frameBuffers = static_cast<uint16_t*>(bent::bent_aligned_malloc(
        32, static_cast<unsigned>(s_allocatedFrameBytes), -1, __FILE__, __LINE__));
    if (s_frameBuffers == nullptr) bent::die("Out of memory for the frame buffer.");
    uint8_t* px = reinterpret_cast<uint8_t*>(s_frameBuffers);
    // Written byte by byte, luma 0x10 then chroma 0x80, so the result does not depend on byte
    // order. Zeroed memory would show as green, not black.
    for (int i = 0; i < s_allocatedFrameBytes / 2; ++i) {
        px[2 * i] = static_cast<uint8_t>(kYuvBlack >> 8);
        px[2 * i + 1] = static_cast<uint8_t>(kYuvBlack & 0xFF);
    }
    // The video interface reads main memory, so the black must leave the CPU cache first.
    DCFlushRange(s_frameBuffers, static_cast<uint32_t>(s_allocatedFrameBytes));

    GXShadow::invalidate();
    rancid_internals::createFrameSurfaces(options, s_allocatedFrameStride, s_allocatedFrameLines);
    if (options.wantGlow) initGlowSurfaces();

    // VI settings are only latched by VIFlush and take effect at a retrace, hence the wait before
    // the screen is unblanked.
    VIConfigure(&s_renderDisplay.renderMode);
    VIFlush();
    VIWaitForRetrace();
    VISetBlack(false);
    VIWaitForRetrace();

    GXInit(s_fifo, fifoSize);
    GXShadow::setZMode(true, GX_LEQUAL, true);
    GXShadow::setZCompLoc(true);
    rancid_internals::initVertexFormats();
    installSkinKernel();
    installLightActivation();
    rancid_internals::initGeometryBuffer();
    GXSetDispCopyGamma(rancid_internals::chooseGamma(gamma));

    // The scheduler ticks once per refresh: at 59.94 Hz a tick lasts about 0.01668 seconds.
    bent::Scheduler* system = bent::getSystemScheduler();
    system->secondsPerTick = s_renderDisplay.refreshPeriod;
    system->ticksPerSecond = s_renderDisplay.refreshFrequency;

    // Waits until the GPU has worked through the start-up commands.
    GXDrawDone();
    s_inScene = false;
    rancid_internals::endSnapshotState();
    Light::initLights();
    s_initialized = true;
}

void uninitializeRancid() {
    if (s_finishPending != 0) GXWaitDrawDone();
    // The video interface lets go of the frame buffers before they go, and
    // a later start makes its glow surfaces for its own frame size.
    VISetNextFrameBuffer(nullptr);
    VIFlush();
    destroyGlowSurfaces();
    rancid_internals::destroyFrameSurfaces();
    rancid_internals::freeGeometryBuffer();
    GXShadow::invalidate();
    bent::bent_aligned_free(s_frameBuffers);
    s_frameBuffers = nullptr;
    bent::bent_aligned_free(s_fifo);
    s_fifo = nullptr;
    // Cleared together with the buffer they describe; initializeRancid works them out again.
    s_allocatedFrameBytes = s_allocatedFrameStride = s_allocatedFrameLines = 0;
    s_inScene = false;
    s_initialized = false;
}

// Must come before any drawing of the frame. It also undoes a frame size or colour mask left over
// from the previous frame.
void beginScene() {
    std::memset(prof, 0, sizeof prof);
    // This step runs before the one for s_nextDisplay so that a change moves one stage per frame.
    // In the other order it would reach the render display at once, and the update display would
    // no longer run a frame ahead.
    if (s_updateDisplayDirty) {
        deriveRenderDisplay();
        s_renderDisplayDirty = true;
        // The frame buffer changes size: the last copy's clear says nothing.
        s_endSceneClearFlags = 0;
        s_updateDisplayDirty = false;
    }
    if (s_nextDisplayDirty) {
        s_updateDisplay = s_nextDisplay;
        storeUpdateBufferSize();
        s_updateDisplayDirty = true;
        s_nextDisplayDirty = false;
    }
    s_fbWidth = s_renderDisplay.options.bufferWidth;
    s_fbHeight = s_renderDisplay.options.bufferHeight;

    rancid_internals::invalidatePosNrmMtx();
    rancid_internals::resetGeometryBuffer();
    particleStartFrame();

    s_currentColorWriteMask = COLOR_WRITE_ALL;
    GXShadow::setColorUpdate(true);
    GXShadow::setAlphaUpdate(true);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXShadow::setChanCtrl(GX_COLOR1A1, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    // Without a firstClearViewport call this stays 0, and endScene then copies without clearing.
    s_mostRecentFirstClearFlags = 0;
    s_inScene = true;
}

// Finishes the frame in a fixed order: GPU done, last picture shown, new picture copied, display
// change passed on. While a snapshot is active the display copy is left out.
void endScene(bool clearOnCopy) {
    const GamecubeDisplayOptions& rd = s_renderDisplay;
    // Has to run before GXCopyDisp below replaces the contents of the external frame buffer.
    if (rd.options.wantVideoSurface) rancid_internals::getPreviousFrameAsTexture();

    PPCSync();
    // The flag covers the whole of GXDrawDone, which returns once the GPU has finished all queued
    // drawing.
    s_finishPending = 1;
    GXDrawDone();
    s_finishPending = 0;

    // There is a single external frame buffer, so the retrace wait in here comes before the copy.
    // Without it the copy would start at an arbitrary point of the scan and could show as tearing.
    rancid_internals::showFrameBuffer();

    bool wouldClear = clearOnCopy && s_mostRecentFirstClearFlags != 0;
    s_clearLost[0] = s_clearLost[1] = s_clearLost[2] = s_clearLost[3] = 0;
    if (!rancid_internals::isSnapshotActive()) {
        const GXRenderModeObj& rm = rd.renderMode;
        // The clear done by a copy obeys the depth write setting, so depth writes must be on for
        // the depth to be cleared too.
        GXShadow::setZMode(true, GX_LEQUAL, true);
        GXSetDispCopySrc(0, 0, rm.fbWidth, rm.efbHeight);
        // The video interface reads lines of the stride (a multiple of 16).
        GXSetDispCopyDst(static_cast<uint16_t>(rd.frameBufferStride), rm.xfbHeight);
        // 0xFFFFFF is the farthest value of the 24-bit depth buffer.
        GXSetCopyClear(toColorBytes(s_mostRecentFirstClearColor), 0xFFFFFF);
        if (wouldClear) {
            s_endSceneClearColor = s_mostRecentFirstClearColor;
            // The copy clears colour and depth together, so the record is CLEAR_ALL even when the
            // frame's own first clear asked for only one of them.
            s_endSceneClearFlags = CLEAR_ALL;
        } else {
            s_endSceneClearFlags = 0;
        }
        GXSetCopyFilter(rm.aa, rm.sample_pattern, 1, rm.vfilter);
        GXCopyDisp(s_frameBuffers, wouldClear ? 1 : 0);
        // Put back to plain so that later copies do not inherit the render mode's filter.
        GXSetCopyFilter(0, kPlainSamples, 0, kNoVerticalFilter);
        s_snapshotCopyWouldClear = false;
    } else {
        // No display copy: the frame buffer keeps what was drawn, so the
        // next first clear must be drawn unless the snapshot's own copy
        // clears the whole frame (endSnapshot says so).
        s_endSceneClearFlags = 0;
        s_snapshotCopyWouldClear = wouldClear;
    }

    // Done after showFrameBuffer, so the video interface changes mode one endScene later, when the
    // buffer already holds a picture copied at the new size.
    if (s_renderDisplayDirty) {
        s_backDisplay = s_renderDisplay;
        s_backDisplayValid = true;
        s_backDisplayDirty = true;
        s_renderDisplayDirty = false;
    }
    s_inScene = false;
    ++s_frameNumber;
}

// Flips y, because GX counts rows from the top: in a 480-row frame, y 0 with height 240 gives top
// 240, the lower half. Fractions are cut off for the hardware, but s_viewport keeps them.
void setViewport(const bent::Vec4f& rect) {
    s_viewport = rect;
    int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    int w = static_cast<int>(rect.z), h = static_cast<int>(rect.w);
    int top = s_fbHeight - y - h;
    GXSetViewport(static_cast<float>(x), static_cast<float>(top), static_cast<float>(w),
                  static_cast<float>(h), 0.0f, 1.0f);
    // The scissor cannot leave the frame (its fields are unsigned).
    int sx0 = std::max(x, 0), sy0 = std::max(top, 0);
    // The far edges are clamped too: x -10 with width 100 gives a scissor from 0 to 90. A viewport
    // wholly outside the frame gives a negative extent, which the max below turns into 0.
    int sx1 = std::min(x + w, s_fbWidth), sy1 = std::min(top + h, s_fbHeight);
    GXSetScissor(static_cast<uint32_t>(sx0), static_cast<uint32_t>(sy0),
                 static_cast<uint32_t>(std::max(sx1 - sx0, 0)),
                 static_cast<uint32_t>(std::max(sy1 - sy0, 0)));
}

void setViewport(int x, int y, int width, int height) {
    setViewport(bent::Vec4f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                            static_cast<float>(height)));
}

const bent::Vec4f& getViewport() { return s_viewport; }

// Cuts off fractions just as setViewport does, so these are the numbers the hardware was given.
void getViewport(int& x, int& y, int& width, int& height) {
    x = static_cast<int>(s_viewport.x);
    y = static_cast<int>(s_viewport.y);
    width = static_cast<int>(s_viewport.z);
    height = static_cast<int>(s_viewport.w);
}

// Meant for the first clear of a frame, before the scene is drawn: when the last copy left the
// right contents, it trusts them and redraws only the lost corner. A clear in the middle of a
// frame needs clearViewport.
void firstClearViewport(const bent::Color4f& color, ClearFlags flags) {
    s_mostRecentFirstClearColor = color;
    s_mostRecentFirstClearFlags = flags;
    // Every requested flag must be among those already cleared. After a copy with CLEAR_ALL, a
    // request for colour alone passes; after flags of 0, a request for colour fails and is drawn.
    if ((flags & s_endSceneClearFlags) == flags) {
        // The colour matters only if colour is being cleared; a depth-only request passes whatever
        // colour the copy used.
        bool colorDiffers = (flags & CLEAR_COLOR) != 0 && color != s_endSceneClearColor;
        if (!colorDiffers) {
            // Only the corner a render target drew into since needs it again.
            int vx = static_cast<int>(s_viewport.x), vw = static_cast<int>(s_viewport.z);
            int vh = static_cast<int>(s_viewport.w);
            // Turned into rows from the top, the form s_clearLost uses.
            int vy = s_fbHeight - static_cast<int>(s_viewport.y) - vh;
            // Overlap of viewport and lost corner. With a full 640 x 480 viewport and a 128 x 128
            // target drawn since, only 128 x 128 is cleared; with no overlap nothing is drawn.
            int x0 = std::max(vx, s_clearLost[0]), y0 = std::max(vy, s_clearLost[1]);
            int x1 = std::min(vx + vw, s_clearLost[2]), y1 = std::min(vy + vh, s_clearLost[3]);
            if (x0 < x1 && y0 < y1) clearRect(x0, y0, x1 - x0, y1 - y0, color, flags);
            return;
        }
    }
    clearViewport(color, flags);
}

void clearViewport(const bent::Color4f& color, ClearFlags flags) {
    int x = static_cast<int>(s_viewport.x), y = static_cast<int>(s_viewport.y);
    int w = static_cast<int>(s_viewport.z), h = static_cast<int>(s_viewport.w);
    clearRect(x, s_fbHeight - y - h, w, h, color, flags);
}

// Clears by drawing a flat quad, with x and y counted from the top left. Fog, write mask,
// projection and viewport are restored at the end. Depth mode, culling, TEV, vertex format,
// blending and alpha compare stay as set here, so the next draw must set its own.
void clearRect(int x, int y, int width, int height, const bent::Color4f& color, ClearFlags flags) {
    if (flags == CLEAR_NONE) return;
    int fw = s_fbWidth, fh = s_fbHeight;
    // Viewport, scissor and projection all span the whole frame, so one unit is one pixel and the
    // current viewport does not cut the rectangle.
    GXSetScissor(0, 0, static_cast<uint32_t>(fw), static_cast<uint32_t>(fh));
    GXSetViewport(0.0f, 0.0f, static_cast<float>(fw), static_cast<float>(fh), 0.0f, 1.0f);
    bent::Mat4f ortho;
    ortho.loadRHOrthoGameCube(0.0f, static_cast<float>(fw), static_cast<float>(fh), 0.0f, 1.0f,
                              10000.0f);
    bent::Mat4f orthoT;
    // GXSetProjection takes a row-major matrix, so rows and columns are swapped first.
    PSMTX44Transpose(ortho.m, orthoT.m);
    GXSetProjection(orthoT.m, GX_ORTHOGRAPHIC);

    // A depth-only clear must leave the picture alone; applyColorWriteMask turns writing back on
    // afterwards as the mask asks.
    if ((flags & CLEAR_COLOR) == 0) {
        GXShadow::setColorUpdate(false);
        GXShadow::setAlphaUpdate(false);
    }
    // GX writes no depth while the depth compare is disabled, so clearing depth needs it enabled,
    // with GX_ALWAYS letting every pixel through.
    if ((flags & CLEAR_DEPTH) != 0)
        GXShadow::setZMode(true, GX_ALWAYS, true);
    else
        GXShadow::setZMode(false, GX_ALWAYS, false);
    // Goes straight to GX and leaves the s_currentFog values untouched, so applyFog can restore
    // them below. With fog on, a quad this far away would take on the fog colour.
    GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{0, 0, 0, 255});
    GXShadow::setCullMode(GX_CULL_NONE);
    GXShadow::setClipMode(GX_CLIP_ENABLE);
    Mtx identity;
    PSMTXIdentity(identity);
    GXShadow::loadPosMtxImm(identity, GX_PNMTX0);
    GXShadow::setCurrentMtx(GX_PNMTX0);
    // The identity has just overwritten GX_PNMTX0, so whatever was remembered as loaded there no
    // longer holds.
    rancid_internals::invalidatePosNrmMtx();
    GXShadow::setNumChans(1);
    GXShadow::setChanCtrl(GX_COLOR0A0, false, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXShadow::setNumTexGens(0);
    GXShadow::setNumTevStages(1);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // GXSetTevOp bypasses GXShadow, whose record of this stage would otherwise be out of date. The
    // vertex descriptors below are handled the same way.
    GXShadow::forgetTevStage(GX_TEVSTAGE0);
    GXShadow::setTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXShadow::forgetVtxDesc();
    // Whole 16-bit units with no fraction bits, matching the pixel-sized units of the projection.
    GXShadow::setVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
    GXShadow::setVtxAttrFmt(GX_VTXFMT7, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    // With blending off and the alpha test always passing, a clear colour with alpha 0 is still
    // written.
    GXShadow::setBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXShadow::setAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);

    GXColor c = toColorBytes(color);
    // Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would turn it into -25536
    // and fold the quad over.
    auto s16 = [](int v) {
        return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    // One unit in front of the far plane at 10000, so the quad is not clipped and leaves a depth
    // near the far end.
    const int16_t z = -9999;
    int16_t x0 = s16(x), y0 = s16(y), x1 = s16(x + width), y1 = s16(y + height);
    // The count must match the four vertices below, each sending position and then colour in the
    // order of the descriptors.
    GXBegin(GX_QUADS, GX_VTXFMT7, 4);
    GXPosition3s16(x0, y0, z);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3s16(x1, y0, z);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3s16(x1, y1, z);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3s16(x0, y1, z);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXEnd();

    // Puts back what the quad overrode. s_viewport was not touched above, so it still holds the
    // caller's rectangle.
    applyFog();
    applyColorWriteMask();
    reloadProjection();
    setViewport(s_viewport);
}

void setFog(float begin, float end, const bent::Color4f& color) {
    // An empty or inverted range has no fog coefficients.
    if (!(end > 0.0f) || !(end > begin) || s_renderFog.get() == 0) {
        setDefaultFog();
        return;
    }
    s_currentFogType = GX_FOG_PERSP_LIN;
    s_currentFogBegin = begin;
    s_currentFogEnd = end;
    s_currentFogMin = 0.1f;
    s_currentFogMax = 10000.0f;
    s_currentFogColor = toColorBytes(color);
    applyFog();
}

// Type GX_FOG_NONE disables fog, yet the ranges stay non-empty, so the values are valid for
// GXSetFog.
void setDefaultFog() {
    s_currentFogType = GX_FOG_NONE;
    s_currentFogBegin = 0.0f;
    s_currentFogEnd = 1.0f;
    s_currentFogMin = 0.1f;
    s_currentFogMax = 1.0f;
    s_currentFogColor = GXColor{0, 0, 0, 255};
    applyFog();
}

// Holds until the next call or the next beginScene, which goes back to writing everything.
void setColorWriteMask(ColorWriteMask mask) {
    s_currentColorWriteMask = mask;
    applyColorWriteMask();
}

const bent::Vec2f& getUpdateBufferSize() { return s_updateDisplayBufferSize; }
const bent::Vec2f& getRenderBufferSize() { return s_renderDisplay.bufferSize; }
bool appShouldQuit() { return false; }

void verifyCallback(GXWarningLevel level, uint32_t id, const char* message) {
    OSReport("GX warning %u (%u): %s\n", unsigned(level), unsigned(id), message);
}

// Returns false and keeps the earlier choice if the display would not fit the buffers made at
// start-up, as they are not reallocated. If called twice within a frame, the later display wins.
// Before initializeRancid there is no allocation to check against.
bool setNextDisplay(const DisplayOptions& options) {
    if (s_initialized) {
        GamecubeDisplayOptions gc;
        rancid_internals::setGamecubeDisplay(options, &gc);
        if (!fitsAllocation(gc)) return false;
    }
    s_nextDisplay = options;
    s_nextDisplayDirty = true;
    return true;
}

const DisplayOptions& getNextDisplay() { return s_nextDisplay; }

// Used by the display copy, so it shows from the next endScene copy on and leaves rendered colours
// alone.
void setGamma(float gamma) { GXSetDispCopyGamma(rancid_internals::chooseGamma(gamma)); }

bool isUpdateAnamorphic() { return s_updateDisplay.anamorphic != 0; }
bool isRenderAnamorphic() { return s_renderDisplay.options.anamorphic != 0; }
bool isUpdateLetterbox() { return s_updateDisplay.letterbox != 0; }
bool isRenderLetterbox() { return s_renderDisplay.options.letterbox != 0; }
const bent::Vec2f& getUpdatePixelAspect() { return s_updateDisplay.pixelAspect; }
const bent::Vec2f& getRenderPixelAspect() { return s_renderDisplay.options.pixelAspect; }
// Reads the render display, so a new rate appears one frame after the update options have changed.
float getUpdateRefreshFrequency() { return s_renderDisplay.refreshFrequency; }
float getUpdateRefreshPeriod() { return s_renderDisplay.refreshPeriod; }

const uint32_t* getProfileData() { return prof; }
int getFrameNumber() { return s_frameNumber; }

void getFrameBufferInfo(FrameBufferInfo* info) {
    info->address = s_frameBuffers;
    info->zero = 0;
    info->width = s_updateDisplay.bufferWidth;
    info->height = s_updateDisplay.bufferHeight;
    info->bytesPerRow = info->width * 2;
    info->bytes = info->width * info->height * 2;
}

}  // namespace rancid

namespace rancid_internals {

// Writable access to the counters; beginScene zeroes them, so the values cover one frame.
uint32_t* profileCounters() { return prof; }
const GamecubeDisplayOptions& getRenderDisplay() { return s_renderDisplay; }
const GamecubeDisplayOptions& getBackDisplay() { return s_backDisplay; }
const GamecubeDisplayOptions& getFrontDisplay() { return s_frontDisplay; }
const rancid::DisplayOptions& getUpdateDisplay() { return s_updateDisplay; }
bool isBackDisplayValid() { return s_backDisplayValid; }
bool isFrontDisplayValid() { return s_frontDisplayValid; }
bool isInScene() { return s_inScene; }

int getFrameWidth() { return s_fbWidth; }
int getFrameHeight() { return s_fbHeight; }
// Changes only the recorded size. Call setViewport afterwards, since its flip and scissor limits
// use the new height and width.
void setFrameSize(int width, int height) {
    s_fbWidth = width;
    s_fbHeight = height;
}
void resetFrameSize() {
    s_fbWidth = s_renderDisplay.options.bufferWidth;
    s_fbHeight = s_renderDisplay.options.bufferHeight;
}

int getEndSceneClearFlags() { return s_endSceneClearFlags; }
const bent::Color4f& getEndSceneClearColor() { return s_endSceneClearColor; }
// For a clear made by a copy outside endScene. The whole frame counts as clear again, so the lost
// corner is emptied.
void setEndSceneClear(int flags, const bent::Color4f& color) {
    s_endSceneClearFlags = flags;
    s_endSceneClearColor = color;
    s_clearLost[0] = s_clearLost[1] = s_clearLost[2] = s_clearLost[3] = 0;
}
// Records that a width x height area at the top left has been drawn over. The corner grows to
// cover all such areas: 128 x 64 followed by 64 x 256 gives 128 x 256. If nothing is recorded as
// clear, there is nothing to lose.
void loseEndSceneClear(int width, int height) {
    if (s_endSceneClearFlags == 0) return;
    s_clearLost[2] = std::max(s_clearLost[2], width);
    s_clearLost[3] = std::max(s_clearLost[3], height);
}
int getMostRecentFirstClearFlags() { return s_mostRecentFirstClearFlags; }
const bent::Color4f& getMostRecentFirstClearColor() { return s_mostRecentFirstClearColor; }
bool getSnapshotCopyWouldClear() { return s_snapshotCopyWouldClear; }

void* getExternalFrameBuffer() { return s_frameBuffers; }

// Shows the external frame buffer and returns after the next retrace, so it also paces the frame
// loop.
void showFrameBuffer() {
    if (!s_backDisplayValid) return;
    VISetNextFrameBuffer(s_frameBuffers);
    // Buffer and mode go out under the same VIFlush, so a new mode does not take effect apart from
    // its picture.
    if (s_backDisplayDirty) {
        s_frontDisplay = s_backDisplay;
        s_frontDisplayValid = true;
        s_backDisplayDirty = false;
        VIConfigure(&s_frontDisplay.renderMode);
    }
    VIFlush();
    VIWaitForRetrace();
}

bool isFinishPending() { return s_finishPending != 0; }

}  // namespace rancid_internals
