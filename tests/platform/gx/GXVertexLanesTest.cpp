/*
 * Checks that vertices handled in bulk come out as they do one at a time. The first two tests call
 * transformVertices and transformVertex directly on the same inputs, under a common base state
 * plus one change per case, and compare the results. The other three send vertices between GXBegin
 * and GXEnd and read the captured triangles, and for raw bytes the frame hash as well. The GX
 * state is global, so it is built again before each run, and captured triangles are copied out
 * before the next draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "GeometryCapture.h"

// The vertex pipeline transforms and lights four vertices side by side; each
// lane must give exactly the bits one vertex at a time gives.
namespace {

uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A small deterministic generator, so a failing vertex can be found again.
struct Random {
    uint32_t state = 12345;
    // The state steps modulo 2^32. Its top 24 bits become a fraction from 0 up to but not
    // including 1, and a 24-bit integer fits a float exactly, so nothing is rounded up to 1.
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
    // The largest fraction gives 256 * (1 - 2^-24), still below 256 as a float, so the cast cuts
    // down to 0..255 without overflow.
    uint8_t byte() { return static_cast<uint8_t>(next(0.0f, 256.0f)); }
};

std::vector<gx::VertexIn> testVertices() {
    std::vector<gx::VertexIn> v;
    Random r;
    for (int i = 0; i < 40; ++i) {
        gx::VertexIn in{};
        // Vertices 0, 3, 6 and so on use the second matrix and the others the first, so a batch of
        // three or more neighbours mixes matrices between its lanes.
        in.pnMtx = static_cast<uint8_t>(i % 3 == 0 ? GX_PNMTX1 : GX_PNMTX0);
        for (int k = 0; k < 3; ++k) {
            in.pos[k] = r.next(-6.0f, 6.0f);
            in.nrm[k] = r.next(-1.0f, 1.0f);
            in.binrm[k] = r.next(-1.0f, 1.0f);
            in.tangent[k] = r.next(-1.0f, 1.0f);
        }
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 4; ++k) in.color[c][k] = r.byte();
        for (int t = 0; t < 8; ++t) in.tex[t][0] = r.next(-2, 2), in.tex[t][1] = r.next(-2, 2);
        for (int t = 0; t < 8; ++t) in.texMtx[t] = GX_IDENTITY;
        v.push_back(in);
    }
    // Edge cases: a zero normal, a vertex on the light, behind the eye, far
    // outside the guard band, on the eye plane, and not finite.
    v[1].nrm[0] = v[1].nrm[1] = v[1].nrm[2] = 0.0f;
    v[2].pos[0] = 1.0f, v[2].pos[1] = 2.0f, v[2].pos[2] = 3.0f;
    // Under GX_PNMTX0 the eye z is about 24 (0.8 * 40 - 8, give or take 1.5 from x and y), so clip
    // w is about -24.
    v[5].pos[2] = 40.0f;
    v[6].pos[0] = 1e6f;
    v[9].pos[2] = 0.0f, v[9].pos[0] = v[9].pos[1] = 0.0f;
    v[10].pos[1] = std::numeric_limits<float>::quiet_NaN();
    v[13].nrm[2] = std::numeric_limits<float>::infinity();
    return v;
}

void loadLight(GXLightID id, float x, float y, float z, GXColor c, uint32_t spot) {
    GXLightObj l;
    GXInitLightPos(&l, x, y, z);
    GXInitLightDir(&l, 0.3f, -0.8f, -0.5f);
    GXInitLightColor(&l, c);
    GXInitLightSpot(&l, 50.0f, spot);
    GXInitLightDistAttn(&l, 8.0f, 0.5f, GX_DA_MEDIUM);
    GXLoadLightObjImm(&l, id);
}

// Matrices, lights and registers every case starts from.
void baseState() {
    // Cases change channel controls and coordinate generators that the calls below do not set
    // again, so a fresh start for the next case rests on this reset, and it has to come first.
    gx::initGeometryState();
    // Near is 1 and far 101: at eye z -1 clip z is 0.01 - 1.01 = -1 with w 1, and at -101 it is 0.
    // The third column also shifts x and y with depth.
    Mtx44 p = {{1.8f, 0, 0.1f, 0}, {0, 2.4f, -0.2f, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(10, 20, 640, 480, 0.1f, 0.9f);
    // With positions within 6 of the origin, m0 puts random vertices at eye z -14.3 to -1.7, ahead
    // of the eye. m1 spans -16.2 to 4.2, so its vertices can also fall behind the eye.
    Mtx m0 = {{0.9f, -0.1f, 0.2f, 0.5f}, {0.1f, 1.1f, 0.0f, -0.3f}, {-0.2f, 0.05f, 0.8f, -8.0f}};
    Mtx m1 = {{1.2f, 0.3f, 0.0f, -1.0f}, {-0.3f, 0.7f, 0.4f, 0.2f}, {0.0f, -0.4f, 1.3f, -6.0f}};
    GXLoadPosMtxImm(m0, GX_PNMTX0);
    GXLoadNrmMtxImm(m0, GX_PNMTX0);
    GXLoadPosMtxImm(m1, GX_PNMTX1);
    GXLoadNrmMtxImm(m1, GX_PNMTX1);
    loadLight(GX_LIGHT0, 1.0f, 2.0f, -5.0f, {255, 230, 200, 255}, GX_SP_COS);
    loadLight(GX_LIGHT2, -3.0f, 1.0f, -4.0f, {60, 90, 255, 128}, GX_SP_SHARP);
    // The vertex on the light sits at light 0 in eye space: m0 maps (1,2,3)
    // near enough; the exact case comes from a light at a vertex.
    GXSetChanAmbColor(GX_COLOR0A0, {30, 40, 50, 60});
    GXSetChanMatColor(GX_COLOR0A0, {200, 150, 100, 250});
    GXSetChanAmbColor(GX_COLOR1A1, {10, 20, 30, 40});
    GXSetChanMatColor(GX_COLOR1A1, {255, 128, 64, 32});
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetClipMode(GX_CLIP_ENABLE);
}

// Runs a batch through transformVertices and the same vertices singly through transformVertex. The
// single path is the reference, so this test is about agreement between the two and holds no
// expected colours or positions of its own.
TEST(GXVertexLanes, EachLaneMatchesOneVertexAtATime) {
    struct Case {
        const char* what;
        std::function<void()> state;
    };
    const Case cases[] = {
        {"no channels", [] { GXSetNumChans(0); }},
        {"orthographic, clipping off",
         [] {
             Mtx44 p = {
                 {0.2f, 0, 0, 0.1f}, {0, 0.3f, 0, -0.1f}, {0, 0, -0.1f, -0.5f}, {0, 0, 0, 1}};
             GXSetProjection(p, GX_ORTHOGRAPHIC);
             GXSetClipMode(GX_CLIP_DISABLE);
         }},
        {"unlit channel from the vertex",
         [] { GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE); }},
        {"spot, clamped diffuse, two lights",
         [] {
             GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT2,
                           GX_DF_CLAMP, GX_AF_SPOT);
         }},
        {"specular, signed diffuse, ambient from the vertex",
         [] {
             GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT2, GX_DF_SIGN,
                           GX_AF_SPEC);
         }},
        {"colour lit, alpha not (the reference frame's channel)",
         [] {
             GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP,
                           GX_AF_NONE);
             GXSetChanCtrl(GX_ALPHA0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
         }},
        {"two channels, alpha spot-lit apart",
         [] {
             GXSetNumChans(2);
             GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_VTX, GX_SRC_VTX, GX_LIGHT0, GX_DF_NONE, GX_AF_SPEC);
             GXSetChanCtrl(GX_ALPHA0, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT2, GX_DF_CLAMP,
                           GX_AF_SPOT);
             GXSetChanCtrl(GX_COLOR1A1, 1, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0 | GX_LIGHT2,
                           GX_DF_SIGN, GX_AF_SPOT);
         }},
        {"coordinates through identities",
         [] {
             GXSetNumTexGens(2);
             GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX3, GX_IDENTITY);
             GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
         }},
        {"coordinates: identity, matrix with normalising, lit colour, post matrix",
         [] {
             GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP,
                           GX_AF_SPOT);
             Mtx t = {{0.5f, 0.1f, 0.0f, 0.2f}, {0.0f, 0.7f, 0.3f, -0.1f}, {0.2f, 0, 1, 0.5f}};
             GXLoadTexMtxImm(t, GX_TEXMTX0, GX_MTX3x4);
             GXLoadTexMtxImm(t, GX_PTTEXMTX0, GX_MTX3x4);
             GXSetNumTexGens(4);
             GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
             GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, 1, GX_PTTEXMTX0);
             GXSetTexCoordGen(GX_TEXCOORD2, GX_TG_MTX2x4, GX_TG_COLOR0, GX_IDENTITY);
             // This generator reads the output of generator 1, and generator 2 reads the lit
             // colour of channel 0, so lighting has to be done before coordinates and the
             // coordinates in rising order.
             GXSetTexCoordGen(GX_TEXCOORD3, GX_TG_MTX2x4, GX_TG_TEXCOORD1, GX_TEXMTX0);
         }},
    };
    const std::vector<gx::VertexIn> verts = testVertices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        baseState();
        c.state();
        const gx::GeometryState& g = gx::geo();
        for (size_t first = 0; first < verts.size(); first += 3) {
            // Starts are 3 apart and the length follows the start: with four lanes, start 0 takes
            // 1 vertex, 3 takes 4, 6 takes 3 and 9 takes 2, so partial batches are tried as well
            // as full ones.
            const int count = 1 + static_cast<int>(first % gx::kLanes);
            if (first + count > verts.size()) break;
            gx::VertexOut lanes[gx::kLanes] = {};
            gx::transformVertices(&verts[first], count, lanes);
            for (int l = 0; l < count; ++l) {
                SCOPED_TRACE(testing::Message() << "vertex " << first + l);
                gx::VertexOut one = {};
                gx::transformVertex(verts[first + l], one);
                const gx::VertexOut& v = lanes[l];
                ASSERT_EQ(one.outcode, v.outcode);
                for (int k = 0; k < 4; ++k) EXPECT_EQ(bitsOf(one.clip[k]), bitsOf(v.clip[k]));
                EXPECT_EQ(bitsOf(one.rv.eyeZ), bitsOf(v.rv.eyeZ));
                // Window values are compared just for vertices with no outcode bit set; for the
                // others the clip position and eye z above are what must agree.
                if (one.outcode == 0) {
                    EXPECT_EQ(bitsOf(one.rv.x), bitsOf(v.rv.x));
                    EXPECT_EQ(bitsOf(one.rv.y), bitsOf(v.rv.y));
                    EXPECT_EQ(bitsOf(one.rv.z), bitsOf(v.rv.z));
                    EXPECT_EQ(bitsOf(one.rv.invW), bitsOf(v.rv.invW));
                }
                for (int ch = 0; ch < g.numChans; ++ch)
                    for (int k = 0; k < 4; ++k) EXPECT_EQ(one.rv.color[ch][k], v.rv.color[ch][k]);
                for (int t = 0; t < g.numTexGens; ++t)
                    for (int k = 0; k < 3; ++k)
                        EXPECT_EQ(bitsOf(one.rv.tex[t][k]), bitsOf(v.rv.tex[t][k]));
            }
        }
    }
}

// Channels lit by no light, where a white register and the vertex colour
// meet, pass the vertex bytes through; every byte in every component must
// still come out as one vertex at a time gives, also where one register
// component is not white or the channel is mixed with a lit one.
TEST(GXVertexLanes, UnlitByNoLightsMatchesOneVertexAtATimeForEveryByte) {
    // passesThrough marks cases whose output must also equal the vertex colour itself. It is false
    // where a light, a product of two colours or a register byte below 255 can change a component.
    struct Case {
        const char* what;
        std::function<void()> state;
        bool passesThrough;
    };
    const Case cases[] = {
        {"ambient from the vertex, white material (the overlay's channel)",
         [] {
             // Lighting is on with an empty light mask, so the lit sum is the ambient colour
             // alone; multiplied by a material of 255 it stays the vertex byte.
             GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
             GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
         },
         true},
        {"material from the vertex, white ambient",
         [] {
             GXSetChanAmbColor(GX_COLOR0A0, {255, 255, 255, 255});
             GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_SPOT);
         },
         true},
        {"material alpha not white",
         [] {
             // One step below white in alpha alone: a shortcut that looked at just red, green and
             // blue would wrongly copy the alpha byte.
             GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 254});
             GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
         },
         false},
        {"alpha lit apart, second channel from the vertex unlit",
         [] {
             GXSetNumChans(2);
             GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
             GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
             GXSetChanCtrl(GX_ALPHA0, 1, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP,
                           GX_AF_SPOT);
             GXSetChanCtrl(GX_COLOR1A1, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
         },
         false},
        {"both from the vertex",
         [] { GXSetChanCtrl(GX_COLOR0A0, 1, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE); },
         false},
    };
    std::vector<gx::VertexIn> verts = testVertices();
    verts.resize(256, verts[3]);
    // An odd factor modulo 256 maps the 256 vertex numbers onto the 256 byte values without
    // repeats, so each component meets each byte once. Components differ within a vertex too:
    // vertex 1 gets 1, 3, 5, 7 in colour 0 and 38, 40, 42, 44 in colour 1.
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 4; ++k)
                verts[v].color[c][k] = static_cast<uint8_t>((v * (2 * k + 1) + 37 * c) & 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        baseState();
        c.state();
        const gx::GeometryState& g = gx::geo();
        // With four lanes, 256 vertices make 64 full batches. There is no length check, so the
        // vertex count must stay a multiple of the lane count.
        for (size_t first = 0; first < verts.size(); first += gx::kLanes) {
            gx::VertexOut lanes[gx::kLanes] = {};
            gx::transformVertices(&verts[first], gx::kLanes, lanes);
            for (int l = 0; l < gx::kLanes; ++l) {
                gx::VertexOut one = {};
                gx::transformVertex(verts[first + l], one);
                for (int ch = 0; ch < g.numChans; ++ch)
                    for (int k = 0; k < 4; ++k) {
                        ASSERT_EQ(one.rv.color[ch][k], lanes[l].rv.color[ch][k])
                            << "vertex " << first + l << " channel " << ch << " component " << k;
                        if (c.passesThrough) {
                            ASSERT_EQ(verts[first + l].color[ch][k], one.rv.color[ch][k]);
                        }
                    }
            }
        }
    }
}

// A triangle strip of lit vertices, sent through the immediate calls.
void litStrip(int n, float shift) {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        // The integer division puts vertices in pairs at one x: 0 and 1 at -0.9, 2 and 3 at -0.6.
        // Red is 40 * i modulo 256, which stays distinct for up to 32 vertices: vertex 7 gets 280
        // - 256 = 24.
        GXPosition3f32(-0.9f + 0.3f * (i / 2) + shift, i % 2 ? 0.5f : -0.5f, -0.5f);
        GXColor4u8(static_cast<uint8_t>(40 * i), 200, 100, 255);
    }
    GXEnd();
}

TEST(GXVertexLanes, StateSetBetweenVerticesReachesOnlyTheVerticesAfterIt) {
    // Vertices waiting to be transformed are drawn under the state they were
    // sent with, whatever comes before the primitive ends.
    std::vector<CapturedTriangle> split, whole;
    {
        GeometryCapture cap;
        GeometryCapture::simpleSetup();
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
        for (int i = 0; i < 6; ++i) {
            if (i == 2) {
                // Vertices 0 and 1 have been sent but do not fill a batch, so they must be
                // transformed under the old matrix before this load replaces it.
                Mtx m = {{1, 0, 0, 0.25f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
                GXLoadPosMtxImm(m, GX_PNMTX0);
            }
            GXPosition3f32(0.1f * i, i % 2 ? 0.5f : -0.5f, -0.5f);
            GXColor4u8(255, 255, 255, 255);
        }
        GXEnd();
        split = GeometryCapture::tris();
    }
    ASSERT_EQ(split.size(), 2u);
    // Vertices 0 and 1 under the identity, the rest moved right by 0.25 of
    // the half width (8 pixels of 64).
    EXPECT_FLOAT_EQ(split[0].v[0].x, 32.0f);
    // Window x is 32 + 32 * x, so vertex i, at x 0.1 * i, moves right by 3.2 a step; the new
    // matrix adds 0.25 * 32 = 8.
    EXPECT_FLOAT_EQ(split[0].v[1].x, 32.0f + 3.2f);
    EXPECT_FLOAT_EQ(split[0].v[2].x, 32.0f + 6.4f + 8.0f);
    EXPECT_FLOAT_EQ(split[1].v[0].x, 32.0f + 9.6f + 8.0f);
    {
        // A strip longer than a batch, with fewer vertices than a batch left
        // at the end: every triangle, in order.
        GeometryCapture cap;
        GeometryCapture::simpleSetup();
        litStrip(11, 0.0f);
        whole = GeometryCapture::tris();
    }
    ASSERT_EQ(whole.size(), 9u);
    // Strips swap the first two vertices of odd triangles to keep the winding, never the third, so
    // v[2] is the newest in each. Triangle 5 shows vertex 7, with red 24.
    for (size_t t = 0; t < whole.size(); ++t) {
        // Triangle t's newest vertex is vertex t + 2, whose colour says so.
        EXPECT_EQ(whole[t].v[2].color[0][0], static_cast<uint8_t>(40 * (t + 2)));
    }
}

TEST(GXVertexLanes, RawVertexBytesDrawAndHashAsTheAttributeCalls) {
    struct Vertex {
        float x, y, z;
        uint8_t rgba[4];
    };
    const Vertex v[6] = {
        {-0.5f, -0.5f, -0.2f, {255, 0, 0, 255}}, {0.5f, -0.5f, -0.2f, {0, 255, 0, 255}},
        {0.5f, 0.5f, -0.2f, {0, 0, 255, 255}},   {-0.5f, -0.5f, -0.2f, {255, 0, 0, 255}},
        {-0.5f, 0.5f, -0.4f, {9, 9, 9, 9}},      {0.5f, 0.5f, -0.6f, {7, 8, 9, 10}}};
    // Lays a vertex out as 16 bytes: three big-endian floats, then the colour bytes in order.
    // Shifting gives the same bytes on any host: 0.5f is 0x3F000000 and becomes 3F 00 00 00.
    auto bytesOf = [](const Vertex& p, uint8_t out[16]) {
        const float f[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            uint32_t u = bitsOf(f[k]);
            for (int b = 0; b < 4; ++b) out[4 * k + b] = static_cast<uint8_t>(u >> (24 - 8 * b));
        }
        std::memcpy(out + 12, p.rgba, 4);
    };
    std::vector<CapturedTriangle> tris[3];
    uint64_t hash[3];
    for (int way = 0; way < 3; ++way) {
        GeometryCapture cap;
        GeometryCapture::simpleSetup();
        // Two triangles; the second starts on the first's first vertex.
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
        uint8_t all[6 * 16];
        for (int i = 0; i < 6; ++i) bytesOf(v[i], all + 16 * i);
        if (way == 0) {
            for (int i = 0; i < 6; ++i) {
                const Vertex& p = v[i];
                GXPosition3f32(p.x, p.y, p.z);
                GXColor4u8(p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]);
            }
        } else if (way == 1) {
            for (int i = 0; i < 6; ++i) GXVertexBytes(all + 16 * i, 16);
        } else {
            // Split across vertex boundaries, mixed with an attribute call.
            GXVertexBytes(all, 20);
            // The 20 bytes before were vertex 0 and the x of vertex 1; these 8 are its y and z.
            // The colour call then stands in for bytes 28 to 31, so the raw bytes resume at 32
            // with vertices 2 to 5.
            GXVertexBytes(all + 20, 8);
            GXColor4u8(v[1].rgba[0], v[1].rgba[1], v[1].rgba[2], v[1].rgba[3]);
            GXVertexBytes(all + 32, 16 * 4);
        }
        GXEnd();
        tris[way] = GeometryCapture::tris();
        hash[way] = gx::frameHash();
    }
    for (int way = 1; way < 3; ++way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(hash[way], hash[0]);
        ASSERT_EQ(tris[way].size(), tris[0].size());
        for (size_t t = 0; t < tris[0].size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const gx::RasterVertex &a = tris[way][t].v[k], &b = tris[0][t].v[k];
                EXPECT_EQ(bitsOf(a.x), bitsOf(b.x));
                EXPECT_EQ(bitsOf(a.y), bitsOf(b.y));
                EXPECT_EQ(bitsOf(a.z), bitsOf(b.z));
                EXPECT_EQ(std::memcmp(a.color[0], b.color[0], 4), 0);
            }
    }
    // Without this, three ways that captured nothing at all would agree and pass.
    ASSERT_EQ(tris[0].size(), 2u);
}

// Sends twelve vertices out of tables of five, by bytes or by index, and compares way 1 with way 0
// and way 3 with way 2. The repeated indices give the indexed call a chance to reuse finished
// vertices.
TEST(GXVertexLanes, IndexedVertexBytesDrawAndHashAsEachIndexedVertex) {
    // Five vertices of position and colour, 16 bytes, kept 20 bytes apart.
    constexpr uint32_t kStride = 20;
    auto layout = [](uint8_t* out, float shift) {
        for (int i = 0; i < 5; ++i) {
            const float f[3] = {-0.6f + 0.3f * i + shift, 0.5f - 0.25f * (i % 3), -0.3f - 0.1f * i};
            for (int k = 0; k < 3; ++k) {
                uint32_t u = bitsOf(f[k]);
                for (int b = 0; b < 4; ++b)
                    out[kStride * i + 4 * k + b] = static_cast<uint8_t>(u >> (24 - 8 * b));
            }
            const uint8_t c[4] = {static_cast<uint8_t>(40 * i), 200, static_cast<uint8_t>(i), 255};
            std::memcpy(out + kStride * i + 12, c, 4);
            std::memset(out + kStride * i + 16, 0xEE, 4);
        }
    };
    // Repeats within each half; the second half repeats the first's indices.
    const uint16_t order[12] = {0, 1, 2, 2, 3, 0, 4, 1, 3, 3, 4, 0};
    uint8_t be[24];
    for (int i = 0; i < 12; ++i) be[2 * i] = 0, be[2 * i + 1] = static_cast<uint8_t>(order[i]);
    const GXPrimitive prims[] = {GX_TRIANGLES, GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_QUADS};
    for (GXPrimitive prim : prims) {
        SCOPED_TRACE(prim);
        // Ways 0 and 1 change the vertices between the halves, 2 and 3 do
        // not; 0 and 2 send each indexed vertex's bytes, 1 and 3 the indices.
        std::vector<CapturedTriangle> tris[4];
        uint64_t hash[4];
        for (int way = 0; way < 4; ++way) {
            GeometryCapture cap;
            GeometryCapture::simpleSetup();
            uint8_t first[5 * kStride], second[5 * kStride];
            layout(first, 0.0f);
            // In ways 2 and 3 the two tables hold the same bytes at different addresses, so way 3
            // can take all twelve indices from the first and still match way 2.
            layout(second, way < 2 ? 0.05f : 0.0f);
            GXBegin(prim, GX_VTXFMT0, 12);
            if (way % 2 == 0) {
                for (int i = 0; i < 6; ++i) GXVertexBytes(first + kStride * order[i], 16);
                for (int i = 6; i < 12; ++i) GXVertexBytes(second + kStride * order[i], 16);
            } else if (way == 1) {
                GXVertexBytesIndexed(first, kStride, be, 6);
                // At two bytes each, be + 12 is the seventh index. Indices 0, 1 and 3 occur in
                // both halves, so a vertex kept from the first table under its index alone would
                // land 0.05 too far left here.
                GXVertexBytesIndexed(second, kStride, be + 12, 6);
            } else {
                GXVertexBytesIndexed(first, kStride, be, 12);
            }
            GXEnd();
            tris[way] = GeometryCapture::tris();
            hash[way] = gx::frameHash();
        }
        // Moving the second half has to change the hash; otherwise the equal hashes below would
        // say little about the vertices.
        EXPECT_NE(hash[2], hash[0]);
        for (int way = 1; way < 4; way += 2) {
            SCOPED_TRACE(way);
            EXPECT_EQ(hash[way], hash[way - 1]);
            const std::vector<CapturedTriangle>&got = tris[way], &want = tris[way - 1];
            ASSERT_EQ(got.size(), want.size());
            // No exact count is given: a strip or fan of 12 vertices makes 10 triangles, but
            // neighbours such as 2, 2 in the order leave some without area. The minimum rules out
            // comparing nothing with nothing.
            ASSERT_GE(want.size(), 3u);
            for (size_t t = 0; t < want.size(); ++t)
                for (int k = 0; k < 3; ++k) {
                    const gx::RasterVertex &a = got[t].v[k], &b = want[t].v[k];
                    EXPECT_EQ(bitsOf(a.x), bitsOf(b.x));
                    EXPECT_EQ(bitsOf(a.y), bitsOf(b.y));
                    EXPECT_EQ(bitsOf(a.z), bitsOf(b.z));
                    EXPECT_EQ(std::memcmp(a.color[0], b.color[0], 4), 0);
                }
        }
    }
}

}  // namespace
