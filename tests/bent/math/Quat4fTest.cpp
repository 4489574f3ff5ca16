/*
 * Checks quaternions against the matrices they stand for, then the conversions back, powers and
 * the three blends. The product a * b applies b first, the reverse of the matrix product, and most
 * later cases build on that. Since q and -q are one rotation, expectSameRotation is used where the
 * sign is free, and expectNear where the sign is part of the result. The last test holds the batch
 * blend to the single blend bit for bit.
 */
#include "elem/bent/math/Quat4f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace bent {
namespace {

constexpr float kPi = 3.14159265f;
// Sine and cosine of 45 degrees, the half angle of a quarter turn.
constexpr float kS = 0.70710677f;

// The axis is a copy and may have any length except zero: a zero axis stays zero and would leave a
// quaternion that is not unit length in general.
Quat4f axisAngle(Vec3f axis, float angle) {
    axis.normalize();
    float s = std::sin(angle / 2);
    return Quat4f(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

void expectNear(const Quat4f& a, const Quat4f& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}

// q or -q: the same rotation.
void expectSameRotation(const Quat4f& a, const Quat4f& b, float tol = 1e-5f) {
    expectNear(dot(a, b) < 0 ? -a : a, b, tol);
}

void expectNear(const Vec3f& a, const Vec3f& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const Quat4f kSamples[] = {
    axisAngle(Vec3f(0, 0, 1), 0.3f),  axisAngle(Vec3f(1, 2, 3), 2.0f),
    axisAngle(Vec3f(0, 1, 0), kPi),   axisAngle(Vec3f(-1, 0.5f, 0.2f), 3.0f),
    axisAngle(Vec3f(1, 0, 0), -1.2f), axisAngle(Vec3f(0.3f, -0.9f, 0.1f), 5.5f),
};

TEST(Quat4fTest, ProductAndMatrixConventions) {
    Quat4f zx = Quat4f(0, 0, kS, kS) * Quat4f(kS, 0, 0, kS);
    expectNear(zx, Quat4f(0.5f, 0.5f, 0.5f, 0.5f), 1e-6f);
    Mat4f m;
    zx.toMatrix4(&m);
    expectNear(m.transformVector(Vec3f(0, 1, 0)), Vec3f(0, 0, 1));  // X first, then Z

    // M(a * b) = M(b) * M(a), and the matrix agrees with loadRotate.
    for (const Quat4f& a : kSamples) {
        for (const Quat4f& b : kSamples) {
            Mat4f ma, mb, mab;
            a.toMatrix4(&ma);
            b.toMatrix4(&mb);
            (a * b).toMatrix4(&mab);
            Mat4f prod = mb * ma;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) EXPECT_NEAR(mab.m[r][c], prod.m[r][c], 1e-5f);
            }
        }
        Vec3f v(0.3f, -1.0f, 2.0f), viaQ;
        a.transform(v, &viaQ);
        Mat4f m4;
        a.toMatrix4(&m4);
        expectNear(viaQ, m4.transformVector(v));
        // With row vectors, the rows of the matrix are the images of the x, y and z axes, which is
        // what transformAxis computes.
        for (int axis = 0; axis < 3; ++axis) expectNear(a.transformAxis(axis), m4.getRow(axis));
        expectNear(a.transformYAxis(), m4.getRow(1));
    }
    Mat4f rz;
    rz.loadRotate(Vec3f(0, 0, 1), 0.3f);
    Mat4f qz;
    kSamples[0].toMatrix4(Vec3f(1, 2, 3), &qz);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(qz.m[r][c], rz.m[r][c], 1e-6f);
    }
    EXPECT_EQ(qz.getTranslation(), Vec3f(1, 2, 3));
    EXPECT_EQ(qz.m[3][3], 1.0f);
}

TEST(Quat4fTest, FromMatrixRoundTrips) {
    for (const Quat4f& q : kSamples) {
        Mat4f m;
        q.toMatrix4(&m);
        Quat4f back;
        back.setFromMatrix(m);
        expectSameRotation(back, q);

        Mat4f scaled = m;
        // A uniform scale of 3 and a translation must not affect the recovered rotation.
        scaled.localScale(3.0f);
        scaled.setTranslation(Vec3f(5, 6, 7));
        Quat4f fromScaled;
        fromScaled.setFromMatrixUScale(scaled);
        expectSameRotation(fromScaled, back, 1e-5f);
    }
    Mat4f y180;
    y180.loadRotate(Vec3f(0, 1, 0), kPi);  // trace -1: pivot on axis 1
    Quat4f q;
    q.setFromMatrix(y180);
    // A half turn about y may come back as +y or -y, hence the absolute value.
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-6f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
}

TEST(Quat4fTest, ApproxAcosAndPower) {
    EXPECT_NEAR(approx_acosf(0.5f), 1.0471976f, 1e-6f);
    // Input outside -1 to 1 is clamped to the nearer end, giving 0 or pi instead of NaN.
    EXPECT_EQ(approx_acosf(1.5f), 0.0f);
    EXPECT_EQ(approx_acosf(-2.0f), 3.1415927f);
    for (float x = -0.99f; x < 1.0f; x += 0.0725f)
        EXPECT_NEAR(approx_acosf(x), std::acos(x), 2e-6f);

    for (const Quat4f& q : kSamples) expectNear(q.powf(0.0f), Quat4f());
    // A turn of 270 degrees has negative w. The power works on the shorter form, so even exponent
    // 1 returns the turn of -90 degrees, which is the negated quaternion.
    Quat4f threeQuarter = axisAngle(Vec3f(0, 0, 1), 1.5f * kPi);
    expectNear(threeQuarter.powf(1.0f), axisAngle(Vec3f(0, 0, 1), -0.5f * kPi));
    expectNear(axisAngle(Vec3f(1, 2, 3), 1.0f).powf(0.5f), axisAngle(Vec3f(1, 2, 3), 0.5f));
}

TEST(Quat4fTest, Blends) {
    Quat4f a = kSamples[1];
    Quat4f b = kSamples[3];
    // lerp: hemisphere-corrected, w never negative.
    Quat4f l = lerp(0.0f, a, -a);
    // The components are compared directly because the sign is fixed: lerp returns the form whose
    // w is not negative.
    expectNear(l, a.w < 0 ? -a : a);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        Quat4f r = lerp(t, a, b);
        EXPECT_GE(r.w, 0.0f);
        EXPECT_NEAR(dot(r, r), 1.0f, 1e-5f);
    }
    expectSameRotation(lerp(1.0f, a, -b), b);

