#pragma once

#include "main/camera/Pathway.h"

namespace game {

// A polyline with a radius, optionally closed. Mapping writes the scratch
// members, so a pathway is not shared between threads.
//
// Every stored segment has a length: points closer than kMinSegment to the
// last kept point are dropped at construction (a closed path's repeat of its
// first point included), so no direction is undefined. A path left with
// one point answers that point; one with none answers the origin and an
// outside distance that never wins. A closed path needs two distinct points
// (it is kept open otherwise), so its total length is above 0.
class PolylinePathway : public Pathway {
public:
    static constexpr float kMinSegment = 1e-4f;

    PolylinePathway(int count, const bent::Vec3f* points, float radius, bool closed);
    PolylinePathway(const PolylinePathway&) = delete;
    PolylinePathway& operator=(const PolylinePathway&) = delete;
    ~PolylinePathway() override;

    bent::Vec3f mapPointToPath(const bent::Vec3f& point, bent::Vec3f& tangent, float& pathDistance,
                               float& outside) override;
    // A closed path wraps both ways (a negative distance counts back from
    // the end); an open one stops at its ends. Not finite: the first point.
    bent::Vec3f mapPathDistanceToPoint(float pathDistance) override;
    float mapPointToPathDistance(const bent::Vec3f& point) override;

    // At least one segment: the path nodes refuse paths without one.
    bool hasSegment() const { return numPoints >= 2; }

    int numPoints;
    bent::Vec3f* pathPoints;
    float pathRadius;
    bool isClosed;
    float segLength;
    float segProjection;
    bent::Vec3f offsetFromStart;
    bent::Vec3f nearestPoint;
    bent::Vec3f segDirection;
    // Entry i belongs to the segment from point i-1 to point i; entry 0 is
    // not used.
    float* segLengths;
    bent::Vec3f* segDirections;
    float totalLength;

private:
    float pointToSegmentDistance(const bent::Vec3f& point, int segment);
};

}  // namespace game
