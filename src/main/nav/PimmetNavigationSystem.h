#pragma once

#include <vector>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetPathOwner.h"

// A polyline of the youngest child's network, made by its generator node
// and owned by the network. It holds at least two points, and is enabled
// while its node lives and the node's attribute 13 is not 0.
struct PimmetNavigationPath {
    struct PathPoint {
        bent::Vec3f position;
        int index;
    };

    std::vector<bent::Vec3f> points;
    std::vector<float> segmentLengths;
    float totalLength = 0.0f;
    // Not owned; the node clears it when it goes (the path is then off).
    const PimmetPathOwner* node = nullptr;

    // The unit direction from the point towards the previous one (for the
    // first point, against the first segment); zero across a segment of
    // length 0.
    bent::Vec3f directionPrev(const PathPoint& point) const;
    bool isEnabled() const;
};

// The paths laid out for the youngest child, and which way they run near
// her.
class PimmetNavigationSystem : public PathNetwork<PimmetNavigationPath> {
public:
    // Refuses (and deletes) a path of fewer than two points.
    bool addPath(PimmetNavigationPath* path);
    // As the first network's, never choosing a point of a disabled path.
    bool findNearestPathPoint(const bent::BoundingBox& box, PimmetNavigationPath*& path,
                              PimmetNavigationPath::PathPoint& point) const;
    // Near position: the 2-D unit direction of the path and the foot of the
    // perpendicular on its nearest segment's line. 0 with the outputs
    // untouched when no enabled point lies within 10 units on every axis.
    int findDirectionVector(const bent::Vec3f& position, const bent::Vec2f& moveDirection,
                            bent::Vec2f& direction, bent::Vec2f& pathPoint) const;
    // A stored segment length at or below this is normalised over.
    static constexpr float kShortSegment = 1e-4f;
    // The forward direction of the path whose enabled point lies nearest
    // position, within 25 units on every axis: the segment to the next
    // point divided by the length stored at that point; against the last
    // segment at a path's end; facing without a path or along a segment of
    // no length.
    bent::Vec3f forwardDirection(const bent::Vec3f& position, const bent::Vec3f& facing) const;
    // The octree and each segment's heading.
    void debugRender() const;
    // The node is going: its paths lose it and are off from now on.
    void forgetNode(const PimmetPathOwner* node);
};

extern PimmetNavigationSystem* gPimmetNavSystem;
PimmetNavigationSystem* createPimmetNavSystem();

// Squared distance from p to the segment a -> b; t is the position of the
// foot along a -> b, not limited to [0, 1] (0 for a segment of length 0).
float squaredDistToSegment(const bent::Vec3f& p, const bent::Vec3f& a, const bent::Vec3f& b,
                           float& t);
