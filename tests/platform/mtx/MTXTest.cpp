/*
 * Checks the 4x4 and 3x4 matrix functions against values worked out by hand and against each
 * other. The tests fill matrices with distinct numbers, run an operation into a separate result,
 * and then repeat some of them with the destination equal to a source, which must give the same
 * answer. Projections are judged by the depth and edges they produce.
 */
#include "platform/mtx/MTX.h"

#include <gtest/gtest.h>

namespace {

// Gives sixteen consecutive values, so swapped rows and columns show up, and small whole numbers
// stay exact in float.
void fill(Mtx44 m, float base) {
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) m[i][c] = base + static_cast<float>(i * 4 + c);
    }
}

void expectEq(const Mtx44 a, const Mtx44 b) {
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(a[i][c], b[i][c]) << i << "," << c;
    }
}

TEST(MTXTest, ConcatIsRowByColumnAndSafeUnderAliasing) {
    Mtx44 a, b, ab;
    fill(a, 1.0f);
    fill(b, -3.0f);
    PSMTX44Concat(a, b, ab);
    // Element (1, 2) by hand: row 1 of a against column 2 of b.
    float e = 5 * -1.0f + 6 * 3.0f + 7 * 7.0f + 8 * 11.0f;
    EXPECT_FLOAT_EQ(ab[1][2], e);

    // Copies are overwritten so that a and b stay usable: first the left operand is the
    // destination, then the right one, then all three are the same matrix.
    Mtx44 a2, b2;
    PSMTX44Copy(a, a2);
    PSMTX44Concat(a2, b, a2);
    expectEq(a2, ab);
    PSMTX44Copy(b, b2);
    PSMTX44Concat(a, b2, b2);
    expectEq(b2, ab);
    Mtx44 sq, self;
    PSMTX44Concat(a, a, sq);
    PSMTX44Copy(a, self);
    PSMTX44Concat(self, self, self);
    expectEq(self, sq);
}

TEST(MTXTest, IdentityTransposeAndScale) {
    Mtx44 a, i, r, t;
    fill(a, 2.0f);
    PSMTX44Identity(i);
    PSMTX44Concat(a, i, r);
    expectEq(r, a);

    PSMTX44Transpose(a, t);
    // Exact comparison is right here, since transposing only moves values.
    EXPECT_EQ(t[0][3], a[3][0]);
    EXPECT_EQ(t[2][1], a[1][2]);
    PSMTX44Transpose(t, t);  // in place
    expectEq(t, a);

    Mtx44 s;
    PSMTX44Scale(s, 2.0f, 3.0f, 4.0f);
    // With the scale on the right, each column of a is multiplied by its own factor and the fourth
    // stays as it was.
    PSMTX44Concat(a, s, r);
    for (int row = 0; row < 4; ++row) {
        EXPECT_FLOAT_EQ(r[row][0], a[row][0] * 2.0f);
        EXPECT_FLOAT_EQ(r[row][1], a[row][1] * 3.0f);
        EXPECT_FLOAT_EQ(r[row][2], a[row][2] * 4.0f);
        EXPECT_FLOAT_EQ(r[row][3], a[row][3]);
    }
}

}  // namespace

namespace {

// Column vector (x, y, z, 1) through a projection; returns clip z / w.
float depthOf(const Mtx44 m, float z) {
    float cz = m[2][2] * z + m[2][3];
    float cw = m[3][2] * z + m[3][3];
    return cz / cw;
}

TEST(MTXTest, ProjectionsMapNearToMinusOneAndFarToZero) {
    Mtx44 frustum, persp, ortho;
    // Near and far are passed as positive distances, but the view looks along negative z, so the
    // depths below are taken at -2 and -50.
    C_MTXFrustum(frustum, 1.0f, -1.0f, -1.5f, 1.5f, 2.0f, 50.0f);
    C_MTXPerspective(persp, 60.0f, 1.5f, 2.0f, 50.0f);
    C_MTXOrtho(ortho, 0.0f, 480.0f, 0.0f, 640.0f, 1.0f, 10000.0f);
    for (const Mtx44* m : {&frustum, &persp}) {
        EXPECT_NEAR(depthOf(*m, -2.0f), -1.0f, 1e-6f);
        EXPECT_NEAR(depthOf(*m, -50.0f), 0.0f, 1e-6f);
    }
    EXPECT_NEAR(depthOf(ortho, -1.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(depthOf(ortho, -10000.0f), 0.0f, 1e-6f);
    // The ortho box's corners reach the clip edges: top-left (0, 0) -> (-1, 1).
    EXPECT_FLOAT_EQ(ortho[0][3], -1.0f);
    EXPECT_FLOAT_EQ(ortho[1][3], 1.0f);
    // The y axis flips: 0 at the top maps to 1 and 480 at the bottom to -1.
    EXPECT_FLOAT_EQ(ortho[1][1] * 480.0f + ortho[1][3], -1.0f);
    // 60 degrees vertically: cot(30) = sqrt(3).
    EXPECT_NEAR(persp[1][1], 1.7320508f, 1e-6f);
    EXPECT_NEAR(persp[0][0], 1.7320508f / 1.5f, 1e-6f);
}

TEST(MTXTest, AffineInverseConcatAndTranspose) {
    // A quarter turn with uneven scales and a translation; the determinant of its 3x3 part is 8,
    // so an inverse exists.
    Mtx m = {{0.0f, -2.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 4.0f, 7.0f}};
    Mtx inv, prod;
    ASSERT_EQ(PSMTXInverse(m, inv), 1u);
    PSMTXConcat(m, inv, prod);
    Mtx id;
    PSMTXIdentity(id);
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(prod[i][c], id[i][c], 1e-6f) << i << "," << c;
    }
    // In place gives the same.
    Mtx self;
    PSMTXCopy(m, self);
    // Writing the result early would destroy inputs still needed, so this must match the separate
    // result.
    ASSERT_EQ(PSMTXInverse(self, self), 1u);
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(self[i][c], inv[i][c]);
    }

    // The second row is twice the first, so the determinant is 0 and the function has to report
    // failure with 0.
    Mtx singular = {{1.0f, 2.0f, 3.0f, 1.0f}, {2.0f, 4.0f, 6.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    Mtx untouched;
    PSMTXCopy(id, untouched);
    EXPECT_EQ(PSMTXInverse(singular, untouched), 0u);
    EXPECT_FLOAT_EQ(untouched[0][0], 1.0f);

    Mtx t;
    PSMTXTranspose(m, t);
    EXPECT_FLOAT_EQ(t[0][1], 1.0f);
    EXPECT_FLOAT_EQ(t[1][0], -2.0f);
    // The translation does not take part in a 3x4 transpose; the fourth column becomes 0.
    EXPECT_FLOAT_EQ(t[0][3], 0.0f);
    EXPECT_FLOAT_EQ(t[2][3], 0.0f);
}

}  // namespace
