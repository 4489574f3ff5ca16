/*
 * Maps between positions in space and distances along a chain of straight segments. The
 * constructor filters the points and stores a length and direction for each segment, and the
 * queries walk those arrays from the first segment on, adding or subtracting lengths as they go.
 * The nearest-point search loads the current segment into members, and the segment helper reads
 * them there and leaves its projection and nearest point in other members for the search to pick
 * up.
 */
#include "main/camera/PolylinePathway.h"

#include <cfloat>
#include <cmath>

namespace game {

namespace {

float length(const bent::Vec3f& v) { return std::sqrt(v.lengthSquared()); }

}  // namespace

PolylinePathway::PolylinePathway(int count, const bent::Vec3f* points, float radius, bool closed)
    : numPoints(0),
      pathPoints(nullptr),
      pathRadius(std::isfinite(radius) ? radius : 0.0f),
      isClosed(false),
      segLength(0.0f),
      segProjection(0.0f),
      segLengths(nullptr),
      segDirections(nullptr),
      totalLength(0.0f) {
    if (count < 0 || points == nullptr) count = 0;
    // The extra element leaves room for the copy of the first point that closes the path.
    pathPoints = new bent::Vec3f[size_t(count) + 1];
    for (int i = 0; i < count; ++i) {
        const bent::Vec3f& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        // Measured from the last kept point, not the last given one, so tiny steps add up: of x =
        // 0, 0.00006 and 0.00012 only the middle one is dropped.
        if (numPoints > 0 && length(p - pathPoints[numPoints - 1]) < kMinSegment) continue;
        pathPoints[numPoints++] = p;
    }
    // A closing segment needs a length too: drop a last point on the first.
    if (closed && numPoints >= 2 && length(pathPoints[numPoints - 1] - pathPoints[0]) < kMinSegment)
        --numPoints;
    if (closed && numPoints >= 2) {
        isClosed = true;
        pathPoints[numPoints++] = pathPoints[0];
    }
    segLengths = new float[size_t(numPoints) + 1];
    segDirections = new bent::Vec3f[size_t(numPoints) + 1];
    segLengths[0] = 0.0f;
    for (int i = 1; i < numPoints; ++i) {
        const bent::Vec3f v = pathPoints[i] - pathPoints[i - 1];
        const float len = length(v);
        segLengths[i] = len;
        segDirections[i] = v / len;
        totalLength += len;
    }
}

PolylinePathway::~PolylinePathway() {
    delete[] pathPoints;
    delete[] segLengths;
    delete[] segDirections;
}

// The caller must set segLength and segDirection for segment i first. The projection is clamped to
// [0, segLength], so a point beyond either end is measured to that end point.
float PolylinePathway::pointToSegmentDistance(const bent::Vec3f& point, int i) {
    const bent::Vec3f& a = pathPoints[i - 1];
    const bent::Vec3f& b = pathPoints[i];
    offsetFromStart = point - a;
    segProjection = bent::dot(segDirection, offsetFromStart);
    if (segProjection < 0.0f) {
        nearestPoint = a;
        segProjection = 0.0f;
        return length(point - a);
    }
    if (segProjection > segLength) {
        nearestPoint = b;
        segProjection = segLength;
        return length(point - b);
    }
    nearestPoint = a + segDirection * segProjection;
    return length(point - nearestPoint);
}

// The tangent is written only when a segment wins, so a path of one point leaves the caller's
// value as it was.
bent::Vec3f PolylinePathway::mapPointToPath(const bent::Vec3f& point, bent::Vec3f& tangent,
                                            float& pathDistance, float& outside) {
    pathDistance = 0.0f;
    if (numPoints == 0) {
        outside = FLT_MAX;
        return bent::Vec3f(0, 0, 0);
    }
    bent::Vec3f onPath = pathPoints[0];
    float best = FLT_MAX;
    float start = 0.0f;
    for (int i = 1; i < numPoints; ++i) {
        segLength = segLengths[i];
        segDirection = segDirections[i];
        const float d = pointToSegmentDistance(point, i);
        // On a tie the earlier segment stays, so a corner belongs to the segment that ends there.
        if (d < best) {
            best = d;
            onPath = nearestPoint;
            pathDistance = start + segProjection;
            tangent = segDirection;
            // Through a corner the tangent turns toward the next segment.
            if (i < numPoints - 1) {
                // At 1 along a segment of length 4, f is 0.25 and the next direction counts for a
                // quarter. At the far end f is 1, which matches the next segment's start. Opposite
                // directions can cancel to zero length, and then the segment's own direction
                // stands.
                const float f = segProjection / segLength;
                bent::Vec3f blend = segDirection * (1.0f - f) + segDirections[i + 1] * f;
                const float len = length(blend);
                if (len > 0.0f) tangent = blend / len;
            }
        }
        start += segLength;
    }
    // Negative inside the radius: 3 from the path with radius 5 gives -2.
    outside = length(onPath - point) - pathRadius;
    return onPath;
}

bent::Vec3f PolylinePathway::mapPathDistanceToPoint(float distance) {
    if (numPoints == 0) return bent::Vec3f(0, 0, 0);
    if (numPoints == 1 || !std::isfinite(distance)) return pathPoints[0];
    float remaining = distance;
    if (isClosed) {
        // fmod keeps the sign of the distance, so on a path of length 10 a distance of -3 stays -3
        // and becomes 7 below.
        remaining = std::fmod(distance, totalLength);
        if (remaining < 0.0f) remaining += totalLength;
    } else {
        if (distance < 0.0f) return pathPoints[0];
        if (distance >= totalLength) return pathPoints[numPoints - 1];
    }
    for (int i = 1; i < numPoints; ++i) {
        segLength = segLengths[i];
        // With lengths 4 and 6, a distance of 7 passes the first segment with 3 remaining and
        // lands halfway along the second.
        if (segLength >= remaining)
            return pathPoints[i - 1] +
                   (pathPoints[i] - pathPoints[i - 1]) * (remaining / segLength);
        remaining -= segLength;
    }
    // Rounding past the end of the last segment.
    return pathPoints[numPoints - 1];
}

float PolylinePathway::mapPointToPathDistance(const bent::Vec3f& point) {
    bent::Vec3f tangent;
    float distance = 0.0f, outside = 0.0f;
    mapPointToPath(point, tangent, distance, outside);
    return distance;
}

}  // namespace game
