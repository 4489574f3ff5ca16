/*
 * Checks render targets, colour buffers, glow surfaces, snapshots and the opaque surface by
 * running the real calls on an emulated frame buffer. Drawing happens in the frame's top-left
 * corner. Resetting the target copies that corner into the surface, so the tests read texels only
 * after the reset. Results are seen in three ways: decoded texels, pixels of the frame, and the
 * log of GX calls, where a GXCopyTex count tells whether a copy took place. Frame tests create a
 * Backend first, and those that use targets sit between beginScene and endScene.
 */
#include "elem/rancid/target/RenderTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/shader/GCSurfUserData.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/target/Glow.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/TextureUnit.h"
#include "rancid/RancidTestSupport.h"

namespace {

using namespace rancid;
using rancidtest::Backend;

// Alpha is fixed at 255, so a comparison with this value also demands an opaque pixel.
uint32_t rgb(int r, int g, int b) { return gx::packColor(r, g, b, 255); }

// Decodes the whole top-level image into rows of packed colours and picks one, so x and y must lie
// inside the surface. No palette is passed, which limits it to encodings that need none.
uint32_t texel(const twig::SurfaceResource* s, int x, int y) {
    int w = static_cast<int>(s->getWidth()), h = static_cast<int>(s->getHeight());
    std::vector<uint32_t> t(static_cast<size_t>(w) * h);
    gx::decodeTexels(s->getImage(0), w, h, s->getStorageFormat(), nullptr, 0, t.data());
    return t[static_cast<size_t>(y) * w + x];
}

// Draws the surface as a w x h rectangle with its top-left corner at
// pixel (x, y) of the frame, texels unfiltered.
void drawSurface(twig::SurfaceResource* s, float x, float y, float w, float h) {
    // The vertical range runs from -480 at the bottom to 0 at the top, so one unit is one pixel of
    // a 640 x 480 viewport. Frame y counts downwards, hence the negated y at each vertex. The
    // depth of -1 used there lies between the planes at 0.1 and 10.
    setOrthoProjectionAndFrustum(0, 640, -480, 0, 0.1f, 10.0f);
    setViewMatrixLowLevel(bent::Mat4f::identity);
    Mtx id;
    PSMTXIdentity(id);
    GXShadow::loadPosMtxImm(id, GX_PNMTX0);
    GXShadow::setCurrentMtx(GX_PNMTX0);
    GCSurfUserData* d = PixelShader::initializeTexture(s, 0);
    // Works on a copy, so switching to unfiltered sampling leaves the object kept in the surface's
    // user data as it was.
    GXTexObj obj = d->textures[0].texObj;
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXShadow::setNumChans(0);
    GXShadow::setNumTexGens(1);
    GXShadow::setTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, false,
                             GX_PTIDENTITY);
    GXShadow::setNumTevStages(1);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // GXSetTevOp was called directly, behind the shadow's back. Forgetting the stage keeps later
    // shadowed calls from being judged against values that no longer hold.
    GXShadow::forgetTevStage(GX_TEVSTAGE0);
    GXShadow::setTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    // Depth test, blending and alpha compare are all set to let everything through, so each
    // covered pixel takes exactly the texel's colour.
    GXShadow::setZMode(false, GX_ALWAYS, false);
    GXShadow::setBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXShadow::setAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXShadow::setCullMode(GX_CULL_NONE);
    GXShadow::setVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXShadow::setVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // The descriptors above were also set without the shadow, so its record of them has to be
    // dropped as well.
    GXShadow::forgetVtxDesc();
    GXBegin(GX_QUADS, GX_VTXFMT7, 4);
    // Corners go clockwise on screen from the top left; the texture coordinates follow the same
    // order, which keeps the image upright.
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        GXPosition3f32(xs[k], -ys[k], -1.0f);
        GXTexCoord2f32(us[k], vs[k]);
    }
    GXEnd();
}