    // slerp flips the first quaternion, follows the shorter arc.
    Quat4f negB = -b;
    ASSERT_LT(dot(a, negB), 0.0f);
    // With a negative dot product the first input is negated, so t = 0 yields -a and not a.
    // Comparing rotations alone would miss that.
    expectNear(slerp(0.0f, a, negB), -a);
    expectNear(slerp(1.0f, a, b), b);
    // Equal inputs have no angle between them, where the usual sine weights would be 0 / 0.
    for (float t : {0.0f, 0.3f, 1.0f}) expectNear(slerp(t, a, a), a);
    Quat4f z0 = axisAngle(Vec3f(0, 0, 1), 0.2f), z1 = axisAngle(Vec3f(0, 0, 1), 1.0f);
    // A quarter of the way from 0.2 to 1.0 is 0.2 + 0.25 * 0.8 = 0.4.
    expectNear(slerp(0.25f, z0, z1), axisAngle(Vec3f(0, 0, 1), 0.4f));
}

TEST(Quat4fTest, SwingTwistBlend) {
    Quat4f a = kSamples[1];
    Quat4f b = kSamples[4];
    for (int axis = 0; axis < 3; ++axis) {
        expectSameRotation(xlerp(0.0f, a, b, axis), a);
        expectSameRotation(xlerp(1.0f, a, b, axis), b);
    }
    // b = a rolled about its own X by 0.8: X stays put, the roll is blended.
    Quat4f rolled = a * axisAngle(Vec3f(1, 0, 0), 0.8f);
    Quat4f half = xlerp(0.5f, a, rolled, 0);
    // The roll is the right factor, so it acts first, about the local X. Both ends therefore share
    // one X direction, and the blend only halves the roll from 0.8 to 0.4.
    expectNear(half.transformXAxis(), a.transformXAxis());
    expectSameRotation(half, a * axisAngle(Vec3f(1, 0, 0), 0.4f));
    // Opposite axis directions still give a unit result.
    Quat4f flip = a * axisAngle(Vec3f(0, 0, 1), kPi);
    // A half turn about local z reverses X, so no single shortest arc joins the two directions.
    // Just the length is checked, not which way the blend went.
    Quat4f mid = xlerp(0.5f, a, flip, 0);
    EXPECT_NEAR(dot(mid, mid), 1.0f, 1e-4f);
}

// The batch form runs the same arithmetic in another order: every result
// equals the single blend's to the bit, across block boundaries, for equal,
// rolled, opposite and unrelated pairs, and in place.
TEST(Quat4fTest, BatchSwingTwistMatchesSingle) {
    std::vector<float> t;
    std::vector<Quat4f> a, b;
    const float ts[] = {0.0f, 1.0f, 0.37f, 0.5f, 0.999f, 0.01f};
    // Counts the pairs added so far and selects both the t value and the unrelated partners.
    // Changing the number of entries in others changes which t goes with which kind of pair.
    int k = 0;
    for (const Quat4f& p : kSamples) {
        const Quat4f others[] = {p,
                                 p * axisAngle(Vec3f(1, 0, 0), 0.8f),
                                 p * axisAngle(Vec3f(0, 0, 1), kPi),
                                 kSamples[(k + 1) % 6],
                                 -kSamples[(k + 3) % 6],
                                 p * axisAngle(Vec3f(0, 1, 0), 1e-4f)};
        for (const Quat4f& q : others) {
            a.push_back(p);
            b.push_back(q);
            t.push_back(ts[k++ % 6]);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<Quat4f> out(a.size()), inPlace = a;
        xlerp(int(a.size()), t.data(), a.data(), b.data(), axis, out.data());
        // Here the output overwrites the first input, so an element must be read before it is
        // written.
        xlerp(int(a.size()), t.data(), inPlace.data(), b.data(), axis, inPlace.data());
        for (size_t i = 0; i < a.size(); ++i) {
            Quat4f one = xlerp(t[i], a[i], b[i], axis);
            // A byte comparison is stricter than ==, as it tells -0 from 0.
            EXPECT_EQ(std::memcmp(&one, &out[i], sizeof one), 0) << axis << " " << i;
            EXPECT_EQ(std::memcmp(&one, &inPlace[i], sizeof one), 0) << axis << " " << i;
        }
    }
}

}  // namespace
}  // namespace bent
