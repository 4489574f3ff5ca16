#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/lighting/Light.h"
#include "elem/rancid/target/Glow.h"
#include "elem/rancid/target/RenderTarget.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/Raster.h"
#include "platform/gx/TextureUnit.h"
#include "platform/vi/VI.h"
#include "platform/vi/Xfb.h"
#include "rancid/RancidTestSupport.h"

using namespace rancid;
using rancidtest::Backend;

namespace {

const gx::CallRecord* lastCall(const char* name) {
    int n;
    const gx::CallRecord* log = gx::callLog(&n);
    for (int i = n - 1; i >= 0; --i)
        if (std::strcmp(log[i].name, name) == 0) return &log[i];
    return nullptr;
}

uint32_t rgb(int r, int g, int b) { return gx::packColor(r, g, b, 255); }

// One frame with a first clear of the whole viewport.
void clearedFrame(const bent::Color4f& c, bool clearOnCopy) {
    beginScene();
    setViewport(0, 0, 640, 480);
    firstClearViewport(c, CLEAR_ALL);
    endScene(clearOnCopy);
}

// Drawn clears in the frame so far.
int clearsDrawn() { return gx::countCalls("GXBegin"); }

TEST(RancidStartUp, PreparesTheFrame) {
    Backend backend;
    EXPECT_FLOAT_EQ(bent::getSystemScheduler()->secondsPerTick, 0.016683351f);
    EXPECT_FLOAT_EQ(bent::getSystemScheduler()->ticksPerSecond, 59.94f);
    const uint8_t* xfb = static_cast<const uint8_t*>(rancid_internals::getExternalFrameBuffer());
    EXPECT_EQ(xfb[0], 0x10);  // YUV black
    EXPECT_EQ(xfb[1], 0x80);
    EXPECT_GE(Light::getLightListCapacity(), 16);
    EXPECT_GE(Light::getStaticIndexListCapacity(), 16);
    ASSERT_NE(twig::ResourceTypeInfo::findz(twig::makeTag('b', 'm', 's', 'h')), nullptr);
    EXPECT_EQ(twig::ResourceTypeInfo::findz(twig::makeTag('b', 'a', 'n', 'm'))->version, 15);
    EXPECT_EQ(twig::ResourceTypeInfo::findz(twig::makeTag('s', 'u', 'r', 'f'))->alignment, 128);
    EXPECT_EQ(getRenderBufferSize(), bent::Vec2f(640, 480));
    EXPECT_FALSE(appShouldQuit());
    // The vertex formats and the depth mode went through the state cache.
    EXPECT_EQ(GXShadow::sm_vtxAttrFmt[GX_VTXFMT1][GX_VA_POS].frac, 11);
    EXPECT_EQ(GXShadow::sm_vtxAttrFmt[GX_VTXFMT3][GX_VA_TEX0].type, uint32_t(GX_S8));
    EXPECT_EQ(GXShadow::sm_zModeFunc, int32_t(GX_LEQUAL));
}

// The frame surfaces the options ask for, sized from the largest frame.
TEST(RancidStartUp, FrameSurfaces) {
    rancid_internals::clearPossibleDisplays();
    registerPossibleDisplays480p(true, false, false);
    DisplayOptions o;
    ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_NTSC));
    o.wantOpaqueSurface = o.wantGlow = o.wantVideoSurface = 1;
    initializeRancid(o, 1.0f);
    ASSERT_NE(getVideoSurface(), nullptr);
    EXPECT_EQ(getVideoSurface()->getWidth(), 256u);
    twig::SurfaceResource* opaque = getOpaqueRenderedSurface();
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->getWidth(), 320u);
    EXPECT_EQ(opaque->getHeight(), 240u);
    const unsigned sizes[kGlowLevels][2] = {{320, 240}, {160, 120}, {80, 60}, {40, 30}, {20, 15}};
    for (int i = 0; i < kGlowLevels; ++i) {
        ASSERT_NE(getGlowSurface(i), nullptr);
        EXPECT_EQ(getGlowSurface(i)->getWidth(), sizes[i][0]);
        EXPECT_EQ(getGlowSurface(i)->getHeight(), sizes[i][1]);
        EXPECT_NE(getGlowSurface(i)->getImage(0), nullptr);
    }
    EXPECT_EQ(getGlowColorBackupSurface()->getImage(0), getGlowAlphaBackupSurface()->getImage(0));
    // The video surface is copied from the frame every endScene.
    beginScene();
    setViewport(0, 0, 640, 480);
    firstClearViewport(bent::Color4f::WHITE, CLEAR_ALL);
    gx::clearCallLog();
    endScene(true);
    uint32_t texel;
    gx::decodeTexels(getVideoSurface()->getImage(0), 1, 1, GX_TF_RGB565, nullptr, 0, &texel);
    EXPECT_EQ(texel, rgb(255, 255, 255));
    destroyGlowSurfaces();
    EXPECT_EQ(getGlowSurface(0), nullptr);
    uninitializeRancid();
    EXPECT_EQ(getOpaqueRenderedSurface(), nullptr);
}

