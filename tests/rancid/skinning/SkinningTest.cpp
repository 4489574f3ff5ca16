/*
 * Checks the skinning of packed vertices by a matrix palette, and the kernels that make reflection
 * coordinates. A skinned vertex is twelve bytes, a position and a normal as six big-endian 16-bit
 * fixed-point numbers. The mesh test reads them as floats, transforms them by hand, packs them
 * again with the kernels' rounding and compares bytes; other tests set the vector kernels against
 * the scalar ones or check single values. The palette s_skinMatrix and the quantisation registers
 * are global, so a test fills or sets them before the kernels that read them.
 */
#include "elem/rancid/skinning/Skinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "elem/bent/data/BigEndian.h"

namespace {

using namespace rancid;

// With 10 fraction bits 1.0 is stored as 1024, and the 16-bit range runs from -32 to just under
// 32.
constexpr int kFrac = 10;

// A vertex as floats, the way the mesh means it (value / 2^frac).
struct Vert {
    // Position in 0 to 2, normal in 3 to 5.
    float v[6];
};

Vert readVertex(const uint8_t* p, int frac = kFrac) {
    Vert r;
    // The cast to int16_t restores the sign before the division: 0xFC00 is -1024, which gives -1.0
    // at 10 bits.
    for (int k = 0; k < 6; ++k)
        r.v[k] = static_cast<int16_t>(bent::loadBE16(p + 2 * k)) / std::ldexp(1.0f, frac);
    return r;
}

void writeVertex(uint8_t* p, const float v[6], int frac = kFrac) {
    for (int k = 0; k < 6; ++k) {
        float x = std::ldexp(v[k], frac);
        // Clamping comes before the cast, because converting a float outside the integer's range
        // is undefined. With the comparison written this way round a NaN fails it and becomes
        // -32768.
        x = x > -32768.0f ? x : -32768.0f;
        x = x < 32767.0f ? x : 32767.0f;
        // The cast drops the fraction towards zero, so 1.7 is stored as 1 and -1.7 as -1. Rounding
        // to nearest here would break the byte comparison with the kernels.
        bent::storeBE16(p + 2 * k, static_cast<uint16_t>(static_cast<int16_t>(x)));
    }
}

// The hand transform: point through m (row vectors), normal through its
// 3 x 3 part.
void byHand(const bent::Mat4f& m, const Vert& in, float out[6]) {
    const float* p = in.v;
    for (int c = 0; c < 3; ++c) {
        // The brackets fix the order of the additions. Float sums depend on it, and a difference
        // in the last bit can move a truncated result by one unit.
        out[c] = ((p[0] * m.m[0][c] + p[1] * m.m[1][c]) + p[2] * m.m[2][c]) + m.m[3][c];
        out[3 + c] = (p[3] * m.m[0][c] + p[4] * m.m[1][c]) + p[5] * m.m[2][c];
    }
}

bent::Mat4f boneMatrix(int i) {
    bent::Mat4f m;
    // Axis, angle and translation all vary with i, so a vertex sent through the wrong bone ends up
    // elsewhere. Bone 2, for example, is moved by (1, -0.5, 1.25).
    m.loadRotate(bent::Vec3f(0.3f * i, 1.0f, 0.5f - 0.1f * i).normalized(), 0.4f + 0.7f * i);
    m.setTranslation(bent::Vec3f(0.5f * i, -0.25f * i, 1.0f + 0.125f * i));
    return m;
}

std::vector<uint8_t> randomVertices(int n, unsigned seed) {
    std::mt19937 rng(seed);
    // Up to about 3.9 either way at 10 fraction bits, which leaves room below 32 for the bones'
    // rotation and translation without saturating.
    std::uniform_int_distribution<int> d(-4000, 4000);
    std::vector<uint8_t> b(static_cast<size_t>(n) * 12 + 64);
    for (int i = 0; i < n * 6; ++i)
        bent::storeBE16(b.data() + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(d(rng))));
    return b;
}

