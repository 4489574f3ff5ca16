/*
 * Checks that GXShadow passes a setting on to GX only when its cached copy differs or has been
 * dropped. Each test invalidates the cache, makes requests through GXShadow and counts the
 * resulting GX calls by name in the call log. Both the cache and the log are process-wide, so a
 * test resets them before it counts. The later tests cover what makes a cached entry stale:
 * changed arguments, an overlapping channel, or a direct GX write followed by the matching forget
 * call.
 */
#include "elem/rancid/frame/GXShadow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gx/GXCallLog.h"

namespace {

struct Setting {
    // Must be the name under which GX logs the call, which can differ from the wrapper's:
    // setTexCoordGen is logged as GXSetTexCoordGen2.
    const char* call;
    std::function<void()> request;
};

// Each request made twice reaches GX once; after invalidate it reaches GX
// again, even though GX already holds the value.
TEST(GXShadow, SendsEachSettingOnceAndAgainAfterInvalidate) {
    // These three are static because the lambdas below capture nothing; automatic variables could
    // not be used inside them.
    static const GXVtxDescList desc[] = {{GX_VA_POS, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
    static Mtx m = {{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}};
    static GXLightObj light = {{1, 2, 3}, {0, 0, 1}, 1, 0, 0, 1, 0, 0, {255, 128, 0, 255}};
    // No call name appears twice in this table, so the expected count is exactly one for each
    // entry. A new entry that reuses a name would break that count.
    const std::vector<Setting> settings = {
        {"GXSetZMode", [] { GXShadow::setZMode(true, GX_LEQUAL, true); }},
        {"GXSetZCompLoc", [] { GXShadow::setZCompLoc(true); }},
        {"GXSetColorUpdate", [] { GXShadow::setColorUpdate(true); }},
        {"GXSetAlphaUpdate", [] { GXShadow::setAlphaUpdate(false); }},
        {"GXSetCullMode", [] { GXShadow::setCullMode(GX_CULL_BACK); }},
        {"GXSetClipMode", [] { GXShadow::setClipMode(GX_CLIP_ENABLE); }},
        {"GXSetBlendMode",
         [] {
             GXShadow::setBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
         }},
        {"GXSetAlphaCompare",
         [] { GXShadow::setAlphaCompare(GX_GREATER, 10, GX_AOP_AND, GX_ALWAYS, 0); }},
        {"GXSetCurrentMtx", [] { GXShadow::setCurrentMtx(GX_PNMTX3); }},
        {"GXLoadPosMtxImm", [] { GXShadow::loadPosMtxImm(m, GX_PNMTX2); }},
        {"GXLoadNrmMtxImm", [] { GXShadow::loadNrmMtxImm(m, GX_PNMTX2); }},
        {"GXSetNumChans", [] { GXShadow::setNumChans(1); }},
        {"GXSetChanCtrl",
         [] {
             GXShadow::setChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT2,
                                   GX_DF_CLAMP, GX_AF_SPOT);
         }},
        {"GXSetChanMatColor",
         [] {
             GXShadow::setChanMatColor(GX_COLOR0A0, {1, 2, 3, 4});
         }},
        {"GXSetChanAmbColor",
         [] {
             // An all-zero colour must still be sent after invalidate; a cache that was merely
             // zero-filled would take it for a repeat.
             GXShadow::setChanAmbColor(GX_COLOR1A1, {0, 0, 0, 0});
         }},
        {"GXLoadLightObjImm", [] { GXShadow::loadLightObjImm(&light, GX_LIGHT3); }},
        {"GXSetNumTevStages", [] { GXShadow::setNumTevStages(2); }},
        {"GXSetTevOrder",
         [] { GXShadow::setTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0); }},
        {"GXSetTevColorIn",
         [] {
             GXShadow::setTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
         }},
        {"GXSetTevAlphaIn",
         [] {
             GXShadow::setTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
         }},
        {"GXSetTevColorOp",
         [] {
             GXShadow::setTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true,
                                     GX_TEVPREV);
         }},
        {"GXSetTevAlphaOp",
         [] {
             GXShadow::setTevAlphaOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_2, false,
                                     GX_TEVREG0);
         }},
        {"GXSetTevKColorSel", [] { GXShadow::setTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0); }},
        {"GXSetTevKAlphaSel", [] { GXShadow::setTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_1); }},
        {"GXSetTevColor",
         [] {
             GXShadow::setTevColor(GX_TEVREG1, {0, 0, 0, 0});
         }},
        {"GXSetTevKColor",
         [] {
             GXShadow::setTevKColor(GX_KCOLOR2, {9, 8, 7, 6});
         }},
        {"GXSetNumTexGens", [] { GXShadow::setNumTexGens(0); }},
        {"GXSetTexCoordGen2",
         [] {
             GXShadow::setTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, false,
                                      GX_PTIDENTITY);
         }},
        {"GXSetVtxDescv", [] { GXShadow::setVtxDescv(desc); }},
        {"GXSetVtxAttrFmt",
         [] { GXShadow::setVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_S16, 12); }},
    };
    // Earlier tests may have left matching values in the cache, which would swallow the first
    // request.
    GXShadow::invalidate();
    // The second round repeats the same values after the invalidate at the end of the first. GX
    // already holds them, so a count of one shows that the cache was really dropped.
    for (int round = 0; round < 2; ++round) {
        gx::clearCallLog();
        for (const Setting& s : settings) {
            s.request();
            s.request();
        }
        // Counting waits until all requests are done, so a wrapper that also triggers another
        // entry's GX call is caught as well.
        for (const Setting& s : settings) EXPECT_EQ(gx::countCalls(s.call), 1) << s.call;
        GXShadow::invalidate();
    }
}