// next (any time) -> update (next beginScene) -> render (the one after) ->
// back (that frame's endScene) -> front with VIConfigure (the next one).
TEST(RancidFrame, DisplayChangeTakesFourSteps) {
    Backend backend;
    EXPECT_FALSE(rancid_internals::isBackDisplayValid());
    clearedFrame(bent::Color4f::BLACK, true);
    // The first frame shows nothing yet.
    EXPECT_TRUE(rancid_internals::isBackDisplayValid());
    EXPECT_FALSE(rancid_internals::isFrontDisplayValid());
    EXPECT_EQ(VIGetNextFrameBuffer() == rancid_internals::getExternalFrameBuffer(), false);
    clearedFrame(bent::Color4f::BLACK, true);
    EXPECT_TRUE(rancid_internals::isFrontDisplayValid());
    EXPECT_EQ(VIGetCurrentFrameBuffer(), rancid_internals::getExternalFrameBuffer());

    DisplayOptions letterbox = backend.options;
    letterbox.setLetterbox(true);
    ASSERT_TRUE(setNextDisplay(letterbox));
    EXPECT_EQ(getNextDisplay().bufferHeight, 360);

    beginScene();  // 1: update
    EXPECT_TRUE(isUpdateLetterbox());
    EXPECT_EQ(getUpdateBufferSize(), bent::Vec2f(640, 360));
    EXPECT_FALSE(isRenderLetterbox());
    EXPECT_EQ(rancid_internals::getFrameHeight(), 480);
    endScene(true);
    beginScene();  // 2: render
    EXPECT_TRUE(isRenderLetterbox());
    EXPECT_EQ(rancid_internals::getFrameHeight(), 360);
    EXPECT_EQ(getRenderBufferSize(), bent::Vec2f(640, 360));
    EXPECT_EQ(rancid_internals::getBackDisplay().options.bufferHeight, 480);
    endScene(true);  // 3: back
    EXPECT_EQ(rancid_internals::getBackDisplay().options.bufferHeight, 360);
    EXPECT_EQ(rancid_internals::getFrontDisplay().options.bufferHeight, 480);
    beginScene();
    endScene(true);  // 4: front, configured
    EXPECT_EQ(rancid_internals::getFrontDisplay().renderMode.efbHeight, 360);
    EXPECT_EQ(rancid_internals::getFrontDisplay().renderMode.viYOrigin,
              GXNtsc480IntDf.viYOrigin + 60);
}

