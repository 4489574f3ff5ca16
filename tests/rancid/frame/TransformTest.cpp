/*
 * Checks the projection setters and the frustums built from them, on state that is global and
 * carries over from one test to the next. A setter fills the projection matrix, its transpose for
 * GX and the view-space planes. Setting the camera then carries those planes into world space.
 * Tests probe the planes with sample points or compare them with the matrix, and use the GX call
 * log to see whether a projection was sent.
 */
#include "elem/rancid/frame/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gx/GXCallLog.h"

using namespace rancid;
using rancid_internals::g_projectionMatrix;
using rancid_internals::g_viewFrustum;

namespace {

// Counts since the last clearCallLog, adding both GX entry points so that either way of sending a
// projection is seen.
int projectionsSent() {
    return gx::countCalls("GXSetProjection") + gx::countCalls("GXSetProjectionv");
}

void expectPlane(const bent::Plane4f& p, float a, float b, float c, float d) {
    EXPECT_NEAR(p.normal.x, a, 1e-5f);
    EXPECT_NEAR(p.normal.y, b, 1e-5f);
    EXPECT_NEAR(p.normal.z, c, 1e-5f);
    EXPECT_NEAR(p.d, d, 1e-4f);
}

// Plane normals point inwards and only a negative distance rejects, so a point lying exactly on a
// plane is inside.
bool insideFrustum(const bent::ClipFrustum& f, const bent::Vec3f& p) {
    for (int i = 0; i < f.numPlanes; ++i)
        if (f.planes[i].distance(p) < 0.0f) return false;
    return true;
}

// What the matrix keeps: -w <= z <= 0 and |x|, |y| <= w in clip space.
bool insideClip(const bent::Mat4f& m, const bent::Vec3f& p) {
    bent::Vec4f c;
    m.transformPointHomog(p, &c);
    // Requiring w > 0 drops points behind the eye in a perspective projection, where w is -z.
    return c.w > 0 && c.z >= -c.w && c.z <= 0 && std::fabs(c.x) <= c.w && std::fabs(c.y) <= c.w;
}

TEST(Transform, PerspectiveFromFieldsOfView) {
    ASSERT_TRUE(setPerspProjectionAndFrustum(90.0f, 60.0f, 4.0f / 3.0f, 1.0f, 100.0f));
    // tx = 1 exceeds ty * aspect = 0.7698, so the height decides.
    const bent::Mat4f& m = g_projectionMatrix;
    // Half the height at distance 1 is tan(30) = 0.57735, and times 4/3 gives a half width of
    // 0.7698, so the two scales are about 1.299 and 1.732.
    EXPECT_NEAR(m.m[0][0], 2.0f / (2 * 0.7698f), 1e-3f);
    EXPECT_NEAR(m.m[1][1], 2.0f / (2 * 0.57735f), 1e-3f);
    EXPECT_EQ(m.m[2][3], -1.0f);
    // Depth: -near to -1, -far to 0.
    bent::Vec4f c;
    m.transformPointHomog(bent::Vec3f(0, 0, -1), &c);
    EXPECT_NEAR(c.z / c.w, -1.0f, 1e-6f);
    m.transformPointHomog(bent::Vec3f(0, 0, -100), &c);
    EXPECT_NEAR(c.z / c.w, 0.0f, 1e-6f);
    EXPECT_EQ(rancid_internals::g_projectionMatrixType, 0);
}

TEST(Transform, PerspectiveFrustumPlanes) {
    gx::clearCallLog();
    ASSERT_TRUE(setPerspProjectionAndFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 50.0f));
    EXPECT_EQ(projectionsSent(), 1);
    ASSERT_EQ(g_viewFrustum.numPlanes, 6);
    const float k = 0.70710678f;
    expectPlane(g_viewFrustum.planes[0], 0, 0, -1, 0);  // through the eye
    expectPlane(g_viewFrustum.planes[1], 0, 0, 1, 50);
    // With a half width of 1 at distance 1 the sides slope at 45 degrees: this plane keeps x >= z,
    // the next x <= -z. Plane 4 is the top and 5 the bottom here, while the orthographic frustum
    // below has them the other way round.
    expectPlane(g_viewFrustum.planes[2], k, 0, -k, 0);
    expectPlane(g_viewFrustum.planes[3], -k, 0, -k, 0);
    expectPlane(g_viewFrustum.planes[4], 0, -k, -k, 0);
    expectPlane(g_viewFrustum.planes[5], 0, k, -k, 0);
    // GX gets the transpose.
    EXPECT_EQ(rancid_internals::g_projectionMatrixT.m[3][2], g_projectionMatrix.m[2][3]);
}

