#pragma once

#include <vector>

#include "elem/bent/geometry/BooTree.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/OrientedBoundingBox.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/StackArray.h"

namespace twig {
struct GroundType;
}

namespace mud {

class Thing;
struct SimCollisionResult;

// The one spatial index of the world: a box tree whose leaves are the
// things themselves. Queries find candidates by box overlap and leave the
// exact tests to each candidate's own collision operation.
class ThingTree : public bent::BooTreeBase {
public:
    // Further things a collision query does not ask.
    using SkipList = std::vector<Thing*>;

    ThingTree() = default;

    // Each empties out and appends every thing whose box overlaps, in the
    // tree's order; returns the count.
    int find(const bent::BoundingBox& box, bent::StackArray<Thing*>& out) const;
    // The box centre +- radius: no exact sphere test.
    int find(const bent::Vec3f& centre, float radius, bent::StackArray<Thing*>& out) const;
    int find(const bent::OrientedBoundingBox& box, bent::StackArray<Thing*>& out) const;

    // The hit nearest to a along the segment.
    bool collideSegment(const Thing* exclude, const SkipList* skip, const bent::Vec3f& a,
                        const bent::Vec3f& b, unsigned mask, SimCollisionResult* out) const;
    bool collideSegment(const Thing* exclude, const bent::Vec3f& a, const bent::Vec3f& b,
                        unsigned mask, SimCollisionResult* out) const {
        return collideSegment(exclude, nullptr, a, b, mask, out);
    }
    // The first candidate that reports a hit.
    bool collideBox(const Thing* exclude, const SkipList* skip, const bent::BoundingBox& box,
                    unsigned mask, SimCollisionResult* out) const;
    bool collideBox(const Thing* exclude, const bent::BoundingBox& box, unsigned mask,
                    SimCollisionResult* out) const {
        return collideBox(exclude, nullptr, box, mask, out);
    }
    // Every candidate; the normal becomes the unit sum of the hits' normals.
    bool collideBoxMultiple(const Thing* exclude, const SkipList* skip,
                            const bent::BoundingBox& box, unsigned mask,
                            SimCollisionResult* out) const;
    bool collideBoxMultiple(const Thing* exclude, const bent::BoundingBox& box, unsigned mask,
                            SimCollisionResult* out) const {
        return collideBoxMultiple(exclude, nullptr, box, mask, out);
    }
    // The first candidate that reports a hit.
    bool collideSphere(const Thing* exclude, const SkipList* skip, const bent::Vec3f& centre,
                       float radius, unsigned mask, SimCollisionResult* out) const;
    bool collideSphere(const Thing* exclude, const bent::Vec3f& centre, float radius, unsigned mask,
                       SimCollisionResult* out) const {
        return collideSphere(exclude, nullptr, centre, radius, mask, out);
    }

    // The fields that the things containing point exert there, joined into
    // out; the largest distance of those with flag 0x100 goes to
    // outDistance (-50 when none). With sendTouch each field is touched.
    void checkFields(const bent::Vec3f& point, Thing* self, twig::GroundType* out,
                     float* outDistance, bool sendTouch) const;

    void debugUpdate();
};

}  // namespace mud