TEST(RancidFrame, FirstClearRule) {
    Backend backend;
    const bent::Color4f blue(0.0f, 0.25f, 1.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    clearedFrame(blue, true);  // drawn, and the copy clears to blue
    EXPECT_EQ(rancid_internals::getEndSceneClearFlags(), CLEAR_ALL);
    EXPECT_EQ(gx::efbColor(320, 240), rgb(0, 64, 255));

    struct Case {
        const char* what;
        bent::Color4f color;
        ClearFlags flags;
        bool drawn;
    } cases[] = {
        {"same colour and flags", blue, CLEAR_ALL, false},
        {"depth only, cleared by the copy", red, CLEAR_DEPTH, false},
        {"another colour", red, CLEAR_COLOR, true},
        {"another alpha", bent::Color4f(0.0f, 0.25f, 1.0f, 0.5f), CLEAR_ALL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginScene();
        setViewport(0, 0, 640, 480);
        firstClearViewport(c.color, c.flags);
        EXPECT_EQ(clearsDrawn(), c.drawn ? 1 : 0);
        endScene(false);
        // endScene(false) leaves nothing cleared for the next frame.
        beginScene();
        setViewport(0, 0, 640, 480);
        firstClearViewport(blue, CLEAR_ALL);
        EXPECT_EQ(clearsDrawn(), 1);
        endScene(true);
    }
    // A frame without a first clear is copied without clearing.
    beginScene();
    endScene(true);
    EXPECT_EQ(rancid_internals::getEndSceneClearFlags(), 0);
    beginScene();
    setViewport(0, 0, 640, 480);
    firstClearViewport(blue, CLEAR_ALL);
    EXPECT_EQ(clearsDrawn(), 1);
    endScene(true);
}

// A render target draws into the frame's top-left corner only: the next
// first clear clears that corner again and leaves the rest as the copy
// cleared it.
TEST(RancidFrame, RenderTargetLosesOnlyItsCorner) {
    Backend backend;
    const bent::Color4f blue(0.0f, 0.25f, 1.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    twig::SurfaceResource* target = createColorBuffer(64, 32, twig::SURF_RGBA8);
    const size_t pixels = size_t(gx::kEfbWidth) * 480;
    for (ClearFlags flags : {CLEAR_ALL, CLEAR_DEPTH}) {
        SCOPED_TRACE(int(flags));
        clearedFrame(blue, true);
        beginScene();
        setViewport(0, 0, 640, 480);
        ASSERT_TRUE(setRenderTarget(target));
        clearRect(0, 0, 64, 32, red, CLEAR_ALL);
        resetRenderTarget();
        EXPECT_EQ(clearsDrawn(), 1);
        firstClearViewport(blue, flags);
        EXPECT_EQ(clearsDrawn(), 2);
        gx::rasterFinish();
        const std::vector<uint32_t> color(gx::efbColorBuffer(), gx::efbColorBuffer() + pixels);
        const std::vector<uint32_t> depth(gx::efbDepthBuffer(), gx::efbDepthBuffer() + pixels);
        EXPECT_EQ(gx::efbColor(10, 10), flags == CLEAR_ALL ? rgb(0, 64, 255) : rgb(0, 0, 0));
        EXPECT_EQ(gx::efbColor(100, 10), rgb(0, 64, 255));
        // The corner as a whole clear leaves it; the rest as the copy did.
        clearViewport(blue, flags);
        gx::rasterFinish();
        EXPECT_TRUE(std::equal(color.begin(), color.end(), gx::efbColorBuffer()));
        int wrongDepths = 0;
        for (size_t i = 0; i < pixels; ++i) {
            bool corner = i % gx::kEfbWidth < 64 && i / gx::kEfbWidth < 32;
            wrongDepths += depth[i] != (corner ? gx::efbDepthBuffer()[i] : 0xFFFFFFu);
        }
        EXPECT_EQ(wrongDepths, 0);
        endScene(true);
        // The copy cleared it all again: nothing to draw.
        beginScene();
        setViewport(0, 0, 640, 480);
        firstClearViewport(blue, CLEAR_ALL);
        EXPECT_EQ(clearsDrawn(), 0);
        endScene(true);
    }
    destroyColorBuffer(target);
}

TEST(RancidFrame, DisplayChangeForgetsTheCopysClear) {
    Backend backend;
    const bent::Color4f grey(0.5f, 0.5f, 0.5f, 1.0f);
    clearedFrame(grey, true);
    DisplayOptions letterbox = backend.options;
    letterbox.setLetterbox(true);
    ASSERT_TRUE(setNextDisplay(letterbox));
    for (int frame = 0; frame < 2; ++frame) {
        beginScene();
        setViewport(0, 0, 640, 360);
        firstClearViewport(grey, CLEAR_ALL);
        // Drawn in the frame that first uses the new size only.
        EXPECT_EQ(clearsDrawn(), frame == 1 ? 1 : 0) << frame;
        endScene(true);
    }
}

// The clear quad uses the copy clear's colour bytes (x 256), so a drawn
// and a folded clear leave the same pixels, in the EFB and in the XFB.
TEST(RancidFrame, ClearColourPixels) {
    Backend backend;
    const bent::Color4f c(0.25f, 0.5f, 0.75f, 1.0f);
    const uint32_t expected = rgb(64, 128, 192);
    beginScene();
    setViewport(0, 0, 640, 480);
    firstClearViewport(c, CLEAR_ALL);  // drawn
    EXPECT_EQ(clearsDrawn(), 1);
    EXPECT_EQ(gx::efbColor(0, 0), expected);
    EXPECT_EQ(gx::efbColor(639, 479), expected);
    endScene(true);
    EXPECT_EQ(gx::efbColor(17, 300), expected);  // the copy's clear
    beginScene();
    setViewport(0, 0, 640, 480);
    firstClearViewport(c, CLEAR_ALL);  // folded into the copy
    EXPECT_EQ(clearsDrawn(), 0);
    EXPECT_EQ(gx::efbColor(320, 240), expected);
    endScene(true);

    uint8_t pair[4];
    const uint8_t px[3] = {64, 128, 192};
    xfb::encodePair(px, px, pair);
    const uint8_t* xfbBytes =
        static_cast<const uint8_t*>(rancid_internals::getExternalFrameBuffer());
    for (int y : {0, 240, 479}) {
        const uint8_t* line = xfbBytes + y * 640 * 2;
        EXPECT_EQ(std::memcmp(line + 320 * 2, pair, 4), 0) << y;
    }
}

// The viewport's y is measured from the bottom; fractions are truncated;
// a clear fills exactly the viewport.
TEST(RancidFrame, ViewportFlipAndClearRectangle) {
    Backend backend;
    clearedFrame(bent::Color4f::BLACK, false);
    beginScene();
    gx::clearCallLog();
    setViewport(bent::Vec4f(100.7f, 50.9f, 200.5f, 100.2f));
    const gx::CallRecord* vp = lastCall("GXSetViewport");
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->args[0], gx::floatBits(100.0f));
    EXPECT_EQ(vp->args[1], gx::floatBits(330.0f));  // 480 - 50 - 100
    EXPECT_EQ(vp->args[2], gx::floatBits(200.0f));
    EXPECT_EQ(vp->args[3], gx::floatBits(100.0f));
    const gx::CallRecord* sc = lastCall("GXSetScissor");
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(sc->args, sc->args + 4),
              (std::vector<uint32_t>{100, 330, 200, 100}));
    int x, y, w, h;
    getViewport(x, y, w, h);
    EXPECT_EQ(y, 50);

    clearViewport(bent::Color4f::WHITE, CLEAR_COLOR);
    const uint32_t white = rgb(255, 255, 255), black = rgb(0, 0, 0);
    EXPECT_EQ(gx::efbColor(100, 330), white);
    EXPECT_EQ(gx::efbColor(299, 429), white);
    EXPECT_EQ(gx::efbColor(99, 330), black);
    EXPECT_EQ(gx::efbColor(100, 329), black);
    EXPECT_EQ(gx::efbColor(300, 429), black);
    EXPECT_EQ(gx::efbColor(299, 430), black);
    // The viewport is back afterwards.
    EXPECT_EQ(lastCall("GXSetViewport")->args[1], gx::floatBits(330.0f));

    // clearRect's y is from the top.
    clearRect(0, 0, 10, 5, bent::Color4f::RED, CLEAR_COLOR);
    EXPECT_EQ(gx::efbColor(9, 4), rgb(255, 0, 0));
    EXPECT_EQ(gx::efbColor(9, 5), black);

    // A depth-only clear keeps the colour.
    clearRect(0, 0, 640, 480, bent::Color4f::GREEN, CLEAR_DEPTH);
    EXPECT_EQ(gx::efbColor(9, 4), rgb(255, 0, 0));

    // Flags 0 change no state at all.
    gx::clearCallLog();
    clearRect(0, 0, 640, 480, bent::Color4f::RED, CLEAR_NONE);
    int n;
    gx::callLog(&n);
    EXPECT_EQ(n, 0);
    endScene(false);
}

TEST(RancidFrame, ViewportOutsideTheFrameKeepsTheScissorInside) {
    Backend backend;
    beginScene();
    gx::clearCallLog();
    setViewport(-20, 400, 100, 200);  // reaches above the top and left of the frame
    const gx::CallRecord* sc = lastCall("GXSetScissor");
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(sc->args, sc->args + 4), (std::vector<uint32_t>{0, 0, 80, 80}));
    endScene(false);
}

