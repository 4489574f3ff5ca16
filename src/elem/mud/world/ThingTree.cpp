/*
 * Answers box, sphere, segment and point queries over the things in a box tree. The collision
 * queries gather candidates with find, pass over the excluded and skipped things, and let the
 * remaining candidates run the exact test themselves. Candidates write hit details straight into
 * the caller's result, so the order in which that result is filled, copied and put back matters.
 * checkFields starts the same way, but merges what it finds and can send touch messages.
 */
#include "elem/mud/world/ThingTree.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "elem/mud/world/Message.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "elem/resdata/GroundType.h"

namespace mud {

namespace {

// Field queries ask containsPoint with this collision mask.
constexpr unsigned kFieldMask = 0x20;
// Fields that report a distance carry this ground-type flag.
constexpr uint32_t kFieldDistance = 0x100;
// Also the floor of the result, since the maximum starts from it: a field reporting -60 still
// leaves -50.
constexpr float kNoFieldDistance = -50.0f;

// The tree fills an array of leaves; a thing begins with its leaf, so each
// entry converts in place where the thing array's entry lies.
template <class Query>
int findThings(const bent::BooTreeBase& tree, const Query& q, bent::StackArray<Thing*>& out) {
    out.clear();
    unsigned n;
    {
        bent::StackArray<bent::BooLeaf*> leaves;
        n = static_cast<unsigned>(tree.getOverlaps(q, leaves));
    }
    static_assert(sizeof(bent::BooLeaf*) == sizeof(Thing*), "entries convert in place");
    // The closed block's bytes are still there: out regains the same space.
    unsigned granted = out.resize(n * static_cast<unsigned>(sizeof(Thing*)));
    // resize reports the bytes granted, which may be fewer than asked for. With 4-byte pointers,
    // 10 things ask for 40 bytes, and a grant of 32 cuts the list to 8.
    n = std::min(n, granted / static_cast<unsigned>(sizeof(Thing*)));
    char* data = static_cast<char*>(out.getData());
    for (unsigned i = 0; i < n; ++i) {
        bent::BooLeaf* leaf;
        // The load must come before the store, because both use the same slot. Copying bytes
        // avoids accessing one slot through two different pointer types.
        std::memcpy(&leaf, data + i * sizeof leaf, sizeof leaf);
        Thing* thing = static_cast<Thing*>(leaf);
        std::memcpy(data + i * sizeof thing, &thing, sizeof thing);
    }
    // resize was given a size in bytes; count takes the number of entries.
    out.count = n;
    return static_cast<int>(n);
}

// Compares addresses. The skip list is searched from the front for each candidate, so long lists
// cost time; null means no list.
bool skipped(const Thing* t, const Thing* exclude, const ThingTree::SkipList* skip) {
    if (t == exclude) return true;
    return skip != nullptr && std::find(skip->begin(), skip->end(), t) != skip->end();
}

// Centre (1, 2, 3) with radius 0.5 gives (0.5, 1.5, 2.5) to (1.5, 2.5, 3.5). The corners lie
// outside the sphere, so a candidate may still miss it.
bent::BoundingBox boxAround(const bent::Vec3f& c, float r) {
    return bent::BoundingBox(c - bent::Vec3f(r, r, r), c + bent::Vec3f(r, r, r));
}

}  // namespace

int ThingTree::find(const bent::BoundingBox& box, bent::StackArray<Thing*>& out) const {
    return findThings(*this, box, out);
}

int ThingTree::find(const bent::Vec3f& centre, float radius, bent::StackArray<Thing*>& out) const {
    return findThings(*this, boxAround(centre, radius), out);
}

int ThingTree::find(const bent::OrientedBoundingBox& box, bent::StackArray<Thing*>& out) const {
    return findThings(*this, box, out);
}

bool ThingTree::collideSegment(const Thing* exclude, const SkipList* skip, const bent::Vec3f& a,
                               const bent::Vec3f& b, unsigned mask, SimCollisionResult* out) const {
    bent::StackArray<Thing*> candidates;
    bent::BoundingBox box(a, a);
    // Starting at a and growing to b gives a proper box whichever way the segment runs.
    box.addPoint(b);
    if (find(box, candidates) == 0) return false;
    out->requester = const_cast<Thing*>(exclude);
    float best = FLT_MAX;
    bool hit = false;
    SimCollisionResult nearest;
    for (Thing* t : candidates) {
        if (skipped(t, exclude, skip)) continue;
        if (!t->collideSegment(a, b, mask, out)) continue;
        // Squared distances rank hits as true distances do, without a square root: hits 2 and 3
        // away compare as 4 and 9. The strict test below keeps the earlier candidate on a tie.
        float d = bent::distanceSquared(a, out->point);
        if (d < best) {
            best = d;
            // A farther candidate tested later may overwrite out, so the best hit is kept in a
            // copy and put back after the loop.
            nearest = *out;
            nearest.thing = t;
            hit = true;
        }
    }
    if (hit) *out = nearest;
    return hit;
}

bool ThingTree::collideBox(const Thing* exclude, const SkipList* skip, const bent::BoundingBox& box,
                           unsigned mask, SimCollisionResult* out) const {
    bent::StackArray<Thing*> candidates;
    if (find(box, candidates) == 0) return false;
    out->requester = const_cast<Thing*>(exclude);
    // Tree order decides which hit is reported, so it need not be the closest one.
    for (Thing* t : candidates) {
        if (skipped(t, exclude, skip)) continue;
        if (t->collideBox(box, mask, out)) {
            out->thing = t;
            return true;
        }
    }
    return false;
}

bool ThingTree::collideBoxMultiple(const Thing* exclude, const SkipList* skip,
                                   const bent::BoundingBox& box, unsigned mask,
                                   SimCollisionResult* out) const {
    bent::StackArray<Thing*> candidates;
    if (find(box, candidates) == 0) return false;
    out->requester = const_cast<Thing*>(exclude);
    bent::Vec3f normals;
    bool hit = false;
    for (Thing* t : candidates) {
        if (skipped(t, exclude, skip)) continue;
        if (!t->collideBox(box, mask, out)) continue;
        // Later hits write over out, so thing and the other details end up as those of the last
        // hit; the normal alone is combined.
        out->thing = t;
        normals += out->normal;
        hit = true;
    }
    if (hit) {
        // Normals (1, 0, 0) and (0, 1, 0) sum to (1, 1, 0) and come out as about (0.71, 0.71, 0).
        normals.normalize();
        out->normal = normals;
    }
    return hit;
}

bool ThingTree::collideSphere(const Thing* exclude, const SkipList* skip, const bent::Vec3f& centre,
                              float radius, unsigned mask, SimCollisionResult* out) const {
    bent::StackArray<Thing*> candidates;
    if (find(centre, radius, candidates) == 0) return false;
    out->requester = const_cast<Thing*>(exclude);
    for (Thing* t : candidates) {
        if (skipped(t, exclude, skip)) continue;
        if (t->collideSphere(centre, radius, mask, out)) {
            out->thing = t;
            return true;
        }
    }
    return false;
}

void ThingTree::checkFields(const bent::Vec3f& point, Thing* self, twig::GroundType* out,
                            float* outDistance, bool sendTouch) const {
    // Reset comes before the search, so a point in no field yields a reset ground type rather than
    // the caller's old contents.
    out->reset();
    float distance = kNoFieldDistance;
    bent::StackArray<Thing*> candidates;
    find(bent::BoundingBox(point, point), candidates);
    for (Thing* t : candidates) {
        if (t == self) continue;
        twig::TwigCollisionResult field;
        if (!t->containsPoint(self, point, kFieldMask, &field)) continue;
        // The ground type handed over is a local of this pass, so a receiver must not keep its
        // address.
        if (sendTouch) t->onMessage(TouchMessage(self, point, &field.groundType));
        out->flags |= field.groundType.flags;
        out->push += field.groundType.push;
        // Flags and pushes accumulate, but a name replaces the one before: the last named field in
        // tree order wins.
        if (field.groundType.name != nullptr) out->name = field.groundType.name;
        // Flagged fields reporting 2 and 5 give 5; without the flag, time is ignored.
        if (field.groundType.flags & kFieldDistance) distance = std::max(distance, field.time);
    }
    if (outDistance != nullptr) *outDistance = distance;
}

void ThingTree::debugUpdate() {}

}  // namespace mud
