/*
 * Holds the current projection, camera, view and world matrices as shared globals, with the
 * culling planes that go with them. A projection setter checks its input, loads the matrix into GX
 * and rebuilds the planes in view space; setting the camera derives the view matrix and carries
 * those planes into world space. A new projection does not refresh the world frustum, so
 * calculateWorldFrustum or setViewMatrixFromCamera must run after it.
 */
#include "elem/rancid/frame/Transform.h"

#include <cmath>

#include "elem/bent/math/MathUtil.h"
#include "platform/gx/GX.h"

namespace rancid_internals {

bent::Mat4f g_projectionMatrix = bent::Mat4f::identity;
bent::Mat4f g_projectionMatrixT = bent::Mat4f::identity;
int g_projectionMatrixType = 0;
bent::Quat4f g_cameraRotation;
bent::Mat4f g_cameraMatrix = bent::Mat4f::identity;
bent::Mat4f g_viewMatrix = bent::Mat4f::identity;
bent::Mat4f g_worldMatrix = bent::Mat4f::identity;
bent::Vec3f g_localVertexOffset;
bent::Vec3f g_centerOfInterestLocal;
bent::ClipFrustum g_viewFrustum;
bent::ClipFrustum g_worldFrustum;

}  // namespace rancid_internals

namespace rancid {

using namespace rancid_internals;

namespace {

bool finite(float v) { return std::isfinite(v); }

// A point is inside when a*x + b*y + c*z + d >= 0, so the normals point into the volume.
void setPlane(int i, float a, float b, float c, float d) {
    g_viewFrustum.planes[i] = bent::Plane4f(a, b, c, d);
}

// Scales (a, b, c) to unit length; d stays, a zero normal stays.
void normalizePlaneNormal(bent::Plane4f& p) {
    // Leaving d alone moves no plane here: the sloped side planes have d 0 and the depth planes
    // already have unit normals.
    float s = bent::dot(p.normal, p.normal);
    if (s == 0.0f) return;
    p.normal = p.normal * bent::fastRecipSqrt(s);
}

}  // namespace

void setProjectionMatrixLowLevel(const bent::Mat4f& m, bool orthographic) {
    g_projectionMatrix = m;
    PSMTX44Transpose(m.m, g_projectionMatrixT.m);
    // The type is kept with the matrix because GX reads the offset terms from the third column for
    // a perspective projection and from the fourth for an orthographic one; reloadProjection needs
    // both to agree.
    g_projectionMatrixType = orthographic ? 1 : 0;
    reloadProjection();
}

void reloadProjection() {
    GXSetProjection(g_projectionMatrixT.m,
                    g_projectionMatrixType != 0 ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE);
}

bool setPerspProjectionAndFrustum(float left, float right, float bottom, float top, float zNear,
                                  float zFar) {
    // NaN compares unequal to everything and would pass the equality tests below, so finiteness is
    // tested first. All checks precede the first write, which is how a refusal keeps the old
    // state.
    if (!finite(left) || !finite(right) || !finite(bottom) || !finite(top) || !finite(zNear) ||
        !finite(zFar))
        return false;
    if (left == right || bottom == top || zNear == zFar) return false;
    bent::Mat4f m;
    m.loadRHPerspectiveGameCube(left, right, bottom, top, zNear, zFar);
    setProjectionMatrixLowLevel(m, false);
    // The first plane passes through the eye, not the near plane.
    setPlane(0, 0.0f, 0.0f, -1.0f, 0.0f);
    // With zFar 100 this is z + 100 >= 0, which keeps eye z from -100 up.
    setPlane(1, 0.0f, 0.0f, 1.0f, zFar);
    // The side planes pass through the eye, so d is 0. With left -0.5 at z = -10 the test is x + 5
    // >= 0, the slope times the depth.
    setPlane(2, 1.0f, 0.0f, left, 0.0f);
    setPlane(3, -1.0f, 0.0f, -right, 0.0f);
    setPlane(4, 0.0f, -1.0f, -top, 0.0f);
    setPlane(5, 0.0f, 1.0f, bottom, 0.0f);
    for (int i = 0; i < 6; ++i) normalizePlaneNormal(g_viewFrustum.planes[i]);
    g_viewFrustum.numPlanes = 6;
    return true;
}

bool setPerspProjectionAndFrustum(float fovX, float fovY, float aspect, float zNear, float zFar) {
    // Written as negated ranges so that NaN is refused too.
    if (!(fovX > 0.0f && fovX < 180.0f) || !(fovY > 0.0f && fovY < 180.0f)) return false;
    if (!(aspect > 0.0f) || !finite(aspect)) return false;
    const float kDegToRad = 0.017453292f;
    float tx = std::tan(fovX * 0.5f * kDegToRad);
    float ty = std::tan(fovY * 0.5f * kDegToRad);
    float halfWidth, halfHeight;
    // Keeps the aspect by shrinking whichever side is too wide. For 90 by 60 degrees at aspect
    // 4/3, tx is 1 and ty about 0.577; ty * aspect is about 0.770, so the height is kept and the
    // width narrows to 0.770, about 75 degrees.
    if (tx <= ty * aspect) {
        halfWidth = tx;
        halfHeight = tx / aspect;
    } else {
        halfWidth = ty * aspect;
        halfHeight = ty;
    }
    return setPerspProjectionAndFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, zNear,
                                        zFar);
}

