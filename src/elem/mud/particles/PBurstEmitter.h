#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/particles/PEmitter.h"
#include "elem/mud/particles/PLocator.h"

namespace mud {

// Now and then a whole kinked, branching bolt of particles from the
// emitter toward its target locators.
//
// Settled here (the data may hold anything):
// - spacing <= 0 or not finite emits nothing, and a max count below 0
//   counts as 0;
// - the kink count is cut to 0..kMaxKinks;
// - a bolt toward n >= 2 targets splits into 2..n groups, so every branch
//   has fewer targets than its parent and the recursion ends; it is also
//   cut at kMaxDepth levels;
// - a segment's particle count is cut to the budget before it becomes an
//   integer, and a segment whose length is not finite emits nothing.
class PBurstEmitter : public PComponent {
public:
    static constexpr int kMaxKinks = 64;
    static constexpr int kMaxDepth = 32;

    PBurstEmitter();
    ~PBurstEmitter() override;

    void emit(PBlock* block, const PSystem* system) const override;
    bool isEmitter() const override { return true; }
    int getSortOrder() const override { return 0; }

    // n < 1 allocates nothing and succeeds; false when out of memory.
    bool allocateTargets(int n);
    // False, adding nothing, beyond the allocated room.
    bool addTarget(const PLocator* target);

    mutable PDiscreteRate burstRate;
    float spacing;
    int maxCount;
    bent::Vec3f velocityBase;
    bent::Vec3f velocityVariance;
    float kinkCountMin, kinkCountMax;
    float kinkRadialOffsetMin, kinkRadialOffsetMax;
    float kinkAxialOffsetMin, kinkAxialOffsetMax;
    float kinkSmoothnessMin, kinkSmoothnessMax;
    float branchLevelMin, branchLevelMax;
    float splitCountMin, splitCountMax;
    mutable const PLocator** targets;
    int targetCount;
    int targetCapacity;

    // The parts of a bolt, in the emitter's frame.
    bool rEmit(PBlock* block, int* budget, const bent::Vec3f& from, const PLocator** group, int n,
               int kinks, float* carry, int depth) const;
    bent::Vec3f generateKink(int i, int k, const bent::Vec3f& from, const bent::Vec3f& to) const;
    bool emitSegment(PBlock* block, int* budget, const bent::Vec3f& p0, const bent::Vec3f& t0,
                     const bent::Vec3f& p1, const bent::Vec3f& t1, float* carry) const;
};

}  // namespace mud
