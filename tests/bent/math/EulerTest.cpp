#include "elem/bent/math/Euler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace bent {
namespace {

constexpr float kPi = 3.14159265f;

float wrapDiff(float a, float b) {
    float d = std::fmod(a - b, 2 * kPi);
    if (d > kPi) d -= 2 * kPi;
    if (d < -kPi) d += 2 * kPi;
    return d;
}

void expectNear(const Vec3f& a, const Vec3f& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

Mat4f junkFilled() {
    Mat4f m;
    for (auto& row : m.m) {
        for (float& e : row) e = 9.0f;
    }
    return m;
}

// First, second and third angle of an order; the second inside +-90 degrees.
const Vec3f kAngles[] = {
    {0.3f, -0.4f, 1.1f},
    {-2.5f, 1.2f, 0.7f},
    {3.0f, -1.4f, -3.0f},
    {0.0f, 0.5f, -2.0f},
};

Euler inOrder(const Vec3f& a, int o) {
    Euler e;
    for (int n = 0; n < 3; ++n) e[Euler::s_axesPerRotateOrder[o][n]] = a[n];
    return e;
}

TEST(EulerTest, OrdersApplyFirstAxisFirst) {
    struct Case {
        Euler e;
        int order;
        Vec3f out;  // image of (0, 1, 0)
    } cases[] = {
        {{kPi / 2, 0, 0}, Euler::XYZ, {0, 0, 1}},
        {{kPi / 2, 0, kPi / 2}, Euler::XYZ, {0, 0, 1}},   // X, then Z leaves it
        {{kPi / 2, 0, kPi / 2}, Euler::ZYX, {-1, 0, 0}},  // Z, then X leaves it
    };
    for (const Case& c : cases) {
        Mat4f m;
        eulerToMatrix4(c.e, c.order, &m);
        expectNear(m.transformVector(Vec3f(0, 1, 0)), c.out);
    }
    // R_i * R_j * R_k in row-vector form, for every order.
    for (int o = 0; o < 6; ++o) {
        Euler e = inOrder(kAngles[1], o);
        Mat4f expect = Mat4f::identity;
        for (int a = 0; a < 3; ++a) {
            int axis = Euler::s_axesPerRotateOrder[o][a];
            Vec3f unit;
            unit[axis] = 1;
            Mat4f r;
            r.loadRotate(unit, e[axis]);
            expect = expect * r;
        }
        Mat4f m;
        eulerToMatrix4(e, o, &m);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expect.m[r][c], 1e-5f) << o;
        }
    }
}

TEST(EulerTest, MatrixQuaternionAndBackForAllOrders) {
    for (int o = 0; o < 6; ++o) {
        for (const Vec3f& angles : kAngles) {
            Euler e = inOrder(angles, o);
            Mat4f fromAngles = junkFilled();
            eulerToMatrix3(e, o, &fromAngles);
            Mat4f fromQuat = junkFilled();
            eulerToQuat(e, o).toMatrix3(&fromQuat);
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    EXPECT_NEAR(fromAngles.m[r][c], fromQuat.m[r][c], 1e-5f) << o;
                }
            }
            EXPECT_EQ(fromAngles.m[3][1], 9.0f);  // the 3x3 form writes only 3x3

            Euler viaQuat(eulerToQuat(e, o), o);
            Mat4f m4;
            eulerToMatrix4(e, o, &m4);
            Euler viaMat(m4, o);
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(wrapDiff(viaQuat[a], e[a]), 0.0f, 2e-4f) << "order " << o;
                EXPECT_NEAR(wrapDiff(viaMat[a], e[a]), 0.0f, 2e-4f) << "order " << o;
            }
        }
    }
}

TEST(EulerTest, DualFormAndZeroAngles) {
    DualMat4f d;
    eulerToMatrix4(inOrder(kAngles[0], Euler::YXZ), Euler::YXZ, &d);
    Mat4f prod = d.mat * d.inv;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(prod.m[r][c], Mat4f::identity.m[r][c], 1e-6f);
    }
    for (int o = 0; o < 6; ++o) {
        Mat4f m;
        eulerToMatrix4(Euler(0, 0, 0), o, &m);
        EXPECT_EQ(m, Mat4f::identity);
        eulerToMatrix4(Euler(-0.0f, 0, 0), o, &m);  // the general path
        EXPECT_EQ(m, Mat4f::identity);
        eulerToMatrix4(Euler(0, 0, 0), o, &d);
        EXPECT_EQ(d.mat, Mat4f::identity);
        EXPECT_EQ(d.inv, Mat4f::identity);
    }
}