// Fills palette entries 0 to 3 afresh before each test that uses it, and keeps the same matrices
// in bones for the hand transform.
struct Palette : ::testing::Test {
    Palette() {
        beginSkinMatrices(4);
        for (int i = 0; i < 4; ++i) {
            bent::Mat4f parent = bent::Mat4f::identity;
            parent.setTranslation(bent::Vec3f(0.0f, 0.5f, 0.0f));
            setSkinMatrix(i, boneMatrix(i), parent);
            // With row vectors the bone applies first and the parent second, so the parent's
            // translation adds 0.5 to the finished y.
            bones[i] = boneMatrix(i) * parent;
        }
        endSkinMatrices();
    }
    bent::Mat4f bones[4];
};

// A mesh of one-bone, two-bone and accumulated groups, skinned, against the
// same mesh transformed by hand. Groups start inside 32-byte blocks and
// share blocks with their neighbours.
TEST_F(Palette, SkinnedMeshMatchesTheHandTransform) {
    constexpr int kVerts = 40;
    // Vertices 0-4 bone 0, 5-7 bone 1, 8-18 bones 2 and 3, 19-39 accumulated.
    std::vector<uint8_t> src = randomVertices(kVerts, 1);
    // The 0xEE filling shows up writes outside the vertices; the expected buffer starts with the
    // same bytes.
    std::vector<uint8_t> out(kVerts * 12 + 64, 0xEE);
    uint8_t* base = src.data();
    // Rounds an address down to its 32-byte block. A group names the block and the offset of its
    // first vertex in it: if base is on a block boundary, vertex 5 at byte 60 has block 32 and
    // offset 28.
    auto block = [](const uint8_t* p) {
        return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(31));
    };
    SkinGroup1 g1[2] = {};
    const int first1[2] = {0, 5}, count1[2] = {5, 3};
    for (int i = 0; i < 2; ++i) {
        const uint8_t* v = base + 12 * first1[i];
        g1[i].source = block(v);
        g1[i].offset = static_cast<uint8_t>(v - block(v));
        // Moved back by as much as the source, so that the one offset serves both sides.
        g1[i].destination = out.data() + (block(v) - base);
        g1[i].bone = static_cast<uint16_t>(i);
        g1[i].count = static_cast<uint16_t>(count1[i]);
    }
    std::vector<uint8_t> weights2;
    for (int i = 0; i < 11; ++i) {
        // Weights are in 256ths and each pair adds up to 256, from 10 and 246 to 210 and 46. The
        // first of a pair belongs to boneA, the second to boneB.
        weights2.push_back(static_cast<uint8_t>(20 * i + 10));
        weights2.push_back(static_cast<uint8_t>(246 - 20 * i));
    }
    SkinGroup2 g2 = {};
    const uint8_t* v2 = base + 12 * 8;
    g2.source = block(v2);
    g2.offset = static_cast<uint8_t>(v2 - block(v2));
    g2.destination = out.data() + (block(v2) - base);
    g2.weights = weights2.data();
    g2.boneA = 2;
    g2.boneB = 3;
    g2.count = 11;
    // Three groups build vertices 19-39 of the output: each adds to seven.
    const int accFirst = 19;
    std::vector<uint8_t> accSrc = randomVertices(21, 2);
    std::vector<uint8_t> idx(2 * 21), accWeights(21);
    for (int k = 0; k < 21; ++k) {
        // 5 and 14 have no common factor, so k from 0 to 13 reaches each of the vertices 19 to 32
        // once. From k = 14 the sequence repeats: the third group adds bone 3 to the seven
        // vertices that the first group gave bone 1.
        bent::storeBE16(idx.data() + 2 * k, static_cast<uint16_t>(accFirst + (k * 5) % 14));
        accWeights[k] = static_cast<uint8_t>(40 + 9 * k);
    }
    SkinGroupAcc ga[3] = {};
    for (int i = 0; i < 3; ++i) {
        ga[i].source = accSrc.data() + 12 * 7 * i;
        ga[i].indices = idx.data() + 2 * 7 * i;
        ga[i].weights = accWeights.data() + 7 * i;
        // The indices count from vertex 0 of the whole output, so the base is its start and not
        // the accumulated part.
        ga[i].outBase = out.data();
        ga[i].bone = static_cast<uint16_t>(i + 1);
        ga[i].count = 7;
    }
    SkinHeader h = {};
    h.count1 = 2;
    h.count2 = 1;
    h.countAcc = 3;
    h.fracBits = kFrac;
    h.list1 = g1;
    h.list2 = &g2;
    h.listAcc = ga;
    // The part that has to be zero before the groups add to it. It starts at byte 228, inside a
    // 32-byte step that also holds the last four bytes of vertex 18, so clearing must not cost
    // that vertex its two-bone result.
    h.accOutput = out.data() + 12 * accFirst;
    h.accBytes = 12 * (kVerts - accFirst);
    h.outVertexCount = kVerts;
    SKNIt(s_skinMatrix, &h);

    std::vector<uint8_t> expect(out.size(), 0xEE);
    for (int i = 0; i < 8; ++i) {
        float o[6];
        byHand(bones[i < 5 ? 0 : 1], readVertex(base + 12 * i), o);
        writeVertex(expect.data() + 12 * i, o);
    }
    for (int i = 0; i < 11; ++i) {
        float a[6], b[6], o[6];
        Vert v = readVertex(base + 12 * (8 + i));
        byHand(bones[2], v, a);
        byHand(bones[3], v, b);
        float w0 = weights2[2 * i] / 256.0f, w1 = weights2[2 * i + 1] / 256.0f;
        for (int k = 0; k < 6; ++k) o[k] = w0 * a[k] + w1 * b[k];
        writeVertex(expect.data() + 12 * (8 + i), o);
    }
    // Cleared before the sums, which read back what is already there.
    std::memset(expect.data() + 12 * accFirst, 0, 12 * (kVerts - accFirst));
    for (int k = 0; k < 21; ++k) {
        float t[6];
        byHand(bones[k / 7 + 1], readVertex(accSrc.data() + 12 * k), t);
        uint8_t* o = expect.data() + 12 * (accFirst + (k * 5) % 14);
        Vert sum = readVertex(o);
        // Each contribution is added to the stored 16-bit value and truncated again, as separate
        // groups do it. Two contributions of 0.6 units therefore leave 0, where a sum kept in
        // floats would give 1.
        for (int c = 0; c < 6; ++c) sum.v[c] += accWeights[k] / 256.0f * t[c];
        writeVertex(o, sum.v);
    }
    // Compares the spare bytes after the last vertex as well, so an overrun fails here too.
    EXPECT_EQ(out, expect);
    // Vertices 33-39 get no contribution and stay zero; the bytes before
    // the accumulated ones are the two-bone output, not cleared.
    for (int b = 12 * 33; b < 12 * kVerts; ++b) ASSERT_EQ(out[b], 0) << b;
    EXPECT_EQ(out[12 * kVerts], 0xEE);
}

