#include "elem/rancid/geometry/DebugLines.h"

namespace rancid {

void drawDebugLine(const bent::Vec3f&, const bent::Vec3f&, const bent::Color4f&) {}
void drawDebugBox(const bent::BoundingBox&, const bent::Color4f&, const bent::Mat4f&) {}
void drawDebugSphere(const bent::Vec3f&, float, const bent::Color4f&) {}
void drawDebugSphere(const bent::Vec3f&, const bent::Vec3f&, const bent::Color4f&) {}
void drawDebugPoint(const bent::Vec3f&, const bent::Color4f&) {}

void queueDebugLine(const bent::Vec3f&, const bent::Vec3f&, const bent::Color4f&, int) {}
void queueDebugBox(const bent::BoundingBox&, const bent::Color4f&, const bent::Mat4f&, int) {}
void queueDebugSphere(const bent::Vec3f&, float, const bent::Color4f&) {}
void queueDebugSphere(const bent::Vec3f&, const bent::Vec3f&, const bent::Color4f&) {}
void queueDebugPoint(const bent::Vec3f&, const bent::Color4f&, int) {}
void queueDebugString(const bent::Vec3f&, const bent::Color4f&, const char*) {}
void queueDebugTriangles(const bent::Vec3f*, int, const uint16_t*, int, int, const bent::Color4f&) {
}
void drawQueuedDebugLines() {}
void clearQueuedDebugLines() {}

}  // namespace rancid
