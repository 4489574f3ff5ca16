#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

// Debug lines, boxes, spheres, points, strings and triangles, drawn at
// once or queued. Game code calls them freely. Lines, boxes and queued
// triangles draw, in their colour over the scene (no depth test), in world
// space through the current view; triangles blend by their colour's alpha,
// both sides. The other shapes are not drawn and change nothing.
//
// The queue holds kMaxQueuedDebugLines lines (a box is twelve) and drops
// what does not fit or is not finite. A queued line is drawn by the next
// drawQueuedDebugLines calls for its number of frames (at least one);
// clearQueuedDebugLines forgets the lines whose frames are spent. Between
// two clears the queue draws once a frame: a second call in the same frame
// draws nothing and spends no frames.
//
// Queued triangles (kMaxQueuedDebugTriangles) last one frame: drawn by the
// next drawQueuedDebugLines, forgotten by the next clear. Without indices
// triangle t is points 3t to 3t+2; with them, the points that indices 3t
// to 3t+2 name. A triangle that reaches past the points or the indices, or
// has a corner that is not finite, is dropped.
namespace rancid {

constexpr int kMaxQueuedDebugLines = 1024;
constexpr int kMaxQueuedDebugTriangles = 512;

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
int getQueuedDebugTriangleCount();

}  // namespace rancid