TEST_F(Palette, TwoBoneWeights) {
    std::vector<uint8_t> src = randomVertices(1, 3);
    // A weight byte reaches 255/256 at most, so the pair 255 and 0 falls slightly short of bone
    // 0's full result, and two zero weights give a zero vertex. The tolerance below is one stored
    // unit, which covers the truncation.
    const struct {
        uint8_t w0, w1;
        float a, b;
    } cases[] = {{128, 128, 0.5f, 0.5f}, {255, 0, 255.0f / 256.0f, 0.0f}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        const uint8_t w[2] = {c.w0, c.w1};
        uint8_t out[12];
        SKN2Vecs16Norms16NoTouch(s_skinMatrix[0], s_skinMatrix[1], w, src.data(), out, 1, kFrac);
        float a[6], b[6];
        Vert v = readVertex(src.data());
        byHand(bones[0], v, a);
        byHand(bones[1], v, b);
        Vert got = readVertex(out);
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got.v[k], c.a * a[k] + c.b * b[k], 1.0f / 1024) << int(c.w0) << " " << k;
    }
}

// The vector kernels give the plain loops' results bit for bit, at every
// tail length, with values that saturate and with a matrix of NaNs.
TEST(SkinningKernels, VectorFormsMatchThePlainLoops) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-3.0f, 3.0f);
    std::vector<uint8_t> src = randomVertices(13, 4);
    // The largest and smallest stored values, as x and y of the first vertex.
    bent::storeBE16(src.data(), 0x7FFF);
    bent::storeBE16(src.data() + 2, 0x8000);
    for (int round = 0; round < 3; ++round) {
        float a[12], b[12];
        // At 12 fraction bits a result saturates at about 8 either way, which factors of up to 120
        // easily exceed.
        for (float& x : a) x = d(rng) * (round == 1 ? 40.0f : 1.0f);  // saturates
        // The NaNs of the last round are in the second matrix, so they reach the two-bone kernels
        // and not the other two.
        for (float& x : b) x = round == 2 ? NAN : d(rng);
        // Two weight bytes for each of 13 vertices. The accumulating kernels take one a vertex and
        // so read just the first n.
        std::vector<uint8_t> w(26), idx(26);
        for (int k = 0; k < 13; ++k) {
            w[2 * k] = static_cast<uint8_t>(rng());
            w[2 * k + 1] = static_cast<uint8_t>(rng());
            bent::storeBE16(idx.data() + 2 * k, static_cast<uint16_t>(rng() % 6));
        }
        // Runs from no vertices to 13. The buffers have their full size each time, so a write
        // beyond vertex n differs from the 0xAB filling.
        for (int n = 0; n <= 13; ++n) {
            SCOPED_TRACE(n);
            std::vector<uint8_t> v1(13 * 12 + 8, 0xAB), s1 = v1, v2 = v1, s2 = v1;
            SKN1Vecs16Norms16(a, src.data(), v1.data(), n, 12);
            skinScalar1(a, src.data(), s1.data(), n, 12);
            EXPECT_EQ(v1, s1);
            SKN2Vecs16Norms16NoTouch(a, b, w.data(), src.data(), v2.data(), n, 12);
            skinScalar2(a, b, w.data(), src.data(), s2.data(), n, 12);
            EXPECT_EQ(v2, s2);
            // Index 5 is past the output: dropped.
            std::vector<uint8_t> va(6 * 12, 0), sa = va;
            SKNAccVecs16Norms16Iu16(a, n, src.data(), va.data(), idx.data(), w.data(), 12, 5);
            skinScalarAcc(a, n, src.data(), sa.data(), idx.data(), w.data(), 12, 5);
            EXPECT_EQ(va, sa);
            // The buffer has room for a sixth vertex, bytes 60 to 71, although the limit passed is
            // five. A contribution that was not dropped would land there and be seen.
            EXPECT_TRUE(std::all_of(va.begin() + 60, va.end(), [](uint8_t x) { return x == 0; }));
        }
    }
}

