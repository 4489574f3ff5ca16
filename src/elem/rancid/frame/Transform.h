#pragma once

#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/math/Vec4f.h"

// The back end's current matrices and frustums. bent::Mat4f transforms row
// vectors; GX receives the transpose. Projections map eye depth -near to
// clip z/w -1 and -far to 0; the camera looks down -z.
namespace rancid_internals {

extern bent::Mat4f g_projectionMatrix;
extern bent::Mat4f g_projectionMatrixT;  // as given to GX
extern int g_projectionMatrixType;       // 0 perspective, 1 orthographic
extern bent::Quat4f g_cameraRotation;
extern bent::Mat4f g_cameraMatrix;  // camera to world
extern bent::Mat4f g_viewMatrix;    // world to view
extern bent::Mat4f g_worldMatrix;   // object to world
extern bent::Vec3f g_localVertexOffset;
extern bent::Vec3f g_centerOfInterestLocal;
extern bent::ClipFrustum g_viewFrustum;
extern bent::ClipFrustum g_worldFrustum;

}  // namespace rancid_internals

namespace rancid {

// Stores m and loads its transpose into GX; the frustum stays.
void setProjectionMatrixLowLevel(const bent::Mat4f& m, bool orthographic);
// Loads the stored projection into GX again (after a clear loaded its own).
void reloadProjection();

// The projection setters refuse a degenerate projection (a zero-width,
// zero-height or zero-depth volume, an aspect that is not positive, a field
// of view outside (0, 180) degrees, or any value that is not finite):
// they return false and keep the previous projection and frustum.

// Slopes at unit distance in front of the camera (x/-z and y/-z).
bool setPerspProjectionAndFrustum(float left, float right, float bottom, float top, float zNear,
                                  float zFar);
// Fields of view in degrees; the frustum never exceeds either.
bool setPerspProjectionAndFrustum(float fovX, float fovY, float aspect, float zNear, float zFar);
// The two depth planes bound what the matrix keeps, eye z between -near and
// -far, whatever the signs (the 2D layer passes near 1 and far -1).
bool setOrthoProjectionAndFrustum(float left, float right, float bottom, float top, float zNear,
                                  float zFar);

void setViewMatrixFromCamera(const bent::Quat4f& rotation, const bent::Vec3f& position);
// The view matrix only: camera matrix and frustums stay.
void setViewMatrixLowLevel(const bent::Mat4f& view);
// The world frustum from the view frustum and the view matrix.
void calculateWorldFrustum();
void setWorldMatrix(const bent::Mat4f& world);
// The fourth component is not used.
void setVertexOffsetScale(const bent::Vec4f& offset);
void setCenterOfInterest(const bent::Vec3f& point);

const bent::ClipFrustum& getFrustum();
const bent::ClipFrustum& getWorldFrustum();
const bent::ClipFrustum& getWorldGuardFrustum();

}  // namespace rancid