TEST(RancidFrame, Fog) {
    Backend backend;
    const bent::Color4f c(0.5f, 0.25f, 1.0f, 1.0f);
    struct Case {
        float begin, end;
        int option;
        uint32_t type;
    } cases[] = {
        {10, 100, 1, GX_FOG_PERSP_LIN}, {10, 0, 1, GX_FOG_NONE},
        {50, 50, 1, GX_FOG_NONE},                                   // an empty range
        {80, 20, 1, GX_FOG_NONE},       {10, 100, 0, GX_FOG_NONE},  // "render/fog" off
    };
    bent::DebugOptionShared* option = bent::DebugOption::findShared("render/fog");
    ASSERT_NE(option, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.begin << " to " << k.end);
        option->set(k.option);
        gx::clearCallLog();
        setFog(k.begin, k.end, c);
        const gx::CallRecord* fog = lastCall("GXSetFog");
        ASSERT_NE(fog, nullptr);
        EXPECT_EQ(fog->args[0], k.type);
        if (k.type == GX_FOG_PERSP_LIN) {
            EXPECT_EQ(fog->args[1], gx::floatBits(10.0f));
            EXPECT_EQ(fog->args[4], gx::floatBits(10000.0f));
            EXPECT_EQ(fog->args[5], 128u | 64u << 8 | 255u << 16 | 255u << 24);
        }
    }
    option->set(1);
    setFog(10, 100, c);
    // A clear switches fog off and puts it back.
    beginScene();
    setViewport(0, 0, 640, 480);
    gx::clearCallLog();
    clearViewport(bent::Color4f::BLACK, CLEAR_ALL);
    EXPECT_EQ(gx::countCalls("GXSetFog"), 2);
    EXPECT_EQ(lastCall("GXSetFog")->args[0], uint32_t(GX_FOG_PERSP_LIN));
    endScene(false);
    setDefaultFog();
}

