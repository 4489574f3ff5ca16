/*
 * Feeds vertices in through display lists and immediate calls and reads back what reaches the
 * rasteriser, to check attribute decoding, matrix choice per vertex, primitive assembly and index
 * reuse. Values are routed to outputs that can be read: positions and normals come out as texture
 * coordinates, and the red byte carries the vertex number where order matters. The captured
 * triangles are shared static storage, so the draws that follow one another clear them first. The
 * primitive tests rely on pixelSetup() making positions pixels, with clockwise on screen as the
 * front.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "GeometryCapture.h"
#include "platform/gx/DisplayList.h"

namespace {

// One attribute's stored bytes and the values they must read back as.
struct FormatCase {
    GXAttr attr;
    GXCompCnt cnt;
    GXCompType type;
    // Fractional bits of the integer types: the s16 0x0180 with 8 of them reads as 384 / 256 =
    // 1.5.
    uint8_t frac;
    std::vector<uint8_t> data;
    // Colours use four entries, as bytes 0 to 255; the other attributes use three. Texture
    // coordinates expect 1 in the third, which is what a 2x4 matrix yields.
    float expect[4];
};

// Draws one point whose only attribute besides a position is under test
// (or the position itself) and returns what reached the rasteriser. The
// position, normal and coordinates are read back through coordinate
// generation with identity matrices, colours through an unlit channel.
gx::RasterVertex readBack(const FormatCase& c, GXAttrType how) {
    GeometryCapture::tris().clear();
    GXClearVtxDesc();
    // The plain float position comes first, so that when the position itself is under test the
    // next call replaces this format.
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, c.attr, c.cnt, c.type, c.frac);
    // Scales x and y by 1/1024 and makes clip z -0.5 whatever the vertex's z, so a position with z
    // 300 is not cut by the depth planes. An x of 65535/16 lands near 4 in clip units, outside the
    // viewport, and needs the guard band to stay whole.
    const float proj[7] = {GX_ORTHOGRAPHIC, 1.0f / 1024, 0, 1.0f / 1024, 0, 0, -0.5f};
    GXSetProjectionv(proj);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    if (c.attr == GX_VA_POS)
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_IDENTITY);
    else if (c.attr == GX_VA_NRM)
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_NRM, GX_IDENTITY);
    else
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);

    std::vector<uint8_t> vtx;
    // A vertex's bytes follow the fixed attribute order, in which the position precedes normals,
    // colours and coordinates, so its 12 bytes go in before the tested ones.
    if (c.attr != GX_VA_POS) {
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        vtx.assign(12, 0);  // (0, 0, 0)
    }
    GXSetVtxDesc(c.attr, how);
    // Indexed data sits at element 2 of an array with a padded stride.
    std::vector<uint8_t> array;
    // The 3 extra bytes make the stride differ from the element size: a 12-byte position has
    // stride 15 and starts at byte 30. The 0xEE filler around it shows up if the stride or index
    // is misread.
    const uint8_t stride = static_cast<uint8_t>(c.data.size() + 3);
    if (how == GX_DIRECT) {
        vtx.insert(vtx.end(), c.data.begin(), c.data.end());
    } else {
        array.assign(stride * 3, 0xEE);
        std::memcpy(array.data() + 2 * stride, c.data.data(), c.data.size());
        GXSetArray(c.attr, array.data(), stride);
        if (how == GX_INDEX16) vtx.push_back(0);
        vtx.push_back(2);
    }
    // A display list draw is one byte of primitive and format, a big-endian 16-bit vertex count,
    // here 1, and then the vertex bytes.
    std::vector<uint8_t> list = {static_cast<uint8_t>(GX_POINTS | GX_VTXFMT3), 0, 1};
    list.insert(list.end(), vtx.begin(), vtx.end());
    GXCallDisplayList(list.data(), static_cast<uint32_t>(list.size()));
    EXPECT_EQ(GeometryCapture::tris().size(), 2u);
    // A point arrives as a quad of two triangles. The check above does not stop the function, so
    // this return keeps a failed draw from indexing an empty vector.
    if (GeometryCapture::tris().empty()) return {};
    return GeometryCapture::tris()[0].v[0];
}

std::vector<uint8_t> be32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(GXVertexFormat, EveryComponentTypeReadsBackExactlyDirectAndIndexed) {
    GeometryCapture cap;
    // Normals have a fixed scale, 64 for s8 and 16384 for s16, so 0x40 is 1.0. Narrow colour
    // fields widen by repeating their top bits: 0x8410 as RGB565 is 16, 32, 16, giving 128 + 4 =
    // 132, 128 + 2 = 130 and 132. Formats without alpha read as 255, and the fourth byte of RGBX8
    // is ignored.
    const FormatCase cases[] = {
        {GX_VA_POS,
         GX_POS_XYZ,
         GX_F32,
         0,
         cat({be32(1.5f), be32(-2.25f), be32(300.0f)}),
         {1.5f, -2.25f, 300.0f}},
        {GX_VA_POS, GX_POS_XY, GX_F32, 0, cat({be32(7.0f), be32(-8.0f)}), {7, -8, 0}},
        {GX_VA_POS,
         GX_POS_XYZ,
         GX_S16,
         8,
         {0x01, 0x80, 0xFF, 0x40, 0x7F, 0xFF},
         {1.5f, -0.75f, 32767.0f / 256}},
        {GX_VA_POS,
         GX_POS_XYZ,
         GX_U16,
         4,
         {0xFF, 0xFF, 0x00, 0x28, 0x00, 0x01},
         {65535.0f / 16, 2.5f, 1.0f / 16}},
        {GX_VA_POS, GX_POS_XYZ, GX_S8, 2, {0xF7, 0x7F, 0x01}, {-2.25f, 31.75f, 0.25f}},
        {GX_VA_POS, GX_POS_XY, GX_U8, 0, {200, 7}, {200, 7, 0}},
        {GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0, {0x40, 0xE0, 0x00}, {1.0f, -0.5f, 0.0f}},
        {GX_VA_NRM,
         GX_NRM_XYZ,
         GX_S16,
         0,
         {0xC0, 0x00, 0x20, 0x00, 0x00, 0x01},
         {-1.0f, 0.5f, 1.0f / 16384}},
        {GX_VA_NRM,
         GX_NRM_XYZ,
         GX_F32,
         0,
         cat({be32(0.6f), be32(0.0f), be32(-0.8f)}),
         {0.6f, 0.0f, -0.8f}},
        {GX_VA_TEX0, GX_TEX_ST, GX_F32, 0, cat({be32(0.125f), be32(-3.0f)}), {0.125f, -3.0f, 1}},
        {GX_VA_TEX0, GX_TEX_ST, GX_S16, 10, {0x04, 0x00, 0xFE, 0x00}, {1.0f, -0.5f, 1}},
        {GX_VA_TEX0, GX_TEX_ST, GX_U8, 7, {0x40, 0xFF}, {0.5f, 255.0f / 128, 1}},
        {GX_VA_TEX0, GX_TEX_S, GX_S8, 1, {0xFD}, {-1.5f, 0.0f, 1}},
        {GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0, {0xF8, 0x1F}, {255, 0, 255, 255}},
        {GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0, {0x84, 0x10}, {132, 130, 132, 255}},
        {GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0, {1, 2, 3}, {1, 2, 3, 255}},
        {GX_VA_CLR0, GX_CLR_RGB, GX_RGBX8, 0, {4, 5, 6, 7}, {4, 5, 6, 255}},
        {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA4, 0, {0x12, 0x3F}, {0x11, 0x22, 0x33, 0xFF}},
        // r 63, g 0, b 32, a 1 in 6 bits each.
        {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA6, 0, {0xFC, 0x08, 0x01}, {255, 0, 130, 4}},
        {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0, {9, 8, 7, 6}, {9, 8, 7, 6}},
    };
    for (GXAttrType how : {GX_DIRECT, GX_INDEX8, GX_INDEX16}) {
        for (const FormatCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "attr " << c.attr << " type " << c.type << " cnt "
                                            << c.cnt << " how " << how);
            gx::RasterVertex v = readBack(c, how);
            if (c.attr == GX_VA_CLR0) {
                for (int k = 0; k < 4; ++k) EXPECT_EQ(v.color[0][k], c.expect[k]) << k;
            } else {
                for (int k = 0; k < 3; ++k) EXPECT_EQ(v.tex[0][k], c.expect[k]) << k;
            }
        }
    }
}

// Vertex 1 names other matrices than its neighbours: its x goes from 1 to 11, and its coordinate
// (1, 1) becomes (2, 3), although the generator itself is set to GX_IDENTITY.
TEST(GXVertexFormat, MatrixIndicesChooseThePositionAndTextureMatrixPerVertex) {
    GeometryCapture cap;
    GeometryCapture::pixelSetup();
    Mtx shift = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Mtx tex = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(shift, GX_PNMTX2);
    GXLoadTexMtxImm(tex, GX_TEXMTX4, GX_MTX2x4);
    GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0MTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_NONE);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    const uint8_t pn[3] = {GX_PNMTX0, GX_PNMTX2, GX_PNMTX0};
    const uint8_t tm[3] = {GX_IDENTITY, GX_TEXMTX4, GX_IDENTITY};
    const float xy[3][2] = {{1, 10}, {1, 1}, {20, 10}};
    for (int i = 0; i < 3; ++i) {
        // The calls must follow the attribute order of the descriptor: position matrix index,
        // texture matrix index, position, coordinate. With GX_VA_CLR0 set to GX_NONE no colour is
        // sent.
        GXMatrixIndex1u8(pn[i]);
        GXMatrixIndex1u8(tm[i]);
        GXPosition3f32(xy[i][0], xy[i][1], -0.5f);
        GXTexCoord2f32(1.0f, 1.0f);
    }
    GXEnd();
    ASSERT_EQ(cap.tris().size(), 1u);
    const CapturedTriangle& t = cap.tris()[0];
    EXPECT_EQ(t.v[0].x, 1.0f);
    EXPECT_EQ(t.v[1].x, 11.0f);
    EXPECT_EQ(t.v[2].x, 20.0f);
    EXPECT_EQ(t.v[0].tex[0][0], 1.0f);
    EXPECT_EQ(t.v[1].tex[0][0], 2.0f);
    EXPECT_EQ(t.v[1].tex[0][1], 3.0f);
}

namespace {

// Positions for up to eight vertices whose every primitive decomposition is
// clockwise on screen (y down): a zig-zag between y 10 and y 0 for strips,
// a fan around (0, 0) and quads as their own squares.
struct PrimCase {
    GXPrimitive prim;
    int numVerts;
    std::vector<float> xy;
    std::vector<std::array<int, 3>> tris;  // vertex numbers, in order
};

}  // namespace

// Draws each primitive twice. With back faces culled, the triangles must arrive in the listed
// order, each corner naming its vertex through the red byte; with front faces culled, nothing may
// arrive, which proves that no triangle has the wrong winding.
TEST(GXPrimitive, EveryTrianglePrimitiveDecomposesInOrderWithFrontWinding) {
    GeometryCapture cap;
    GeometryCapture::pixelSetup();
    const PrimCase cases[] = {
        {GX_TRIANGLES, 6, {0, 10, 0, 0, 10, 10, 20, 10, 20, 0, 30, 10}, {{0, 1, 2}, {3, 4, 5}}},
        {GX_TRIANGLESTRIP,
         5,
         {0, 10, 0, 0, 10, 10, 10, 0, 20, 10},
         {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}},
        {GX_TRIANGLEFAN,
         5,
         {30, 30, 20, 30, 20, 20, 30, 20, 40, 20},
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {GX_QUADS,
         8,
         {0, 10, 0, 0, 10, 0, 10, 10, 20, 10, 20, 0, 30, 0, 30, 10},
         {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}},
    };
    for (const PrimCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "primitive " << c.prim);
        for (GXCullMode cull : {GX_CULL_BACK, GX_CULL_FRONT}) {
            cap.tris().clear();
            GXSetCullMode(cull);
            GXBegin(c.prim, GX_VTXFMT0, static_cast<uint16_t>(c.numVerts));
            for (int i = 0; i < c.numVerts; ++i) {
                GXPosition3f32(c.xy[2 * i], c.xy[2 * i + 1], -0.5f);
                GXColor4u8(static_cast<uint8_t>(i), 0, 0, 255);
            }
            GXEnd();
            if (cull == GX_CULL_FRONT) {
                EXPECT_TRUE(cap.tris().empty());
                continue;
            }
            ASSERT_EQ(cap.tris().size(), c.tris.size());
            for (size_t t = 0; t < c.tris.size(); ++t)
                for (int k = 0; k < 3; ++k) {
                    const gx::RasterVertex& v = cap.tris()[t].v[k];
                    int want = c.tris[t][k];
                    EXPECT_EQ(v.color[0][0], want) << "triangle " << t << " vertex " << k;
                    EXPECT_EQ(v.x, c.xy[2 * want]);
                    EXPECT_EQ(v.y, c.xy[2 * want + 1]);
                }
        }
    }
}

namespace {

struct Box {
    float x0, y0, x1, y1;
};

// The bounds of the captured triangles, each of which must be front-facing.
Box bounds() {
    // Starts inside out, so the first vertex sets all four sides. With nothing captured it stays
    // that way, so callers need at least one triangle.
    Box b = {1e9f, 1e9f, -1e9f, -1e9f};
    for (const CapturedTriangle& t : GeometryCapture::tris()) {
        const gx::RasterVertex* v = t.v;
        // Twice the signed area. With y running down, positive means clockwise on screen: (0, 10),
        // (0, 0), (10, 10) gives 0 * 0 - 10 * -10 = 100.
        EXPECT_GT((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y),
                  0.0f);
        for (int k = 0; k < 3; ++k) {
            b.x0 = std::min(b.x0, v[k].x), b.x1 = std::max(b.x1, v[k].x);
            b.y0 = std::min(b.y0, v[k].y), b.y1 = std::max(b.y1, v[k].y);
        }
    }
    return b;
}

}  // namespace

TEST(GXPrimitive, LinesAndPointsBecomeQuadsOfTheirWidthInSixthsOfAPixel) {
    GeometryCapture cap;
    GeometryCapture::pixelSetup();
    GXSetCullMode(GX_CULL_FRONT);  // never applies to lines and points
    // Widths count sixths of a pixel: 12 is 2 pixels, 1 to each side of the line, and 18 is 3
    // pixels, 1.5 around the point. Hence y 9 to 13 for a line from y 10 to 12, and 18.5 to 21.5
    // for a point at 20.
    GXSetLineWidth(12, 0);
    GXSetPointSize(18, 0);
    auto draw = [](GXPrimitive p, std::initializer_list<float> xy) {
        GeometryCapture::tris().clear();
        GXBegin(p, GX_VTXFMT0, static_cast<uint16_t>(xy.size() / 2));
        for (auto it = xy.begin(); it != xy.end(); it += 2) {
            GXPosition3f32(it[0], it[1], -0.5f);
            GXColor4u8(1, 2, 3, 4);
        }
        GXEnd();
    };
    // A mostly horizontal line widens in y, a mostly vertical one in x.
    draw(GX_LINES, {10, 10, 30, 12, 5, 5, 6, 25});
    ASSERT_EQ(cap.tris().size(), 4u);
    cap.tris().resize(2);
    Box h = bounds();
    EXPECT_EQ(h.x0, 10.0f);
    EXPECT_EQ(h.x1, 30.0f);
    EXPECT_EQ(h.y0, 9.0f);
    EXPECT_EQ(h.y1, 13.0f);
    draw(GX_LINES, {5, 5, 6, 25});
    Box v = bounds();
    EXPECT_EQ(v.x0, 4.0f);
    EXPECT_EQ(v.x1, 7.0f);
    draw(GX_LINESTRIP, {10, 10, 30, 10, 30, 40});
    EXPECT_EQ(cap.tris().size(), 4u);
    draw(GX_POINTS, {20, 20, 40, 40});
    ASSERT_EQ(cap.tris().size(), 4u);
    cap.tris().resize(2);
    Box p = bounds();
    EXPECT_EQ(p.x0, 18.5f);
    EXPECT_EQ(p.x1, 21.5f);
    EXPECT_EQ(p.y0, 18.5f);
    EXPECT_EQ(p.y1, 21.5f);
    EXPECT_EQ(cap.tris()[0].v[0].color[0][3], 4);
    // Clipped at the guard band (viewport centre 32, half extent 32).
    draw(GX_LINES, {10, 10, 5000, 10});
    // The near end stays at 10 while the far end is cut back to the guard band. The point drawn
    // next has its centre beyond the band and vanishes whole.
    Box c = bounds();
    EXPECT_EQ(c.x0, 10.0f);
    EXPECT_NEAR(c.x1, 32 + 32 * gx::kGuardBand, 1e-3f);
    draw(GX_POINTS, {5000, 10});
    EXPECT_TRUE(cap.tris().empty());
    GXSetLineWidth(0, 0);
    draw(GX_LINES, {10, 10, 30, 10});
    EXPECT_TRUE(cap.tris().empty());
}

TEST(GXVertexFormat, IndexedVerticesAreReusedWithinAPrimitiveAndReadAfreshAfterIt) {
    GeometryCapture cap;
    GeometryCapture::pixelSetup();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
    // Big-endian f32 positions (4, 4), (10, 4), (4, 10), (10, 10).
    uint8_t pos[4][12] = {};
    const float xy[4][2] = {{4, 4}, {10, 4}, {4, 10}, {10, 10}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) {
            float f = k < 2 ? xy[i][k] : -0.5f;
            uint32_t u;
            std::memcpy(&u, &f, 4);
            for (int b = 0; b < 4; ++b) pos[i][4 * k + b] = static_cast<uint8_t>(u >> (24 - 8 * b));
        }
    uint8_t colors[2][4] = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    GXSetArray(GX_VA_POS, pos, 12);
    GXSetArray(GX_VA_CLR0, colors, 4);
    auto draw = [] {
        // Pairs of position and colour index. Entries 2 and 3 are the same pair, as are 1 and 4;
        // the last shares its colour index with entry 1 but not its position, so both indices must
        // match before a vertex is reused.
        const uint8_t idx[6][2] = {{0, 0}, {1, 1}, {2, 0}, {2, 0}, {1, 1}, {3, 1}};
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
        for (const auto& v : idx) {
            GXPosition1x8(v[0]);
            GXColor1x8(v[1]);
        }
        GXEnd();
    };
    draw();
    ASSERT_EQ(cap.tris().size(), 2u);
    // These references point into the captured vector and are valid just until it is cleared
    // below.
    const gx::RasterVertex& a = cap.tris()[0].v[2];
    const gx::RasterVertex& b = cap.tris()[1].v[0];
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(cap.tris()[1].v[2].x, 10.0f);
    EXPECT_EQ(cap.tris()[1].v[2].color[0][0], 50);
    // Arrays may change between primitives.
    colors[1][0] = 99;
    // 10.0f is 41 20 00 00 in big-endian bytes; clearing the second gives 41 00 00 00, which is
    // 8.0f.
    pos[3][1] = 0x00;  // 10 -> 8
    cap.tris().clear();
    // The same indices and array addresses as before: vertices kept from the first primitive would
    // still show x 10 and red 50.
    draw();
    ASSERT_EQ(cap.tris().size(), 2u);
    EXPECT_EQ(cap.tris()[1].v[2].x, 8.0f);
    EXPECT_EQ(cap.tris()[1].v[2].color[0][0], 99);
}
