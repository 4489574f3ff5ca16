/*
 * Pins down the conventions of Mat4f: points are row vectors on the left of the matrix, the
 * translation sits in row 3, and a product a * b applies a first. Small cases with known answers
 * fix signs and order, while someRigid supplies a less symmetric matrix for checking one operation
 * against another. Most comparisons go through expectNear because sines and products round; exact
 * equality is kept for results whose two sides must hold the same values.
 */
#include "elem/bent/math/Mat4f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elem/bent/math/DualMat4f.h"

namespace bent {
namespace {

constexpr float kPi = 3.14159265f;

void expectNear(const Vec3f& a, const Vec3f& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void expectNear(const Mat4f& a, const Mat4f& b, float tol = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << r << "," << c;
    }
}

// The axis is not unit length, yet the result is rigid because loadRotate ignores that length.
// loadInverseRigid is tested on it, so adding scale here would break those checks.
Mat4f someRigid() {
    Mat4f m;
    m.loadRotate(Vec3f(1, 2, -0.5f), 0.7f);
    m.setTranslation(Vec3f(3, -4, 5));
    return m;
}

TEST(Mat4fTest, RotationConventions) {
    Mat4f r;
    r.loadRotate(Vec3f(0, 0, 1), kPi / 2);
    expectNear(r.transformPoint(Vec3f(1, 0, 0)), Vec3f(0, 1, 0));
    Mat4f r2;
    r2.loadRotate(Vec3f(0, 0, 2), kPi / 2);  // axis length does not matter
    expectNear(r2, r);

    Vec3f t(1, 2, 3);
    Mat4f local, world;
    local.loadTranslate(t);
    // A local rotation acts before the translation, so the origin still lands on t. The world
    // rotation below acts after it and turns t itself: (1, 2, 3) by a quarter turn about z becomes
    // (-2, 1, 3).
    local.localRotate(Vec3f(0, 0, 1), kPi / 2);
    expectNear(local.getTranslation(), t);
    world.loadTranslate(t);
    world.worldRotate(Vec3f(0, 0, 1), kPi / 2);
    expectNear(world.getTranslation(), Vec3f(-2, 1, 3));
}

TEST(Mat4fTest, LookAtAndTextureMatrix) {
    Mat4f v;
    v.loadLookAt(Vec3f(0, 0, 5), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    expectNear(v, Mat4f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1));
    // The view looks down -z, so a target 5 units ahead of the eye gets z = -5.
    expectNear(v.transformPoint(Vec3f(0, 0, 0)), Vec3f(0, 0, -5));
    // Degenerate input leaves axes zero instead of dividing by zero.
    Mat4f d;
    d.loadLookAt(Vec3f(1, 1, 1), Vec3f(1, 1, 1), Vec3f(0, 1, 0));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(d.m[r][c]));
    }

    Mat4f tex;
    tex.loadTextureMatrix(2, 0, Vec2f(0.5f, 0.25f));
    EXPECT_EQ(tex, Mat4f(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0.5f, 0.25f, 0, 1));
    // The angle is in degrees: 90 puts the sine, 1, in row 0 and its negative in row 1.
    tex.loadTextureMatrix(1, 90, Vec2f(0, 0));
    EXPECT_NEAR(tex.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(tex.m[1][0], -1.0f, 1e-6f);
}

TEST(Mat4fTest, ProjectionsMapDepthToConsoleRange) {
    struct Case {
        const char* name;
        Mat4f m;
    };
    Mat4f persp, ortho, orthoOff;
    persp.loadRHPerspectiveGameCube(-1, 1, -1, 1, 1, 100);
    ortho.loadRHOrthoGameCube(640, 480, 1, 100);
    orthoOff.loadRHOrthoGameCube(0, 640, 0, 480, 1, 100);
    for (const Case& c : {Case{"persp", persp}, Case{"ortho", ortho}, Case{"off", orthoOff}}) {
        Vec4f nearP, farP;
        // Points in front of the camera have negative z, so -1 lies on the near plane and -100 on
        // the far one. After the divide by w, near maps to -1 and far to 0, not to +1.
        c.m.transformPointHomog(Vec3f(0, 0, -1), &nearP);
        c.m.transformPointHomog(Vec3f(0, 0, -100), &farP);
        EXPECT_NEAR(nearP.z / nearP.w, -1.0f, 1e-5f) << c.name;
        EXPECT_NEAR(farP.z / farP.w, 0.0f, 1e-5f) << c.name;
    }
    Vec4f p;
    persp.transformPointHomog(Vec3f(0, 0, -7), &p);
    EXPECT_FLOAT_EQ(p.w, 7.0f);  // clip w is -z
    // With bounds 0 to 640 and 0 to 480, the corner (640, 0) is the right edge at x = 1 and the
    // bottom edge at y = -1.
    orthoOff.transformPointHomog(Vec3f(640, 0, -1), &p);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, -1.0f, 1e-6f);
}

