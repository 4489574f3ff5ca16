#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

// Debug lines, boxes, spheres, points, strings and triangles, drawn at
// once or queued. Game code calls them freely. Lines and boxes draw, in
// their colour over the scene (no depth test), in world space through the
// current view; the other shapes are not drawn and change nothing.
//
// The queue holds kMaxQueuedDebugLines lines (a box is twelve) and drops
// what does not fit or is not finite. A queued line is drawn by the next
// drawQueuedDebugLines calls for its number of frames (at least one);
// clearQueuedDebugLines forgets the lines whose frames are spent.
namespace rancid {

constexpr int kMaxQueuedDebugLines = 1024;

void drawDebugLine(const bent::Vec3f& from, const bent::Vec3f& to, const bent::Color4f& colour);
void drawDebugBox(const bent::BoundingBox& box, const bent::Color4f& colour,
                  const bent::Mat4f& matrix);
void drawDebugSphere(const bent::Vec3f& centre, float radius, const bent::Color4f& colour);
void drawDebugSphere(const bent::Vec3f& centre, const bent::Vec3f& radii,
                     const bent::Color4f& colour);
void drawDebugPoint(const bent::Vec3f& point, const bent::Color4f& colour);

void queueDebugLine(const bent::Vec3f& from, const bent::Vec3f& to, const bent::Color4f& colour,
                    int frames);
void queueDebugBox(const bent::BoundingBox& box, const bent::Color4f& colour,
                   const bent::Mat4f& matrix, int frames);
void queueDebugSphere(const bent::Vec3f& centre, float radius, const bent::Color4f& colour);
void queueDebugSphere(const bent::Vec3f& centre, const bent::Vec3f& radii,
                      const bent::Color4f& colour);
void queueDebugPoint(const bent::Vec3f& point, const bent::Color4f& colour, int frames);
void queueDebugString(const bent::Vec3f& point, const bent::Color4f& colour, const char* text);
void queueDebugTriangles(const bent::Vec3f* points, int pointCount, const uint16_t* indices,
                         int indexCount, int triangleCount, const bent::Color4f& colour);
void drawQueuedDebugLines();
void clearQueuedDebugLines();
int getQueuedDebugLineCount();

}  // namespace rancid
