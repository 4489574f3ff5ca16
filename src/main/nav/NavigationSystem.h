#pragma once

#include <vector>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/Heap.h"
#include "main/nav/Octree.h"

// A polyline of the first path network, made by the level node that owns
// its points and owned by the network it is added to.
struct NavigationPath {
    // A point as the queries give it: where it lies and its index.
    struct PathPoint {
        bent::Vec3f position;
        int index;
    };

    std::vector<bent::Vec3f> points;
    // Entry 0 is 0, entry i the distance from point i - 1 to point i.
    std::vector<float> segmentLengths;
    float totalLength = 0.0f;
};

// What both path networks share: their paths (owned; the vector on the
// system allocator) and the octree over every point, built once a level's
// paths are all in.
template <class PathT>
class PathNetwork {
public:
    using PathVector = std::vector<PathT*, bent::heap_allocator<PathT*, -2>>;

    PathNetwork() = default;
    ~PathNetwork() { reset(); }
    PathNetwork(const PathNetwork&) = delete;
    PathNetwork& operator=(const PathNetwork&) = delete;

    // The network owns the path from now on.
    void addPath(PathT* path) {
        bent::ScopedCurrentHeap heap(-2);
        paths.push_back(path);
    }
    // Deletes every path and the octree; the vector keeps its storage.
    void reset() {
        for (PathT* p : paths) delete p;
        paths.clear();
        delete octree;
        octree = nullptr;
    }
    // The octree over every point of every path; its root box holds the
    // origin. A second build replaces the first.
    void buildMap() {
        delete octree;
        bent::BoundingBox box(bent::Vec3f(0, 0, 0), bent::Vec3f(0, 0, 0));
        for (const PathT* p : paths)
            for (const bent::Vec3f& v : p->points) box.addPoint(v);
        octree = new OctreeNode(box);
        for (size_t i = 0; i < paths.size(); ++i)
            for (size_t k = 0; k < paths[i]->points.size(); ++k)
                octree->insert(OctreePoint{paths[i]->points[k], int(k), int(i)});
    }
    // Appends the positions of the points inside box (out is not cleared).
    void findOverlaps(const bent::BoundingBox& box, std::vector<bent::Vec3f>& out) const {
        OctreePointVector found;
        collect(box, found);
        for (const OctreePoint& p : found) out.push_back(p.position);
    }
    void debugRender() const {
        if (octree != nullptr) octree->debugRender();
    }

    PathVector paths;
    OctreeNode* octree = nullptr;

protected:
    void collect(const bent::BoundingBox& box, OctreePointVector& out) const {
        if (octree != nullptr) octree->findOverlaps(box, out);
    }
};

// The paths of the generator nodes marked for navigation; the companions
// ask it for path points near them.
class NavigationSystem : public PathNetwork<NavigationPath> {
public:
    // The point inside box nearest its centre (the first collected wins a
    // tie); false with the outputs untouched when there is none.
    bool findNearestPathPoint(const bent::BoundingBox& box, NavigationPath*& path,
                              NavigationPath::PathPoint& point) const;
};

// Null until first needed.
extern NavigationSystem* gNavSystem;
// gNavSystem, made on the system allocator when absent.
NavigationSystem* createNavSystem();