TEST(EulerTest, GimbalLock) {
    // Second angle at 90 degrees: the first comes back 0, the third takes
    // the combined turn, and the rotation is unchanged.
    // |t| exactly 1, and just above the 0.9999 threshold.
    for (int n = 0; n < 12; ++n) {
        int o = n % 6;
        int i = Euler::s_axesPerRotateOrder[o][0];
        int j = Euler::s_axesPerRotateOrder[o][1];
        Euler e;
        e[i] = 0.4f;
        e[j] = n < 6 ? kPi / 2 : -std::asin(0.99995f);
        Quat4f q = eulerToQuat(e, o);
        Euler back(q, o);
        EXPECT_EQ(back[i], 0.0f) << o;
        // Off the exact lock the branch drops a turn of order sqrt(1 - t^2).
        float tol = n < 6 ? 1e-3f : 1e-2f;
        Mat4f a, b;
        q.toMatrix4(&a);
        eulerToMatrix4(back, o, &b);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << o;
        }
    }
}

// t of the conversion from a quaternion: 2 (qi qk - s w qj).
float gimbalT(const Quat4f& q, int o) {
    int i = Euler::s_axesPerRotateOrder[o][0];
    int j = Euler::s_axesPerRotateOrder[o][1];
    int k = Euler::s_axesPerRotateOrder[o][2];
    float s = Euler::s_antisymRotateOrder[o];
    return 2.0f * (q[i] * q[k] - s * q.w * q[j]);
}

// The quaternion of angles (0.4, about asin(-s t), -0.7) in order o whose t
// is exactly the wanted value: the second angle is stepped float by float.
bool quatWithT(int o, float want, Quat4f* out) {
    int i = Euler::s_axesPerRotateOrder[o][0];
    int j = Euler::s_axesPerRotateOrder[o][1];
    int k = Euler::s_axesPerRotateOrder[o][2];
    float s = Euler::s_antisymRotateOrder[o];
    const float centre = std::asin(-s * want);
    for (float dir : {1.0f, -1.0f}) {
        float second = centre;
        for (int n = 0; n < 5000; ++n, second = std::nextafter(second, dir * 10.0f)) {
            Euler e;
            e[i] = 0.4f;
            e[j] = second;
            e[k] = -0.7f;
            Quat4f q = eulerToQuat(e, o);
            if (gimbalT(q, o) == want) {
                *out = q;
                return true;
            }
        }
    }
    return false;
}

TEST(EulerTest, GimbalThresholdIsPinnedAtExactly0_9999) {
    // |t| up to 0.9999 keeps the general formulas (the first angle comes
    // back); the next float above takes the gimbal branch (first angle 0).
    const float limit = 0.9999f;
    const float above = std::nextafter(limit, 2.0f);
    const float below = std::nextafter(limit, 0.0f);
    struct Case {
        float t;
        bool gimbal;
    } cases[] = {
        {0.999f, false}, {below, false},  {limit, false}, {above, true},
        {-below, false}, {-limit, false}, {-above, true},
    };
    for (int o = 0; o < 6; ++o) {
        int i = Euler::s_axesPerRotateOrder[o][0];
        for (const Case& c : cases) {
            Quat4f q;
            ASSERT_TRUE(quatWithT(o, c.t, &q)) << "order " << o << " t " << c.t;
            Euler back(q, o);
            if (c.gimbal)
                EXPECT_EQ(back[i], 0.0f) << "order " << o << " t " << c.t;
            else
                EXPECT_NEAR(back[i], 0.4f, 1e-3f) << "order " << o << " t " << c.t;
        }
    }
}

TEST(EulerTest, OrderOutsideRangeIsIdentity) {
    const Euler angles = inOrder(kAngles[0], 0);
    for (int o : {6, -1, 1000}) {
        EXPECT_EQ(eulerToQuat(angles, o), Quat4f(0, 0, 0, 1));
        Mat4f m = junkFilled();
        eulerToMatrix4(angles, o, &m);
        EXPECT_EQ(m, Mat4f::identity);
        DualMat4f d;
        eulerToMatrix4(angles, o, &d);
        EXPECT_EQ(d.inv, Mat4f::identity);
        Euler fromQ(eulerToQuat(angles, 0), o);
        Euler fromM(Mat4f::identity, o);
        EXPECT_EQ(fromQ.x + fromQ.y + fromQ.z, 0.0f);
        EXPECT_EQ(fromM.x + fromM.y + fromM.z, 0.0f);
    }
}

}  // namespace
}  // namespace bent