TEST(Mat4fTest, Inverses) {
    Mat4f m = someRigid();
    Mat4f inv = m;
    inv.loadInverseRigid();
    expectNear(m * inv, Mat4f::identity);
    inv.loadInverseRigid();
    expectNear(inv, m);

    // A general matrix with a projective column.
    Mat4f g(2, 1, 0, 0.5f, -1, 3, 2, 0, 0, 1, 4, 1, 5, -2, 1, 2);
    Mat4f gi;
    invert4x4f(&g.m[0][0], &gi.m[0][0]);
    expectNear(g * gi, Mat4f::identity);

    // Affine inverse ignores junk in column 3.
    Mat4f a = someRigid();
    a.localScale(Vec3f(2, 3, 0.5f));
    Mat4f junk = a;
    junk.m[0][3] = 7;
    junk.m[1][3] = -2;
    junk.m[2][3] = 9;
    junk.m[3][3] = 4;
    Mat4f ai, ji;
    invert4x3f(&a.m[0][0], &ai.m[0][0]);
    invert4x3f(&junk.m[0][0], &ji.m[0][0]);
    EXPECT_EQ(ai, ji);
    expectNear(a * ai, Mat4f::identity);
}

TEST(Mat4fTest, ScalesAndTransforms) {
    Mat4f base = someRigid();
    Vec3f s(2, 3, 4);
    Mat4f sm;
    PSMTX44Scale(sm.m, s.x, s.y, s.z);

    Mat4f ls = base;
    ls.localScale(s);
    expectNear(ls, sm * base);
    Mat4f ws = base;
    // World scale multiplies on the right and so scales the translation too, whereas local scale
    // leaves row 3 alone. The 3x3 form below scales the columns of the upper rows but keeps the
    // translation.
    ws.worldScale(s);
    expectNear(ws, base * sm);
    Mat4f w3 = base;
    w3.worldScale3x3(s);
    expectNear(w3.getTranslation(), base.getTranslation());
    expectNear(w3.getRow(1), mul(base.getRow(1), s));

    Vec3f v(1, -2, 0.5f);
    Vec3f tv;
    base.transformVector(v, &tv);
    expectNear(base.transformPoint(v), tv + base.getTranslation());
    Vec4f col;
    // The transposed product takes dot products with rows, so a unit x vector picks out column 0
    // rather than row 0.
    base.transformHomogTranspose(Vec4f(1, 0, 0, 0), &col);
    EXPECT_EQ(col, Vec4f(base.m[0][0], base.m[1][0], base.m[2][0], base.m[3][0]));
}

TEST(Mat4fTest, EqualityAndConstants) {
    Mat4f a = Mat4f::zero;
    Mat4f b = Mat4f::zero;
    b.m[2][1] = -0.0f;
    EXPECT_TRUE(a == b);
    b.m[2][1] = std::numeric_limits<float>::quiet_NaN();
    // Equality compares floats by value, not by bytes: -0 equals 0, and a matrix holding a NaN
    // differs even from itself.
    EXPECT_FALSE(b == b);
    Mat4f id;
    id.loadIdentity();
    EXPECT_EQ(id, Mat4f::identity);
    EXPECT_EQ(DualMat4f::identity.inv, Mat4f::identity);
    EXPECT_EQ(DualMat4f::zero.mat, Mat4f::zero);
}

}  // namespace
}  // namespace bent