// Drawn into a target, copied into its surface, and drawn from it again.
TEST(RenderTargets, CopyToATargetAndBack) {
    Backend backend;
    beginScene();
    setViewport(0, 0, 640, 480);
    // Blue marks pixels that no later step touched. It is laid down once, before both encodings,
    // and the drawn rectangle covers the same area each time.
    clearViewport(bent::Color4f::BLUE, CLEAR_ALL);
    for (twig::SurfaceEncoding e : {twig::SURF_RGBA8, twig::SURF_RGB565}) {
        SCOPED_TRACE(int(e));
        twig::SurfaceResource* target = createColorBuffer(64, 32, e);
        // The colour is requested before the target is set, since it applies to the target that
        // comes next.
        clearNextRenderTarget(bent::Color4f::GREEN);
        ASSERT_TRUE(setRenderTarget(target));
        EXPECT_EQ(getViewport(), bent::Vec4f(0, 0, 64, 32));
        clearRect(0, 0, 32, 32, bent::Color4f::RED, CLEAR_COLOR);
        resetRenderTarget();
        EXPECT_EQ(getViewport(), bent::Vec4f(0, 0, 640, 480));
        EXPECT_EQ(rancid_internals::getRenderTarget(), nullptr);
        // The red clear covered columns 0 to 31, so column 5 is red and column 40 keeps the green.
        // Channels of 0 or 255 survive RGB565 unchanged, which lets both encodings share these
        // values.
        EXPECT_EQ(texel(target, 5, 5), rgb(255, 0, 0));
        EXPECT_EQ(texel(target, 40, 20), rgb(0, 255, 0));
        // The target's corner of the frame is black afterwards, the rest stays.
        EXPECT_EQ(gx::efbColor(10, 10), rgb(0, 0, 0));
        EXPECT_EQ(gx::efbColor(100, 10), rgb(0, 0, 255));
        // And back, twice the size, from pixel (200, 100).
        drawSurface(target, 200, 100, 128, 64);
        // At double size the red half spans x 200 to 263 and the green half 264 to 327. Pixels 260
        // and 270 therefore straddle the seam, and 330 lies just past the right edge and stays
        // blue.
        EXPECT_EQ(gx::efbColor(210, 110), rgb(255, 0, 0));
        EXPECT_EQ(gx::efbColor(260, 160), rgb(255, 0, 0));
        EXPECT_EQ(gx::efbColor(270, 110), rgb(0, 255, 0));
        EXPECT_EQ(gx::efbColor(320, 160), rgb(0, 255, 0));
        EXPECT_EQ(gx::efbColor(330, 110), rgb(0, 0, 255));
        destroyColorBuffer(target);
    }
    endScene(true);
}

TEST(RenderTargets, IntensityFromTheRedChannel) {
    Backend backend;
    beginScene();
    setViewport(0, 0, 640, 480);
    const bent::Color4f colour(0.75f, 0.25f, 0.0f, 1.0f);
    for (bool red : {false, true}) {
        twig::SurfaceResource* target = createColorBuffer(32, 32, twig::SURF_I8);
        clearNextRenderTarget(colour);
        ASSERT_TRUE(setRenderTarget(target));
        // The switch to red is made while the target is active, before the reset that performs the
        // copy.
        if (red) nextRenderTargetUsesRedForI();
        resetRenderTarget();
        // Red alone; otherwise the intensity of the whole colour.
        uint32_t t = texel(target, 3, 3);
        // I8 decodes to the same value in all four channels, so the low byte is enough for the
        // other case. Green and blue are lower than red here, so mixing them in must give less
        // than 192.
        if (red)
            EXPECT_EQ(t, gx::packColor(192, 192, 192, 192));
        else
            EXPECT_LT(t & 0xFF, 192u);
        destroyColorBuffer(target);
    }
    endScene(true);
}

// The shadow code relies on a refused target: nothing may change.
TEST(RenderTargets, RefusesWhatItCannotCopyInto) {
    Backend backend;
    beginScene();
    setViewport(0, 0, 640, 480);
    twig::SurfaceResource* good = createColorBuffer(64, 64, twig::SURF_RGBA8);
    // One pixel wider than the 640 x 528 frame buffer; the next surface is one line taller than
    // it. The largest surface below fits exactly and must be accepted.
    twig::SurfaceResource* wide = createColorBuffer(641, 16, twig::SURF_I8);
    twig::SurfaceResource* tall = createColorBuffer(16, 529, twig::SURF_I8);
    twig::SurfaceResource* bare = createColorBuffer(16, 16, twig::SURF_I8);
    // Leaves a surface with a valid size but no texels, so there is nowhere to copy to. The
    // pointer is cleared so that the later destroy does not free them again.
    bent::bent_aligned_free(bare->getImage(0));
    bare->setImage(0, nullptr);
    twig::SurfaceResource* largest = createColorBuffer(640, 528, twig::SURF_I8);
    const struct {
        twig::SurfaceResource* surface;
        bool ok;
    } cases[] = {{nullptr, false}, {wide, false}, {tall, false},
                 {bare, false},    {good, true},  {largest, true}};
    for (const auto& c : cases) {
        // Emptied for each case, so the count below belongs to this surface alone.
        gx::clearCallLog();
        clearNextRenderTarget(bent::Color4f::RED);
        EXPECT_EQ(setRenderTarget(c.surface), c.ok);
        if (c.ok) {
            // A second target before the reset would lose the saved viewport.
            EXPECT_FALSE(setRenderTarget(good));
            // The refused second call must leave the first target active. When the case is the
            // good surface itself, this also covers setting the same target twice.
            EXPECT_EQ(rancid_internals::getRenderTarget(), c.surface);
            resetRenderTarget();
        } else {
            EXPECT_EQ(gx::countCalls("GXCopyTex"), 0);
            EXPECT_EQ(rancid_internals::getRenderTarget(), nullptr);
        }
        // Holds on both paths: a reset restores the full viewport, and a refusal never changed it.
        EXPECT_EQ(getViewport(), bent::Vec4f(0, 0, 640, 480));
        EXPECT_EQ(rancid_internals::getFrameWidth(), 640);
    }
    // A reset without a target does nothing.
    setViewport(10, 10, 100, 100);
    gx::clearCallLog();
    resetRenderTarget();
    EXPECT_EQ(gx::countCalls("GXCopyTex"), 0);
    EXPECT_EQ(getViewport(), bent::Vec4f(10, 10, 100, 100));
    for (twig::SurfaceResource* s : {good, wide, tall, bare, largest}) destroyColorBuffer(s);
    endScene(true);
}