// In place, as the console's kernels transform their buffers.
TEST(SkinningKernels, InPlace) {
    std::vector<uint8_t> v = randomVertices(9, 5), copy = v, expect = v;
    // Gives x' = 0.5 - y and y' = x, so (1, 2, 3) becomes (-1.5, 1, 3). Each of the two needs the
    // other's old value, and a kernel that stored x' before reading x for y' would fail.
    const float m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5f, 0, 0};
    skinScalar1(m, copy.data(), expect.data(), 9, kFrac);
    SKN1Vecs16Norms16(m, v.data(), v.data(), 9, kFrac);
    EXPECT_EQ(v, expect);
}

TEST(SkinningPalette, EntriesAndBones) {
    beginSkinMatrices(2);
    EXPECT_FALSE(setSkinMatrix(128, bent::Mat4f::identity));
    EXPECT_FALSE(setSkinMatrix(-1, bent::Mat4f::identity));
    EXPECT_FALSE(
        setSkinMatrixMirrored(kSkinMatrices, bent::Mat4f::identity, bent::Mat4f::identity));
    // Announcing two entries does not count them, and the refused calls leave the count alone.
    EXPECT_EQ(getSkinMatrixCount(), 0);
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(bent::Vec3f(1, 2, 3));
    ASSERT_TRUE(setSkinMatrix(0, m));
    EXPECT_EQ(getSkinMatrixCount(), 1);
    // An entry is four rows of three floats, with the translation in elements 9 to 11.
    EXPECT_EQ(s_skinMatrix[0][9], 1.0f);
    EXPECT_EQ(s_skinMatrix[0][11], 3.0f);
    // The mirror of the identity is the identity.
    ASSERT_TRUE(setSkinMatrixMirrored(1, bent::Mat4f::identity, bent::Mat4f::identity));
    const float id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(s_skinMatrix[1][k], id[k]) << k;
    // A general one: S (a b) S with S = diag(-1, 1, 1).
    bent::Mat4f a;
    a.loadRotate(bent::Vec3f(0.6f, 0.8f, 0.0f), 1.0f);
    a.setTranslation(bent::Vec3f(4, 5, 6));
    ASSERT_TRUE(setSkinMatrixMirrored(1, a, bent::Mat4f::identity));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // S on the left negates row 0 and S on the right column 0. Element [0][0] is negated
            // twice and keeps its sign; the translation (4, 5, 6) becomes (-4, 5, 6).
            float sign = ((r == 0) != (c == 0)) ? -1.0f : 1.0f;
            EXPECT_EQ(s_skinMatrix[1][r * 3 + c], sign * a.m[r][c]) << r << c;
        }
    // A group naming an entry this body did not set (another body's) is
    // transformed by the identity.
    setSkinMatrix(5, m);
    // Starting a new body must make entry 5 count as unset. Its old matrix moves points by (1, 2,
    // 3), so using it would change the vertices compared below.
    beginSkinMatrices(2);
    setSkinMatrix(0, m);
    std::vector<uint8_t> src = randomVertices(4, 6), out(48);
    SkinGroup1 g = {};
    g.source = src.data();
    g.destination = out.data();
    g.bone = 5;
    g.count = 4;
    SkinHeader h = {};
    h.count1 = 1;
    h.fracBits = kFrac;
    h.list1 = &g;
    SKNIt(s_skinMatrix, &h);
    EXPECT_EQ(std::memcmp(out.data(), src.data(), 48), 0);
    // SKNIt leaves register 7 set for signed 16-bit values, type 7, with the header's fraction
    // bits as the scale for both loads and stores: 0x0A070A07 here.
    EXPECT_EQ(getGQR(7), (uint32_t(kFrac) << 24) | (7u << 16) | (uint32_t(kFrac) << 8) | 7u);
}