// The external frame buffer holds what was registered (and the start-up
// mode); a larger mode is refused instead of overrunning it.
TEST(RancidFrame, DisplaysLargerThanTheFrameBufferAreRefused) {
    {
        Backend backend;  // NTSC console, NTSC registered
        DisplayOptions pal;
        ASSERT_TRUE(pal.set(DisplayOptions::DISPLAY_PAL));
        EXPECT_FALSE(setNextDisplay(pal));
        EXPECT_EQ(getNextDisplay().height, 480);
        DisplayOptions small = backend.options;
        ASSERT_TRUE(small.setBufferSize(320, 240));
        EXPECT_TRUE(setNextDisplay(small));
    }
    // Started in a mode larger than every registered one: it still fits.
    Backend pal(DisplayOptions::DISPLAY_PAL);
    EXPECT_EQ(rancid_internals::getRenderDisplay().renderMode.xfbHeight, 528);
    EXPECT_FLOAT_EQ(bent::getSystemScheduler()->secondsPerTick, 0.02f);
    clearedFrame(bent::Color4f::WHITE, true);
    clearedFrame(bent::Color4f::WHITE, true);
    const uint8_t* xfbBytes =
        static_cast<const uint8_t*>(rancid_internals::getExternalFrameBuffer());
    EXPECT_EQ(xfbBytes[(527 * 640 + 10) * 2], 235);  // white's luma on the last line
}

