/*
 * Tells which way the nearest enabled path runs around a position. Both direction queries put a
 * box around the position, let findNearestPathPoint turn it into a path and a point index, and
 * then work on the segments beside that index. The length of a segment is stored at its end point,
 * so the segment from i to i + 1 uses segmentLengths[i + 1]. The one system is made on demand and
 * deleted when static objects are destroyed at program exit.
 */
#include "main/nav/PimmetNavigationSystem.h"

#include "elem/bent/math/Color4f.h"
#include "elem/rancid/geometry/DebugLines.h"

using bent::Vec2f;
using bent::Vec3f;

PimmetNavigationSystem* gPimmetNavSystem = nullptr;

namespace {

struct PimmetSystemOwner {
    ~PimmetSystemOwner() {
        delete gPimmetNavSystem;
        gPimmetNavSystem = nullptr;
    }
} s_owner;

Vec3f flat(const Vec3f& v) { return Vec3f(v.x, v.y, 0.0f); }

}  // namespace

PimmetNavigationSystem* createPimmetNavSystem() {
    if (gPimmetNavSystem == nullptr) {
        bent::ScopedCurrentHeap heap(-2);
        gPimmetNavSystem = new PimmetNavigationSystem;
    }
    return gPimmetNavSystem;
}

float squaredDistToSegment(const Vec3f& p, const Vec3f& a, const Vec3f& b, float& t) {
    Vec3f ab = b - a;
    float l2 = ab.lengthSquared();
    // t is left unlimited while the distance is taken to the nearer end: for a = (0, 0, 0), b =
    // (10, 0, 0) and p = (15, 0, 0), t is 150 / 100 = 1.5 and the result is 25, measured to b. The
    // test of l2 avoids a division by 0.
    t = l2 > 0.0f ? bent::dot(p - a, ab) / l2 : 0.0f;
    if (t > 1.0f) return bent::distanceSquared(p, b);
    if (t < 0.0f) return bent::distanceSquared(p, a);
    return bent::distanceSquared(p, a + ab * t);
}

Vec3f PimmetNavigationPath::directionPrev(const PathPoint& point) const {
    const int i = point.index;
    const int n = static_cast<int>(points.size());
    if (n < 2 || i < 0 || i >= n) return Vec3f(0, 0, 0);
    // Index 0 has no previous point and borrows the segment to index 1: with points at x = 0 and x
    // = 10, both indices give (-1, 0, 0).
    Vec3f d = i > 0 ? points[size_t(i - 1)] - points[size_t(i)] : points[0] - points[1];
    float len = segmentLengths[size_t(i > 0 ? i : 1)];
    return len > 0.0f ? d / len : Vec3f(0, 0, 0);
}

bool PimmetNavigationPath::isEnabled() const { return node != nullptr && node->isPathEnabled(); }

bool PimmetNavigationSystem::addPath(PimmetNavigationPath* path) {
    if (path == nullptr) return false;
    // The system owns the path from the call on, so the caller must not use the pointer after a
    // refusal here. Equal sizes let a point index serve for segmentLengths too.
    if (path->points.size() < 2 || path->segmentLengths.size() != path->points.size()) {
        delete path;
        return false;
    }
    PathNetwork<PimmetNavigationPath>::addPath(path);
    return true;
}

bool PimmetNavigationSystem::findNearestPathPoint(const bent::BoundingBox& box,
                                                  PimmetNavigationPath*& path,
                                                  PimmetNavigationPath::PathPoint& point) const {
    OctreePointVector found;
    collect(box, found);
    const Vec3f centre = (box.min + box.max) * 0.5f;
    const OctreePoint* best = nullptr;
    float bestD2 = 0.0f;
    for (const OctreePoint& p : found) {
        // Disabled paths drop out before the comparison, so a farther point of an enabled path can
        // win.
        if (!paths[size_t(p.pathIndex)]->isEnabled()) continue;
        float d2 = bent::distanceSquared(p.position, centre);
        if (best == nullptr || d2 < bestD2) best = &p, bestD2 = d2;
    }
    if (best == nullptr) return false;
    path = paths[size_t(best->pathIndex)];
    point.position = best->position;
    point.index = best->pointIndex;
    return true;
}

