/*
 * Draws through GXBegin, vertex calls and GXEnd, then checks two results: the window-space
 * triangles held by GeometryCapture, and the call log with its hash. The first test sets no state,
 * so it depends on what a fresh GeometryCapture leaves behind. The second runs a table of calls
 * against the log, then compares the hashes of one-point frames that differ only in the vertex.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "GeometryCapture.h"

TEST(GXGeometry, StateAfterInitDrawsPositionsAcrossTheDefaultViewport) {
    GeometryCapture cap;
    // Position direct as f32 xyz, identity matrices and orthographic
    // projection, a 640x480 viewport, back faces culled, no colour
    // channels, one coordinate from TEX0 (absent: 0).
    GXBegin(GX_TRIANGLES, GX_VTXFMT7, 6);
    // Both triangles use the same three corners; the second swaps its last two, which reverses its
    // winding.
    const float xy[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {-1, 1}, {-1, -1}, {1, 1}};
    for (const auto& p : xy) GXPosition3f32(p[0], p[1], -0.5f);
    GXEnd();
    // Stops the test on an empty capture, because the next line reads element 0.
    ASSERT_EQ(cap.tris().size(), 1u);  // the second runs counter-clockwise
    const CapturedTriangle& t = cap.tris()[0];
    EXPECT_EQ(t.numColors, 0);
    EXPECT_EQ(t.numTexCoords, 1);
    // The viewport maps x to (x + 1) * 320 and y to (1 - y) * 240: (-1, 1) lands on (0, 0), (1, 1)
    // on x = 640 and (-1, -1) on y = 480. Eye z -0.5 becomes depth 0.5.
    EXPECT_EQ(t.v[0].x, 0.0f);
    EXPECT_EQ(t.v[0].y, 0.0f);
    EXPECT_EQ(t.v[1].x, 640.0f);
    EXPECT_EQ(t.v[2].y, 480.0f);
    EXPECT_EQ(t.v[0].z, 0.5f);
    EXPECT_EQ(t.v[0].tex[0][0], 0.0f);
    EXPECT_EQ(t.v[0].tex[0][2], 1.0f);
}

TEST(GXGeometry, EveryStateCallRecordsItselfAndVertexDataReachesTheHash) {
    GeometryCapture cap;
    Mtx m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Mtx44 p = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    GXLightObj l{};
    // GX_VA_NULL ends the list, as GXSetVtxDescv is given no count.
    const GXVtxDescList desc[] = {{GX_VA_POS, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
    // Packed form: the projection type first (1 is GX_ORTHOGRAPHIC), then six matrix values.
    const float pv[7] = {1, 1, 0, 1, 0, 1, 0};
    struct Call {
        // Has to match the logged name exactly, or the count does not rise and the check fails.
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"GXClearVtxDesc", [] { GXClearVtxDesc(); }},
        {"GXSetVtxDesc", [] { GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT); }},
        {"GXSetVtxDescv", [&] { GXSetVtxDescv(desc); }},
        {"GXSetVtxAttrFmt", [] { GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0); }},
        {"GXSetArray", [&] { GXSetArray(GX_VA_POS, &m, 12); }},
        {"GXInvalidateVtxCache", [] { GXInvalidateVtxCache(); }},
        {"GXLoadPosMtxImm", [&] { GXLoadPosMtxImm(m, GX_PNMTX3); }},
        {"GXLoadNrmMtxImm", [&] { GXLoadNrmMtxImm(m, GX_PNMTX3); }},
        {"GXLoadTexMtxImm", [&] { GXLoadTexMtxImm(m, GX_TEXMTX3, GX_MTX3x4); }},
        {"GXSetCurrentMtx", [] { GXSetCurrentMtx(GX_PNMTX0); }},
        {"GXSetProjection", [&] { GXSetProjection(p, GX_ORTHOGRAPHIC); }},
        {"GXSetProjectionv", [&] { GXSetProjectionv(pv); }},
        {"GXSetViewport", [] { GXSetViewport(0, 0, 640, 480, 0, 1); }},
        {"GXSetViewportJitter", [] { GXSetViewportJitter(0, 0, 640, 480, 0, 1, 1); }},
        {"GXSetCullMode", [] { GXSetCullMode(GX_CULL_BACK); }},
        {"GXSetClipMode", [] { GXSetClipMode(GX_CLIP_ENABLE); }},
        {"GXSetLineWidth", [] { GXSetLineWidth(6, 0); }},
        {"GXSetPointSize", [] { GXSetPointSize(6, 0); }},
        {"GXSetNumChans", [] { GXSetNumChans(1); }},
        {"GXSetChanCtrl",
         [] { GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE); }},
        {"GXSetChanMatColor",
         [] {
             GXSetChanMatColor(GX_COLOR0A0, {1, 2, 3, 4});
         }},
        {"GXSetChanAmbColor",
         [] {
             GXSetChanAmbColor(GX_COLOR0A0, {1, 2, 3, 4});
         }},
        {"GXLoadLightObjImm", [&] { GXLoadLightObjImm(&l, GX_LIGHT3); }},
        {"GXSetNumTexGens", [] { GXSetNumTexGens(1); }},
        {"GXSetTexCoordGen", [] { GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, 60); }},
        {"GXSetTexCoordGen2",
         [] { GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, 60, 0, 125); }},
        {"GXBegin", [] { GXBegin(GX_POINTS, GX_VTXFMT0, 1); }},
        {"GXEnd", [] { GXEnd(); }},
    };
    // Entries run in table order, so GXEnd directly follows the GXBegin entry.
    for (const Call& c : calls) {
        // The log is not cleared between entries, so the check uses the difference and not the
        // total.
        int before = gx::countCalls(c.name);
        c.call();
        EXPECT_EQ(gx::countCalls(c.name), before + 1) << c.name;
    }
    // The same vertices hash alike; a changed vertex changes the hash.
    auto frame = [](float x) {
        // Resets the descriptors the table changed, and does so before the log is cleared, which
        // keeps this call out of the log.
        GXClearVtxDesc();
        gx::clearCallLog();
        GXBegin(GX_POINTS, GX_VTXFMT0, 1);
        GXPosition3f32(x, 0, -0.5f);
        GXEnd();
        return gx::frameHash();
    };
    uint64_t a = frame(0.25f);
    EXPECT_EQ(frame(0.25f), a);
    EXPECT_NE(frame(0.5f), a);
}
