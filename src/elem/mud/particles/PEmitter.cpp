/*
 * Turns emission rates into particles spread evenly over an update. PDiscreteRate says how many
 * are due, PEmitter::emit places them along the emitter's motion since its last call, and the
 * centres come from beginEmission and centreOf, which PBodyEmitter overrides to take them in turn
 * from the driver's effect inputs.
 */
#include "elem/mud/particles/PEmitter.h"

#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/particles/PSystem.h"

namespace mud {

// Carries the fraction to the next call: a rate of 15 with dt 0.5 gives 7.5, so 7 now and 8 next
// time. A total at the limit drops its excess instead of saving it up.
int PDiscreteRate::getCount(float dt, int most) {
    float r = std::isfinite(rate) && rate > 0.0f ? rate : 0.0f;
    float total = r * dt + remainder;
    if (!std::isfinite(total) || total < 0.0f) {
        remainder = 0.0f;
        return 0;
    }
    if (total >= float(most)) {
        remainder = 0.0f;
        return most;
    }
    int count = static_cast<int>(std::floor(total));
    remainder = total - float(count);
    return count;
}

PEmitter::PEmitter()
    : previousTransform(bent::Mat4f::identity),
      emitRate(100.0f),
      scaleRangeMin(1.0f),
      scaleRangeMax(1.0f),
      lastSystem(nullptr),
      localVelocityFactor(0.0f) {}

bent::Vec3f PEmitter::centreOf(int) const { return localPosition; }

void PEmitter::emit(PBlock* block, const PSystem* system) const {
    bent::Mat4f m = toSystem(system);
    bent::Mat4f old;
    // The first system served owns the motion history; for others old equals m, so their particles
    // are not spread along the emitter's motion.
    if (lastSystem == nullptr) {
        lastSystem = system;
        previousTransform = m;
        old = m;
    } else if (lastSystem == system) {
        old = previousTransform;
        previousTransform = m;
    } else {
        old = m;
    }
    const float dtE = system->getEmitDelta();
    int n = emitRate.getCount(dtE, block->limit);
    beginEmission();
    Particle *first, *end;
    block->getEmitRange(n, &first, &end);
    int k = static_cast<int>(end - first);
    if (k <= 0) return;
    const float dtU = system->getUpdateDelta();
    float big = scaleRangeMin > scaleRangeMax ? scaleRangeMin : scaleRangeMax;
    const_cast<PSystem*>(system)->largestScale = big;
    for (int i = 0; i < k; ++i) {
        Particle& p = first[i];
        float t = float(i + 1) / float(k);
        // Starting at age -s and s seconds back along its velocity, a particle reaches age 0 at
        // its drawn position after s seconds. With both deltas 0.1 and k = 4, s runs 0.025, 0.05,
        // 0.075, 0.1.
        float s = (dtU - dtE) + t * dtE;
        bent::Vec3f c = centreOf(i);
        for (int a = 0; a < 3; ++a) {
            p.velocity[a] =
                velocityBase[a] + bent::rrand(-velocityVariance[a], velocityVariance[a]);
            p.position[a] =
                c[a] + bent::rrand(-positionVariance[a], positionVariance[a]) - p.velocity[a] * s;
        }
        p.scale = bent::rrand(scaleRangeMin, scaleRangeMax);
        p.age = -s;
        p.depthKey = 0.0f;
        bent::Mat4f mi;
        for (int r = 0; r < 4; ++r)
            for (int q = 0; q < 4; ++q) mi.m[r][q] = old.m[r][q] + t * (m.m[r][q] - old.m[r][q]);
        p.transform(mi);
    }
    if (localVelocityFactor != 0.0f && dtE > 0.0f) {
        bent::Vec3f v = (m.transformPoint(localPosition) - old.transformPoint(localPosition)) *
                        (localVelocityFactor / dtE);
        for (Particle* p = first; p != end; ++p) p->velocity += v;
    }
}

PBodyEmitter::PBodyEmitter(EffectDriver* d) : cursor(0), driver(d), m_inputs(0), m_base(0) {}

void PBodyEmitter::beginEmission() const {
    m_inputs = driver != nullptr ? driver->getNumEffectInputs() : 0;
    m_base = driver != nullptr ? driver->getEffectInputBase() : 0;
}

// The cursor survives between calls, so inputs are served round robin even across updates; the
// wrap also covers an input count that has shrunk.
bent::Vec3f PBodyEmitter::centreOf(int) const {
    if (m_inputs <= 0) return localPosition;
    if (cursor >= m_inputs || cursor < 0) cursor = 0;
    GenericTransform t;
    driver->getEffectInput(m_base + cursor, &t);
    ++cursor;
    return t.matrix.getTranslation();
}

}  // namespace mud