TEST(RancidFrame, SnapshotBookkeeping) {
    Backend backend;
    const bent::Color4f blue(0.0f, 0.0f, 1.0f, 1.0f);
    const struct {
        int w, h;
        bool nextClearDrawn;
    } cases[] = {{64, 64, true}, {640, 480, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        clearedFrame(blue, true);
        // The caller's record, in main memory with its texels.
        void* record = bent::bent_aligned_malloc(32, 32, -2, __FILE__, __LINE__);
        twig::SurfaceResource* shot = static_cast<twig::SurfaceResource*>(record);
        ASSERT_TRUE(createSnapshot(shot, c.w, c.h));
        beginSnapshot();
        setViewport(0, 0, 640, 480);
        firstClearViewport(blue, CLEAR_ALL);  // the last copy cleared to blue
        EXPECT_EQ(clearsDrawn(), 0);
        clearRect(0, 0, 200, 200, bent::Color4f::RED, CLEAR_COLOR);
        gx::clearCallLog();
        endSnapshot("shot", shot, SNAPSHOT_RGBA8, 0, 0);
        EXPECT_EQ(gx::countCalls("GXCopyDisp"), 0);
        EXPECT_EQ(gx::countCalls("GXCopyTex"), 1);
        EXPECT_FALSE(rancid_internals::isSnapshotActive());
        // The snapshot holds the frame.
        std::vector<uint32_t> texels(static_cast<size_t>(c.w) * c.h);
        gx::decodeTexels(shot->getImage(0), c.w, c.h, GX_TF_RGBA8, nullptr, 0, texels.data());
        EXPECT_EQ(texels[0], rgb(255, 0, 0));
        EXPECT_EQ(texels[static_cast<size_t>(c.w) * (c.h - 1) + c.w - 1],
                  c.w > 200 ? rgb(0, 0, 255) : rgb(255, 0, 0));
        // Only a copy that cleared the whole frame may stand for the next
        // first clear; the red square must not survive otherwise.
        beginScene();
        setViewport(0, 0, 640, 480);
        firstClearViewport(blue, CLEAR_ALL);
        EXPECT_EQ(clearsDrawn(), c.nextClearDrawn ? 1 : 0);
        EXPECT_EQ(gx::efbColor(0, 0), rgb(0, 0, 255));
        EXPECT_EQ(gx::efbColor(150, 150), rgb(0, 0, 255));
        endScene(true);
        destroySnapshot(shot);
        bent::bent_aligned_free(record);
    }
}

TEST(RancidFrame, RenderTargetsForgetTheCopysClear) {
    Backend backend;
    const bent::Color4f sky(0.5f, 0.75f, 1.0f, 1.0f);
    clearedFrame(sky, true);
    twig::SurfaceResource* target = createColorBuffer(128, 64, twig::SURF_RGB565);
    ASSERT_NE(target->getImage(0), nullptr);
    beginScene();
    setViewport(0, 0, 640, 480);
    ASSERT_TRUE(setRenderTarget(target));
    EXPECT_EQ(rancid_internals::getFrameWidth(), 128);
    EXPECT_EQ(rancid_internals::getFrameHeight(), 64);
    EXPECT_EQ(getViewport(), bent::Vec4f(0, 0, 128, 64));
    clearViewport(bent::Color4f::WHITE, CLEAR_ALL);  // the shadow texture's background
    resetRenderTarget();
    EXPECT_EQ(rancid_internals::getFrameHeight(), 480);
    EXPECT_EQ(getViewport(), bent::Vec4f(0, 0, 640, 480));
    EXPECT_EQ(gx::efbColor(5, 5), rgb(0, 0, 0));  // the target's corner is black
    gx::clearCallLog();
    firstClearViewport(sky, CLEAR_ALL);  // must not trust the copy any more
    EXPECT_EQ(clearsDrawn(), 1);
    EXPECT_EQ(gx::efbColor(5, 5), rgb(128, 192, 255));
    endScene(true);
    destroyColorBuffer(target);
}

// Memory may go while a frame's draws are queued: they are finished first.
TEST(RancidFrame, UnloadInAFrameFinishesTheDraws) {
    Backend backend;
    std::vector<uint8_t> bytes(256);
    for (bool inScene : {false, true}) {
        if (inScene) beginScene();
        gx::clearCallLog();
        bent::MonitoredMemoryRange range(bytes.data(), static_cast<int>(bytes.size()));
        range.activate();
        range.unload(bent::UNLOAD_IMMEDIATE);
        EXPECT_EQ(gx::countCalls("GXDrawDone"), inScene ? 1 : 0);
    }
    endScene(false);
}

}  // namespace