// A writer filling pitch x height bytes stays inside the texels, and the
// store covers them, whatever the encoding.
TEST(RenderTargets, PitchAndSizeFollowTheEncoding) {
    // Pitch is the byte length of a row, with the width rounded up to whole texture blocks. An
    // RGB565 row of 30 texels becomes 32, at 2 bytes each, which gives 64.
    const struct {
        twig::SurfaceEncoding e;
        int w, h, pitch;
    } cases[] = {
        {twig::SURF_RGBA8, 64, 16, 256},    {twig::SURF_RGB565, 64, 16, 128},
        {twig::SURF_IA8, 64, 16, 128},      {twig::SURF_I8, 64, 16, 64},
        {twig::SURF_I4, 64, 16, 32},        {twig::SURF_RGB565, 30, 10, 64},
        {twig::SURF_RGB565, 256, 256, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w * 1000 + int(c.e));
        twig::SurfaceResource* s = createColorBuffer(c.w, c.h, c.e);
        void* texels = nullptr;
        int pitch = 0;
        lockColorBuffer(s, &texels, &pitch);
        EXPECT_EQ(texels, s->getImage(0));
        EXPECT_EQ(pitch, c.pitch);
        uint32_t bytes = GXGetTexBufferSize(static_cast<uint16_t>(c.w), static_cast<uint16_t>(c.h),
                                            s->getStorageFormat(), 0, 0);
        EXPECT_EQ(getColorBufferBytes(s), bytes);
        // Height is rounded up to blocks too, so the store can exceed pitch times height: for 30 x
        // 10 in RGB565 it is 32 x 12 x 2 = 768 bytes against 64 x 10 = 640.
        EXPECT_LE(static_cast<uint32_t>(pitch * c.h), bytes);
        std::memset(texels, 0x5A, static_cast<size_t>(pitch) * c.h);
        unlockColorBuffer(s);
        destroyColorBuffer(s);
    }
}

// Sides no texture can have make no buffer at all.
TEST(RenderTargets, ColorBufferSidesOutsideATexturesAreRefused) {
    // Sides from 1 to 1024 are accepted; the rows sit on both limits and just beyond them.
    const struct {
        int w, h;
        bool ok;
    } cases[] = {{1, 1, true},      {1024, 1024, true}, {0, 16, false},
                 {16, 0, false},    {-4, 16, false},    {16, -4, false},
                 {1025, 16, false}, {16, 1025, false},  {-65536, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        twig::SurfaceResource* s = createColorBuffer(c.w, c.h, twig::SURF_I8);
        ASSERT_EQ(s != nullptr, c.ok);
        if (s == nullptr) continue;
        EXPECT_EQ(static_cast<int>(s->getWidth()), c.w);
        EXPECT_EQ(static_cast<int>(s->getHeight()), c.h);
        destroyColorBuffer(s);
    }
}

// A record over another's texels frees only itself, in either order.
TEST(RenderTargets, SharedTexelsAreFreedOnce) {
    for (bool sharedFirst : {true, false}) {
        twig::SurfaceResource* source = createColorBuffer(64, 64, twig::SURF_I8);
        void* record = bent::bent_aligned_malloc(32, twig::SurfaceResource::kHeaderSize + 4, -1,
                                                 __FILE__, __LINE__);
        twig::SurfaceResource* shared = static_cast<twig::SurfaceResource*>(record);
        // The view fits the source exactly: 32 x 32 texels of 4 bytes are 4096 bytes, the same as
        // 64 x 64 texels of 1 byte.
        useSameDataOnOtherSurface(shared, source, 32, 32, twig::SURF_RGBA8);
        EXPECT_EQ(shared->getImage(0), source->getImage(0));
        EXPECT_EQ(shared->getWidth(), 32u);
        EXPECT_EQ(shared->getEncoding(), unsigned(twig::SURF_RGBA8));
        std::memset(source->getImage(0), 7, 64 * 64);
        if (sharedFirst) {
            destroyColorBuffer(shared);
            // The last of the 4096 bytes is still readable and unchanged, so destroying the view
            // did not release the source's texels.
            EXPECT_EQ(static_cast<uint8_t*>(source->getImage(0))[4095], 7);
            destroyColorBuffer(source);
        } else {
            // From here the view's image pointer is stale, so destroying the view must not free
            // through it.
            destroyColorBuffer(source);
            destroyColorBuffer(shared);
        }
    }
}

// Runs two rounds because a destroy must leave a state from which the surfaces can be created
// again. The colour and alpha backups are two surfaces over one block of texels, so teardown must
// release that block once and clear both getters.
TEST(RenderTargets, GlowSurfacesComeAndGoWhole) {
    Backend backend;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(initGlowSurfaces());
        ASSERT_NE(getGlowColorBackupSurface(), nullptr);
        EXPECT_EQ(getGlowColorBackupSurface()->getImage(0),
                  getGlowAlphaBackupSurface()->getImage(0));
        destroyGlowSurfaces();
        EXPECT_EQ(getGlowAlphaBackupSurface(), nullptr);
        EXPECT_EQ(getGlowColorBackupSurface(), nullptr);
        EXPECT_EQ(getGlowSurface0Alpha(), nullptr);
    }
}