bool setOrthoProjectionAndFrustum(float left, float right, float bottom, float top, float zNear,
                                  float zFar) {
    if (!finite(left) || !finite(right) || !finite(bottom) || !finite(top) || !finite(zNear) ||
        !finite(zFar))
        return false;
    if (left == right || bottom == top || zNear == zFar) return false;
    bent::Mat4f m;
    m.loadRHOrthoGameCube(left, right, bottom, top, zNear, zFar);
    setProjectionMatrixLowLevel(m, true);
    // The matrix keeps eye z from -near to -far; the planes say the same.
    float zHigh = std::fmax(-zNear, -zFar), zLow = std::fmin(-zNear, -zFar);
    // Near 1 and far -1 give zHigh 1 and zLow -1, so the two planes keep z from -1 to 1. These
    // normals are unit length as written and need no normalizing.
    setPlane(0, 0.0f, 0.0f, -1.0f, zHigh);
    setPlane(1, 0.0f, 0.0f, 1.0f, -zLow);
    setPlane(2, 1.0f, 0.0f, 0.0f, -left);
    setPlane(3, -1.0f, 0.0f, 0.0f, right);
    // Bottom comes before top here, the reverse of the perspective setter, so the index alone does
    // not tell which side planes 4 and 5 bound.
    setPlane(4, 0.0f, 1.0f, 0.0f, -bottom);
    setPlane(5, 0.0f, -1.0f, 0.0f, top);
    g_viewFrustum.numPlanes = 6;
    return true;
}

void setViewMatrixFromCamera(const bent::Quat4f& rotation, const bent::Vec3f& position) {
    g_cameraRotation = rotation;
    rotation.toMatrix4(position, &g_cameraMatrix);
    g_viewMatrix = g_cameraMatrix;
    // Inverts the copy in place, so g_cameraMatrix stays camera to world. The view matrix must be
    // ready before calculateWorldFrustum reads it.
    g_viewMatrix.loadInverseRigid();
    calculateWorldFrustum();
}

void setViewMatrixLowLevel(const bent::Mat4f& view) { g_viewMatrix = view; }

void calculateWorldFrustum() {
    int n = g_viewFrustum.numPlanes;
    for (int i = 0; i < n; ++i) {
        const bent::Plane4f& p = g_viewFrustum.planes[i];
        bent::Vec4f w;
        // Points go from world to view by the view matrix, so planes go back from view to world by
        // its transpose, and no inverse is needed.
        g_viewMatrix.transformHomogTranspose(bent::Vec4f(p.normal, p.d), &w);
        g_worldFrustum.planes[i] = bent::Plane4f(w.x, w.y, w.z, w.w);
    }
    g_worldFrustum.numPlanes = n;
}

void setWorldMatrix(const bent::Mat4f& world) { g_worldMatrix = world; }
void setVertexOffsetScale(const bent::Vec4f& offset) { g_localVertexOffset = offset.xyz(); }
void setCenterOfInterest(const bent::Vec3f& point) { g_centerOfInterestLocal = point; }

const bent::ClipFrustum& getFrustum() { return g_viewFrustum; }
const bent::ClipFrustum& getWorldFrustum() { return g_worldFrustum; }
// The same planes as getWorldFrustum, with no added margin.
const bent::ClipFrustum& getWorldGuardFrustum() { return g_worldFrustum; }

}  // namespace rancid
