/*
 * Checks the vector function evaluator against worked results. A table runs each function id from
 * 0 to 26 at least once through construction and eval, and compares the first output with a
 * tolerance. The later tests cover what eval does around the function itself: clearing non-finite
 * results, ids out of range, and input or output counts that are too small. The last one fixes the
 * descriptive strings, which also label a failed comparison in the table test.
 */
#include "elem/bent/eval/MathExpr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bent {
namespace {

// The tolerance is absolute and applies to each component on its own; the id serves just to name
// the function when a check fails.
void expectNear(const Vec3f& got, const Vec3f& want, int id) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << MathExpr::getFunctionName(id);
    EXPECT_NEAR(got.y, want.y, 1e-5f) << MathExpr::getFunctionName(id);
    EXPECT_NEAR(got.z, want.z, 1e-5f) << MathExpr::getFunctionName(id);
}

TEST(MathExprTest, Functions) {
    // Functions of one input still get b as their second, so a result that wrongly mixed it in
    // would miss the expected value.
    const Vec3f a(1, 2, 3), b(4, -5, 0.5f);
    const float pi = 3.14159265f;
    // Expected values are worked by hand. Id 4 goes component by component: 2^3 = 8, 9^0.5 = 3,
    // 4^-1 = 0.25. Id 15 is 1*4 + 2*-5 + 3*0.5 = -4.5, with y and z zero.
    struct Case {
        int id;
        Vec3f in0, in1, want;
    } cases[] = {
        {0, a, b, Vec3f(5, -3, 3.5f)},
        {1, a, b, Vec3f(-3, 7, 2.5f)},
        {2, a, b, Vec3f(4, -10, 1.5f)},
        {3, a, b, Vec3f(0.25f, -0.4f, 6)},
        {4, Vec3f(2, 9, 4), Vec3f(3, 0.5f, -1), Vec3f(8, 3, 0.25f)},
        {5, Vec3f(0, 2, 4), b, Vec3f(0, 0.5f, 0.25f)},  // 1/0 is cleared
        {6, Vec3f(4, 16, 0.25f), b, Vec3f(0.5f, 0.25f, 2)},
        {7, Vec3f(4, 0, -9), b, Vec3f(2, 0, -9)},
        {8, Vec3f(0, pi / 2, pi / 6), b, Vec3f(0, 1, 0.5f)},
        {9, Vec3f(0, pi, pi / 3), b, Vec3f(1, -1, 0.5f)},
        {10, Vec3f(0, pi / 4, 0), b, Vec3f(0, 1, 0)},
        {11, Vec3f(0, 1, 0.5f), b, Vec3f(0, pi / 2, pi / 6)},
        {12, Vec3f(1, 0, -1), b, Vec3f(0, pi / 2, pi)},
        {13, Vec3f(0, 1, -1), b, Vec3f(0, pi / 4, -pi / 4)},
        {14, Vec3f(1, 0, -1), Vec3f(0, -1, 0), Vec3f(pi / 2, pi, -pi / 2)},
        {15, a, b, Vec3f(-4.5f, 0, 0)},
        {16, Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)},
        {17, Vec3f(3, 0, 4), b, Vec3f(5, 0, 0)},
        {18, Vec3f(3, 0, 4), b, Vec3f(25, 0, 0)},
        {19, Vec3f(0, 3, 4), b, Vec3f(0, 0.6f, 0.8f)},
        {19, Vec3f(), b, Vec3f()},
        {20, Vec3f(1, 1, 1), Vec3f(4, 5, 1), Vec3f(5, 0, 0)},
        {21, Vec3f(1, 1, 1), Vec3f(4, 5, 1), Vec3f(25, 0, 0)},
        {22, Vec3f(1, 0, 0), Vec3f(0, 2, 0), Vec3f(pi / 2, 0, 0)},
        {22, Vec3f(1, 1, 0), Vec3f(2, 0, 0), Vec3f(pi / 4, 0, 0)},
        // Straight up: pitch 90 degrees; facing -x: heading +90 degrees.
        {23, Vec3f(0, 0, 2), b, Vec3f(pi / 2, 0, 0)},
        {23, Vec3f(-1, 0, 0), b, Vec3f(0, 0, pi / 2)},
        {24, Vec3f(1, 1, 1), Vec3f(1, 3, 1), Vec3f(0, 0, 0)},
        {24, Vec3f(2, 1, 1), Vec3f(1, 0, 1), Vec3f(0, 0, 3 * pi / 4)},
        {25, Vec3f(1, 0, 0), Vec3f(0, 3, 0), Vec3f(1, 0, 0)},
        {25, Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(std::sqrt(0.5f), 0, 0)},
        {26, Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(std::sqrt(0.5f), 0, 0)},
        {26, Vec3f(1, 0, 0), Vec3f(-2, 0, 0), Vec3f(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        Vec3f in[2] = {c.in0, c.in1};
        // Starting from 99 shows that functions with a scalar result also set y and z, as their
        // expected zeros would not match otherwise.
        Vec3f out(99, 99, 99);
        MathExpr(c.id).eval(in, 2, &out, 1);
        expectNear(out, c.want, c.id);
    }
}

TEST(MathExprTest, NonFiniteResultsBecomeZeroInEveryOutput) {
    // 0/0, 1/0 and -1/0, and a second output that already held junk.
    Vec3f in[2] = {Vec3f(0, 1, -1), Vec3f(0, 0, 0)};
    // The function writes the first output alone, yet the clean-up runs over both: infinity and
    // NaN turn into 0 while the finite 2 stays.
    Vec3f out[2] = {Vec3f(), Vec3f(INFINITY, 2, std::nanf(""))};
    MathExpr(MATHEXPR_DIV).eval(in, 2, out, 2);
    EXPECT_EQ(out[0], Vec3f(0, 0, 0));
    EXPECT_EQ(out[1], Vec3f(0, 2, 0));
    // The angle with a zero vector is 0, not NaN.
    MathExpr(MATHEXPR_ANGLE).eval(in, 2, out, 1);
    EXPECT_EQ(out[0], Vec3f(0, 0, 0));
}

TEST(MathExprTest, UnknownIdKeepsTheOutput) {
    Vec3f in[2] = {Vec3f(1, 2, 3), Vec3f(4, 5, 6)};
    // Ids 27 and -1 lie just outside the valid range. No function writes here, but the clean-up
    // still runs, so the infinity becomes 0 and 7 and 9 survive.
    Vec3f out(7, INFINITY, 9);
    MathExpr(27).eval(in, 2, &out, 1);
    EXPECT_EQ(out, Vec3f(7, 0, 9));
    MathExpr(-1).eval(in, 2, &out, 1);
    EXPECT_EQ(out, Vec3f(7, 0, 9));
}

// Fewer inputs than the function reads: the missing ones are zero vectors;
// no output array means nothing is written.
TEST(MathExprTest, MissingInputsAndOutputs) {
    // The second vector lies beyond the count of 1 passed below. If eval read it anyway, the sum
    // would be near 100 and not (1, 2, 3).
    Vec3f in[2] = {Vec3f(1, 2, 3), Vec3f(100, 100, 100)};
    Vec3f out;
    MathExpr(MATHEXPR_ADD).eval(in, 1, &out, 1);
    EXPECT_EQ(out, Vec3f(1, 2, 3));
    // With the missing point taken as zero, the distance is sqrt(1 + 4 + 9) = sqrt(14).
    MathExpr(MATHEXPR_DIST).eval(in, 1, &out, 1);
    EXPECT_NEAR(out.x, std::sqrt(14.0f), 1e-5f);
    MathExpr(MATHEXPR_ADD).eval(nullptr, 0, &out, 1);
    EXPECT_EQ(out, Vec3f(0, 0, 0));

    Vec3f untouched(5, 5, 5);
    // A valid pointer with a count of 0 is left alone: the count decides.
    MathExpr(MATHEXPR_ADD).eval(in, 2, &untouched, 0);
    EXPECT_EQ(untouched, Vec3f(5, 5, 5));
}

TEST(MathExprTest, FunctionNames) {
    EXPECT_STREQ(MathExpr::getFunctionName(0), "in0 + in1 -> out0");
    EXPECT_STREQ(MathExpr::getFunctionName(4), "in0 ^ in1 -> out0");
    EXPECT_STREQ(MathExpr::getFunctionName(15), "dot(in0, in1) -> out0.x");
    EXPECT_STREQ(MathExpr::getFunctionName(18), "lengthSquared(in0) -> out0.x");
    EXPECT_STREQ(MathExpr::getFunctionName(24), "direction(in0, in1) -> out0");
    EXPECT_STREQ(MathExpr::getFunctionName(26), "cos(in0, in1) -> out0.x");
    // Ids on both sides of the range give a printable string, never null, so the result can go
    // straight into a message.
    EXPECT_STREQ(MathExpr::getFunctionName(27), "<unknown>");
    EXPECT_STREQ(MathExpr::getFunctionName(-1), "<unknown>");
}

}  // namespace
}  // namespace bent
