/*
 * Builds small meshes and reads the big-endian bytes back by hand, checking counts, alignment and
 * fixed-point values. Blocks are reached through self-relative offsets, which rel turns into
 * positions in the byte vector, so a check chains from record to header to array. The vertices
 * come from v, whose constants beyond x and y give the other expected numbers.
 */
#include <gtest/gtest.h>

#include "elem/bent/data/BigEndian.h"
#include "reswrite/MeshWriter.h"

namespace {

reswrite::MeshVertex v(float x, float y) {
    reswrite::MeshVertex m = {{x, y, 0.5f}, {0, 0, 1}, {1, 2, 3, 4}, {0.25f, 0.5f}, {1, 1}};
    return m;
}

// A stored offset counts from the field that holds it, not from the start of the blob, so the
// field's own position is added.
int32_t rel(const std::vector<uint8_t>& b, size_t field) {
    return static_cast<int32_t>(field) + bent::loadBES32(b.data() + field);
}

// The list and quantised arrays sit where the record and header say.
TEST(MeshWriter, RenderMeshLayout) {
    reswrite::DisplayListMeshDesc d;
    d.posFormat = 1;
    d.uvFormat[0] = 1;
    d.offset[0] = 1.0f;
    std::vector<uint8_t> b =
        reswrite::makeRenderMesh({v(1, 2), v(3, 4), v(5, 6)}, {0, 1, 2}, d).bytes;
    const size_t rec = reswrite::kRenderMeshPrimitive;
    EXPECT_EQ(bent::loadBE32(b.data()), 1u);  // no material
    EXPECT_EQ(bent::loadBE32(b.data() + rec), 4u);
    EXPECT_EQ(bent::loadBE32(b.data() + rec + 12), 3u);
    int32_t list = rel(b, rec + 8), header = rel(b, rec + 20);
    EXPECT_EQ(b[list], 0x00);
    EXPECT_EQ(b[list + 1], 0x90);
    EXPECT_EQ(bent::loadBE16(b.data() + list + 2), 3);
    // The list has a 4-byte head, then 10 bytes a vertex, as five 16-bit indices; 4 + 10 + 8 is
    // the fifth index of vertex 1.
    EXPECT_EQ(bent::loadBE16(b.data() + list + 4 + 10 + 8), 1);  // vertex 1's coordinates 1
    EXPECT_EQ(bent::loadBE32(b.data() + rec + 4) % 32, 0u);
    EXPECT_EQ(b[header + 20], 1);
    int32_t pos = rel(b, header);
    EXPECT_EQ(bent::loadBES16(b.data() + pos + 6), 2 * 1024);  // (3 - 1) with 10 fraction bits
    int32_t uv = rel(b, header + 12);
    EXPECT_EQ(bent::loadBES16(b.data() + uv), 1024);  // 0.25 with 12 fraction bits
    int32_t nrm = rel(b, header + 4);
    // The normal's z of 1 is stored as 64: six fraction bits in a signed byte.
    EXPECT_EQ(static_cast<int8_t>(b[nrm + 2]), 64);
}

TEST(MeshWriter, SkinnedGroupsNameTheirBlocks) {
    std::vector<reswrite::MeshVertex> vs;
    for (int i = 0; i < 6; ++i) vs.push_back(v(float(i), 0));
    std::vector<uint8_t> b =
        reswrite::makeSkinnedMesh(vs, {0, 1, 2, 3, 4, 5}, {{2, 0, 3}, {7, 3, 3}}, 8).bytes;
    int32_t h = rel(b, 20);
    EXPECT_EQ(h % 16, 0);
    EXPECT_EQ(bent::loadBE32(b.data() + h), 2u);
    int32_t src = rel(b, h + 0x1C), groups = rel(b, h + 4);
    // Group 1 starts at vertex 3 (byte 36): block 32, offset 4.
    EXPECT_EQ(rel(b, groups + 16 + 8), src + 32);
    EXPECT_EQ(b[groups + 16 + 15], 4);
    // A vertex takes 12 bytes, so vertex 3 begins at byte 36; its x of 3 has 8 fraction bits.
    EXPECT_EQ(bent::loadBES16(b.data() + src + 36), 3 * 256);
    int32_t list = rel(b, h + 0x2C);
    EXPECT_EQ(b[list + 1], 0x91);
}

}  // namespace