Vec3f PimmetNavigationSystem::forwardDirection(const Vec3f& position, const Vec3f& facing) const {
    const Vec3f half(25.0f, 25.0f, 25.0f);
    PimmetNavigationPath* path = nullptr;
    PimmetNavigationPath::PathPoint found{};
    if (!findNearestPathPoint(bent::BoundingBox(position - half, position + half), path, found) ||
        path == nullptr)
        return facing;
    const size_t i = size_t(found.index);
    if (i + 1 >= path->points.size()) return -path->directionPrev(found);
    const Vec3f step = path->points[i + 1] - path->points[i];
    const float stored = path->segmentLengths[i + 1];
    if (stored > kShortSegment) return step / stored;
    if (step.lengthSquared() > 0.0f) return step.normalized();
    return facing;
}

int PimmetNavigationSystem::findDirectionVector(const Vec3f& position, const Vec2f& moveDirection,
                                                Vec2f& direction, Vec2f& pathPoint) const {
    const Vec3f reach(10, 10, 10);
    PimmetNavigationPath* path = nullptr;
    PimmetNavigationPath::PathPoint nearest{};
    if (!findNearestPathPoint(bent::BoundingBox(position - reach, position + reach), path, nearest))
        return 0;
    const std::vector<Vec3f>& p = path->points;
    const std::vector<float>& len = path->segmentLengths;
    const size_t i = size_t(nearest.index);
    const Vec3f P = flat(position), N = flat(nearest.position);
    Vec3f start, end, dir;
    float t = 0.0f;
    auto towardsPrevious = [&] {
        start = flat(p[i - 1]), end = N;
        dir = len[i] > 0.0f ? (p[i - 1] - p[i]) / len[i] : Vec3f(0, 0, 0);
        squaredDistToSegment(P, start, end, t);
    };
    auto towardsNext = [&] {
        start = N, end = flat(p[i + 1]);
        dir = len[i + 1] > 0.0f ? (p[i + 1] - p[i]) / len[i + 1] : Vec3f(0, 0, 0);
        squaredDistToSegment(P, start, end, t);
    };
    // Ends are recognised by position, not index. On a closed loop index 0 also equals the back,
    // but i > 0 fails and it goes on to the next segment.
    if (nearest.position == p.back() && i > 0) {
        towardsPrevious();
    } else if (nearest.position == p.front() && i + 1 < p.size()) {
        towardsNext();
    } else if (i > 0 && i + 1 < p.size()) {
        float tPrev, tNext;
        float dPrev = squaredDistToSegment(P, flat(p[i - 1]), N, tPrev);
        float dNext = squaredDistToSegment(P, N, flat(p[i + 1]), tNext);
        // On the outer side of a bend both distances are measured to N and tie; the next segment
        // then wins.
        if (dPrev < dNext)
            towardsPrevious();
        else
            towardsNext();
    } else if (i + 1 < p.size()) {
        towardsNext();
    } else {
        towardsPrevious();
    }
    Vec3f foot = start + (end - start) * t;
    pathPoint = Vec2f(foot.x, foot.y);
    Vec2f d(dir.x, dir.y);
    // dir was scaled in 3-D, so its 2-D part needs a new length: (0.6, 0, 0.8) becomes (1, 0). A
    // vertical segment leaves nothing to scale, and the caller's own direction stands in.
    if (d.lengthSquared() == 0.0f)
        direction = moveDirection;
    else {
        d.normalize();
        direction = d;
    }
    return 1;
}

void PimmetNavigationSystem::debugRender() const {
    if (octree != nullptr)
        for (int o = 0; o < 8; ++o)
            if (const OctreeNode* c = octree->child(o)) c->debugRender();
    for (const PimmetNavigationPath* path : paths)
        for (size_t j = 0; j + 1 < path->points.size(); ++j) {
            const float l = path->segmentLengths[j + 1];
            if (!(l > 0.0f)) continue;
            Vec3f d = (path->points[j + 1] - path->points[j]) / l;
            Vec2f h(d.x, d.y);
            if (h.lengthSquared() == 0.0f) continue;
            h.normalize();
            rancid::queueDebugLine(path->points[j], path->points[j] + Vec3f(h.x, h.y, 0),
                                   bent::Color4f::MAGENTA, 1);
        }
}

void PimmetNavigationSystem::forgetNode(const PimmetPathOwner* node) {
    // The paths stay in the list because octree points refer to them by index. This has to run
    // before the node is destroyed, since isEnabled calls through the pointer.
    for (PimmetNavigationPath* p : paths)
        if (p->node == node) p->node = nullptr;
}
