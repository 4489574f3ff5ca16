/*
 * Takes particles out of a system's block by testing the live ones against a sink's condition and
 * packing the survivors together. Both sink methods build a predicate and hand it to removeIf,
 * which does the compaction and the counting.
 */
#include "elem/mud/particles/PSink.h"

#include "elem/mud/particles/PSystem.h"

namespace mud {

template <class Match>
void PSinkBase::removeIf(PBlock* block, Match match) const {
    Particle* p = block->begin();
    Particle* end = block->end();
    while (p != end && !match(*p)) ++p;
    // Nothing is copied up to the first match; from here on out trails p, so survivors slide down
    // without changing order.
    Particle* out = p;
    for (; p != end; ++p)
        if (!match(*p)) *out++ = *p;
    uint32_t removed = static_cast<uint32_t>(end - out);
    block->setLiveEnd(out);
    justSunk = removed;
    totalSunk += removed;
}

PSink::PSink() : maxAge(5), maxDistance(0) {}

void PSink::sink(PBlock* block, const PSystem* system) const {
    const float age = maxAge;
    if (maxDistance <= 0.0f) {
        removeIf(block, [age](const Particle& p) { return p.age > age; });
        return;
    }
    bent::Vec3f o = systemCentre(system);
    float max2 = maxDistance * maxDistance;
    removeIf(block, [age, o, max2](const Particle& p) {
        return p.age > age && bent::distanceSquared(p.position, o) <= max2;
    });
}

PBoxSink::PBoxSink() : size(1, 1, 1) {}

void PBoxSink::sink(PBlock* block, const PSystem* system) const {
    // System space to world, then world into the box's own frame, so the test can compare against
    // plain half sizes.
    bent::Mat4f n = system->getTransform() * getInverse();
    bent::Vec3f h = size * 0.5f;
    removeIf(block, [&n, h](const Particle& p) {
        bent::Vec3f q = n.transformPoint(p.position);
        return q.x >= -h.x && q.x <= h.x && q.y >= -h.y && q.y <= h.y && q.z >= -h.z && q.z <= h.z;
    });
}

}  // namespace mud