TEST(SkinningKernels, BlockClears) {
    // The alignment puts the block boundaries at b + 32, b + 64 and b + 96, on which the checked
    // bytes depend.
    alignas(32) uint8_t b[128];
    std::memset(b, 1, sizeof b);
    SKNBzero32B(b + 40, 70);  // two blocks from the one holding byte 40
    EXPECT_EQ(b[31], 1);
    EXPECT_EQ(b[32], 0);
    EXPECT_EQ(b[95], 0);
    EXPECT_EQ(b[96], 1);
    std::memset(b, 1, sizeof b);
    // This one counts a started block: 33 bytes clear 64. The call above cleared 64 for 70 bytes
    // and left 96 to 109 alone.
    SKNLCBzero(b, 33);
    EXPECT_EQ(b[63], 0);
    EXPECT_EQ(b[64], 1);
}

void vertex44(uint8_t* p, const bent::Vec3f& pos, const bent::Vec3f& n) {
    // Six big-endian floats fill the first 24 bytes; the other 20 of the vertex are left as they
    // were.
    const float f[6] = {pos.x, pos.y, pos.z, n.x, n.y, n.z};
    for (int k = 0; k < 6; ++k) bent::storeBEF32(p + 4 * k, f[k]);
}

TEST(ReflectionKernels, OddCountsAndTheEyeAtAVertex) {
    const float eye[3] = {0, 0, 5};
    const bent::Mat4f& r = bent::Mat4f::identity;
    // Three 44-byte vertices; the second lies at the eye.
    std::vector<uint8_t> verts(3 * 44);
    vertex44(verts.data(), {0, 0, 0}, {0, 0, 1});
    vertex44(verts.data() + 44, {0, 0, 5}, {0, 0, 1});
    vertex44(verts.data() + 88, {5, 0, 0}, {0, 0, 1});
    std::vector<uint8_t> out(3 * 8 + 8, 0xCD);
    asmCalcReflectionVectorPairs(eye, verts.data(), 44, out.data(), 3, r);
    // Straight down and back up: (0, 0, 1) has no s or t.
    EXPECT_EQ(bent::loadBEF32(out.data()), 0.0f);
    // The direction from the eye to this vertex has no length. The result must be zero and not the
    // NaN that dividing by that length would give.
    EXPECT_EQ(bent::loadBEF32(out.data() + 8), 0.0f);
    EXPECT_EQ(bent::loadBEF32(out.data() + 12), 0.0f);
    // The odd last vertex: d = (1, 0, -1)/sqrt2 reflects to (1, 0, 1)/sqrt2.
    EXPECT_NEAR(bent::loadBEF32(out.data() + 16), std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(out[24], 0xCD);

    // Display-list entries: one in range, one past the positions.
    GQRSetup6(0, 0, 0, 0);  // float positions
    GQRSetup7(6, 6, 6, 6);  // signed bytes, 6 fraction bits
    // At 6 fraction bits the byte 64 is 1.0, so the normal is (0, 0, 1).
    std::vector<uint8_t> pos(12), nrm = {0, 0, 64};
    bent::storeBEF32(pos.data(), 3.0f);
    uint8_t entries[20] = {};
    // Entries are ten bytes long and begin with the position index. The second names position 1
    // where just position 0 exists, so its s and t come out zero.
    bent::storeBE16(entries + 10, 1);
    std::vector<uint8_t> o2(16, 0xCD);
    asmCalcReflectionVectorPairsDP(eye, entries, pos.data(), nrm.data(), o2.data(), 2, r, 4, 1, 1);
    // d = (3, 0, -5) reflects to (3, 0, 5): (3, 0) / |(3, 0, 5)|.
    EXPECT_NEAR(bent::loadBEF32(o2.data()), 3.0f / std::sqrt(34.0f), 1e-6f);
    EXPECT_EQ(bent::loadBEF32(o2.data() + 8), 0.0f);
    EXPECT_EQ(bent::loadBEF32(o2.data() + 12), 0.0f);
    // Puts register 6 back to unsigned bytes with 8 fraction bits, so the float setting does not
    // stay for code that runs later.
    GQRSetup6(8, 4, 8, 4);

    // Skinned vertices: the same reflection with both vectors normalised.
    std::vector<uint8_t> sk(12);
    // Position (5, 0, 0), as in the third vertex above, so the same s is expected. The normal's z
    // is the sixth number, at byte 10.
    bent::storeBE16(sk.data(), 5 << 10);
    bent::storeBE16(sk.data() + 10, 2 << 10);  // a normal of length 2
    std::vector<uint8_t> o3(8);
    asmCalcReflectionVectorPairs16(eye, sk.data(), o3.data(), 1, r, 10);
    EXPECT_NEAR(bent::loadBEF32(o3.data()), std::sqrt(0.5f), 1e-6f);
}

}  // namespace