TEST(Transform, OrthoPlanesAgreeWithTheMatrix) {
    ASSERT_TRUE(setOrthoProjectionAndFrustum(0, 640, 0, 480, 1, -1));
    // Near 1 and far -1 keep z from -1 to 1: plane 0 holds the upper bound and plane 1 the lower,
    // even though near exceeds far.
    expectPlane(g_viewFrustum.planes[0], 0, 0, -1, 1);
    expectPlane(g_viewFrustum.planes[1], 0, 0, 1, 1);
    expectPlane(g_viewFrustum.planes[2], 1, 0, 0, 0);
    expectPlane(g_viewFrustum.planes[3], -1, 0, 0, 640);
    expectPlane(g_viewFrustum.planes[4], 0, 1, 0, 0);
    expectPlane(g_viewFrustum.planes[5], 0, -1, 0, 480);
    EXPECT_EQ(rancid_internals::g_projectionMatrixType, 1);

    // Whatever near and far, the planes keep exactly what the matrix keeps.
    const float ranges[][2] = {{1, -1}, {1, 10000}, {0, 5}, {-3, 7}, {4, 2}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << "near " << r[0] << " far " << r[1]);
        ASSERT_TRUE(setOrthoProjectionAndFrustum(-10, 10, -10, 10, r[0], r[1]));
        // The step grows with the distance from zero, so samples are dense around the small ranges
        // and still reach past 10000.
        for (float z = -12000.0f; z <= 12000.0f; z += 0.5f + std::fabs(z) * 0.25f) {
            bent::Vec3f p(1, 2, z);
            EXPECT_EQ(insideFrustum(g_viewFrustum, p), insideClip(g_projectionMatrix, p)) << z;
        }
        for (float z : {-r[0], -r[1]}) {
            EXPECT_TRUE(insideFrustum(g_viewFrustum, bent::Vec3f(0, 0, z)));
        }
    }
}

TEST(Transform, DegenerateProjectionsKeepThePreviousOne) {
    ASSERT_TRUE(setPerspProjectionAndFrustum(-1.0f, 1.0f, -0.5f, 0.5f, 1.0f, 50.0f));
    const bent::Mat4f before = g_projectionMatrix;
    const bent::Plane4f plane = g_viewFrustum.planes[2];
    const float inf = INFINITY, nan = NAN;
    gx::clearCallLog();
    EXPECT_FALSE(setPerspProjectionAndFrustum(1, 1, -1, 1, 1, 50));
    EXPECT_FALSE(setPerspProjectionAndFrustum(-1, 1, 2, 2, 1, 50));
    EXPECT_FALSE(setPerspProjectionAndFrustum(-1, 1, -1, 1, 5, 5));
    EXPECT_FALSE(setPerspProjectionAndFrustum(-1, inf, -1, 1, 1, 50));
    EXPECT_FALSE(setPerspProjectionAndFrustum(90, 60, 0, 1, 50));
    EXPECT_FALSE(setPerspProjectionAndFrustum(90, 60, -1, 1, 50));
    // Half of 180 degrees is 90, whose tangent has no finite value.
    EXPECT_FALSE(setPerspProjectionAndFrustum(180, 60, 1, 1, 50));
    EXPECT_FALSE(setPerspProjectionAndFrustum(90, 0, 1, 1, 50));
    EXPECT_FALSE(setPerspProjectionAndFrustum(nan, 60, 1, 1, 50));
    EXPECT_FALSE(setOrthoProjectionAndFrustum(0, 0, 0, 480, 1, -1));
    EXPECT_FALSE(setOrthoProjectionAndFrustum(0, 640, 480, 480, 1, -1));
    EXPECT_FALSE(setOrthoProjectionAndFrustum(0, 640, 0, 480, 1, 1));
    // A rejected call must return before anything reaches GX; the log was cleared after the valid
    // setup call.
    EXPECT_EQ(projectionsSent(), 0);
    EXPECT_EQ(g_projectionMatrix, before);
    EXPECT_EQ(g_viewFrustum.planes[2].normal, plane.normal);
}

TEST(Transform, WorldFrustumFollowsTheCameraOnly) {
    ASSERT_TRUE(setPerspProjectionAndFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 50.0f));
    // A camera at (10, 0, 0) turned a quarter about y: it looks down -x.
    bent::Quat4f turn(0, std::sin(0.7853982f), 0, std::cos(0.7853982f));
    // The quaternion takes half the angle, so pi/4 gives the quarter turn. The projection has to
    // be set first, since this call builds the world planes from it.
    setViewMatrixFromCamera(turn, bent::Vec3f(10, 0, 0));
    const bent::ClipFrustum& w = getWorldFrustum();
    ASSERT_EQ(w.numPlanes, 6);
    EXPECT_EQ(&getWorldGuardFrustum(), &w);
    EXPECT_TRUE(insideFrustum(w, bent::Vec3f(0, 0, 0)));     // 10 ahead
    EXPECT_FALSE(insideFrustum(w, bent::Vec3f(20, 0, 0)));   // behind
    EXPECT_FALSE(insideFrustum(w, bent::Vec3f(-45, 0, 0)));  // past far
    // Only 5 ahead but 8 sideways, where the half width is 5.
    EXPECT_FALSE(insideFrustum(w, bent::Vec3f(5, 0, 8)));    // off to the side

    // Neither a new projection nor a low-level view matrix moves it.
    bent::Plane4f kept = w.planes[1];
    ASSERT_TRUE(setPerspProjectionAndFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 500.0f));
    setViewMatrixLowLevel(bent::Mat4f::identity);
    EXPECT_EQ(w.planes[1].d, kept.d);
    calculateWorldFrustum();
    // The rebuild uses the identity view set above: the point is 400 ahead, within the new far of
    // 500. From the old camera it would lie far off to the side.
    EXPECT_TRUE(insideFrustum(w, bent::Vec3f(0, 0, -400)));
}

}  // namespace