// Only a surface made by createSnapshot, with texels for its size, takes
// the RGBA8 copy.
TEST(RenderTargets, SnapshotsCopyOnlyIntoSnapshotSurfaces) {
    Backend backend;
    twig::SurfaceResource* colour = createColorBuffer(64, 64, twig::SURF_RGB565);
    void* record = bent::bent_aligned_malloc(32, 32, -1, __FILE__, __LINE__);
    twig::SurfaceResource* grown = static_cast<twig::SurfaceResource*>(record);
    ASSERT_TRUE(createSnapshot(grown, 16, 16));
    // The texels were allocated for 16 x 16, or 1024 bytes in RGBA8. At 64 x 16 a copy would write
    // 4096 bytes, so the surface must now be refused.
    grown->setWidth(64);
    void* record2 = bent::bent_aligned_malloc(32, 32, -1, __FILE__, __LINE__);
    twig::SurfaceResource* shot = static_cast<twig::SurfaceResource*>(record2);
    ASSERT_TRUE(createSnapshot(shot, 16, 16));
    const struct {
        twig::SurfaceResource* s;
        bool copies;
    } cases[] = {{colour, false}, {grown, false}, {shot, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(canTakeSnapshot(c.s), c.copies);
        beginSnapshot();
        setViewport(0, 0, 640, 480);
        clearViewport(bent::Color4f::RED, CLEAR_ALL);
        gx::clearCallLog();
        endSnapshot("shot", c.s, SNAPSHOT_RGBA8, 0, 0);
        EXPECT_EQ(gx::countCalls("GXCopyTex"), c.copies ? 1 : 0);
        // The snapshot ends even when the copy was refused; otherwise the next beginSnapshot would
        // start inside an open one.
        EXPECT_FALSE(rancid_internals::isSnapshotActive());
    }
    EXPECT_EQ(texel(shot, 8, 8), rgb(255, 0, 0));
    destroySnapshot(shot);
    // Still reads the record, because destroySnapshot leaves that memory to the caller, who frees
    // it below. destroyColorBuffer, by contrast, takes the record with it.
    EXPECT_FALSE(canTakeSnapshot(shot));
    destroySnapshot(grown);
    bent::bent_aligned_free(record);
    bent::bent_aligned_free(record2);
    destroyColorBuffer(colour);
}

// Texture objects made for the opaque surface's old height are dropped
// when its height changes.
TEST(RenderTargets, OpaqueSurfaceHeightChangeDropsItsObjects) {
    rancid_internals::clearPossibleDisplays();
    registerPossibleDisplays480p(true, false, false);
    DisplayOptions o;
    ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_NTSC));
    // Must be set before initializeRancid, which receives the options.
    o.wantOpaqueSurface = 1;
    initializeRancid(o, 1.0f);
    twig::SurfaceResource* opaque = getOpaqueRenderedSurface();
    ASSERT_NE(opaque, nullptr);
    PixelShader::initializeTexture(opaque, 0);
    ASSERT_NE(GCSurfUserData::of(opaque), nullptr);
    getOpaqueRenderedSurface();
    EXPECT_NE(GCSurfUserData::of(opaque), nullptr);  // same height: kept
    // 200 stands for any height other than the expected 240. The getter must put 240 back and drop
    // the user data, since its texture objects were built for another size.
    opaque->setHeight(200);                          // as left by another display
    EXPECT_EQ(getOpaqueRenderedSurface()->getHeight(), 240u);
    EXPECT_EQ(GCSurfUserData::of(opaque), nullptr);
    uninitializeRancid();
}

}  // namespace
