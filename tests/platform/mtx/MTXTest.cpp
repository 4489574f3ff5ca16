#include "platform/mtx/MTX.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(t[0][3], a[3][0]);
    EXPECT_EQ(t[2][1], a[1][2]);
    PSMTX44Transpose(t, t);  // in place
    expectEq(t, a);

    Mtx44 s;
    PSMTX44Scale(s, 2.0f, 3.0f, 4.0f);
    PSMTX44Concat(a, s, r);
    for (int row = 0; row < 4; ++row) {
        EXPECT_FLOAT_EQ(r[row][0], a[row][0] * 2.0f);
        EXPECT_FLOAT_EQ(r[row][1], a[row][1] * 3.0f);
        EXPECT_FLOAT_EQ(r[row][2], a[row][2] * 4.0f);
        EXPECT_FLOAT_EQ(r[row][3], a[row][3]);
    }
}

}  // namespace