TEST(GXShadow, ChangedArgumentsAreSent) {
    GXShadow::invalidate();
    gx::clearCallLog();
    GXShadow::setBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXShadow::setBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    // Only the destination factor differs, which is enough to resend the whole blend mode: three
    // requests, two calls.
    GXShadow::setBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    EXPECT_EQ(gx::countCalls("GXSetBlendMode"), 2);

    Mtx a = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXShadow::loadPosMtxImm(a, GX_PNMTX0);
    // Changed in place, so the address stays the same. The cache must compare the matrix contents;
    // keeping just the pointer would miss this update.
    a[2][3] = 5;
    GXShadow::loadPosMtxImm(a, GX_PNMTX0);
    GXShadow::loadPosMtxImm(a, GX_PNMTX1);  // another slot
    EXPECT_EQ(gx::countCalls("GXLoadPosMtxImm"), 3);
    // Slot 0 already holds this matrix, so the fourth call can only come from forgetting the
    // entry.
    GXShadow::forgetPosNrmMtx();
    GXShadow::loadPosMtxImm(a, GX_PNMTX0);
    EXPECT_EQ(gx::countCalls("GXLoadPosMtxImm"), 4);
}

// The list is compared by identity: an equal list in another object is
// sent again.
TEST(GXShadow, VertexDescriptorListsByIdentity) {
    // Equal contents in two objects, so the count of two below can only come from comparing
    // addresses. A list passed here must therefore not be edited in place, or the change would go
    // unsent.
    static const GXVtxDescList a[] = {{GX_VA_POS, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
    static const GXVtxDescList b[] = {{GX_VA_POS, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
    GXShadow::invalidate();
    gx::clearCallLog();
    GXShadow::setVtxDescv(a);
    GXShadow::setVtxDescv(a);
    GXShadow::setVtxDescv(b);
    EXPECT_EQ(gx::countCalls("GXSetVtxDescv"), 2);
    GXShadow::forgetVtxDesc();  // after GXClearVtxDesc behind the cache
    GXShadow::setVtxDescv(b);
    EXPECT_EQ(gx::countCalls("GXSetVtxDescv"), 3);
}

// A write through COLOR0A0 changes COLOR0 and ALPHA0 in GX, so their cached
// entries must not be trusted afterwards (and the other way round).
TEST(GXShadow, OverlappingChannelsAreNotTrusted) {
    GXShadow::invalidate();
    gx::clearCallLog();
    // Varies just the channel and the enable flag, so any resend below is due to one of these two.
    auto ctrl = [](GXChannelID c, bool on) {
        GXShadow::setChanCtrl(c, on, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    };
    ctrl(GX_COLOR0, false);
    ctrl(GX_COLOR0A0, true);
    ctrl(GX_COLOR0, false);  // GX holds "on" now: must be sent
    EXPECT_EQ(gx::countCalls("GXSetChanCtrl"), 3);
    // Repeats the last COLOR0A0 request exactly, but the COLOR0 write in between has changed half
    // of what it covers, so it is sent as a fourth call.
    ctrl(GX_COLOR0A0, true);  // COLOR0 was written since
    EXPECT_EQ(gx::countCalls("GXSetChanCtrl"), 4);

    // Material colours follow the same rule: the combined write replaces alpha 50 with 1, so the
    // repeated request for 50 must go out, making three calls.
    GXShadow::setChanMatColor(GX_ALPHA0, {0, 0, 0, 50});
    GXShadow::setChanMatColor(GX_COLOR0A0, {1, 1, 1, 1});
    GXShadow::setChanMatColor(GX_ALPHA0, {0, 0, 0, 50});
    EXPECT_EQ(gx::countCalls("GXSetChanMatColor"), 3);
}

TEST(GXShadow, ForgottenStageIsSentAgain) {
    GXShadow::invalidate();
    // Both stages are cached before the log is cleared, so these two calls stay out of the count.
    GXShadow::setTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXShadow::setTevOrder(GX_TEVSTAGE3, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    gx::clearCallLog();
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);  // behind the cache
    // Drops stage 0 alone. Its repeated order is sent again, while the identical request for stage
    // 3 is still held back.
    GXShadow::forgetTevStage(GX_TEVSTAGE0);
    GXShadow::setTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXShadow::setTevOrder(GX_TEVSTAGE3, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    EXPECT_EQ(gx::countCalls("GXSetTevOrder"), 1);  // stage 0 only
}

}  // namespace
