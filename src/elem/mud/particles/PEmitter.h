#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/particles/PLocator.h"

namespace mud {

class EffectDriver;

// A rate in events per second with the fraction carried over.
//
// Settled here: a rate that is negative or not finite counts as 0, and
// one emission never asks for more than `most` (a huge rate x dt would
// not fit an int); what is cut is dropped, not carried.
class PDiscreteRate {
public:
    PDiscreteRate() : rate(0.0f), remainder(0.0f) {}
    explicit PDiscreteRate(float r) : rate(r), remainder(0.0f) {}
    int getCount(float dt, int most = 1 << 20);

    float rate;
    float remainder;
};

// Particles at a point with random spread, spread evenly over the
// emission interval and along the emitter's path.
class PEmitter : public PComponent {
public:
    PEmitter();
    void emit(PBlock* block, const PSystem* system) const override;
    bool isEmitter() const override { return true; }
    int getSortOrder() const override { return 0; }

    mutable bent::Mat4f previousTransform;
    mutable PDiscreteRate emitRate;
    bent::Vec3f positionVariance;
    bent::Vec3f velocityBase;
    bent::Vec3f velocityVariance;
    float scaleRangeMin, scaleRangeMax;
    mutable const PSystem* lastSystem;
    float localVelocityFactor;

protected:
    // The centre of particle i (of the block's new records) before spread.
    virtual bent::Vec3f centreOf(int i) const;
    // Called once before the records are asked for.
    virtual void beginEmission() const {}
};

// Emits from the effect inputs of the driver that carries its graph, in
// turn across emissions.
//
// Settled here: without a driver, or with a driver that offers no inputs
// (a level graph has none), it emits at its local position as the plain
// emitter does.
class PBodyEmitter : public PEmitter {
public:
    explicit PBodyEmitter(EffectDriver* driver = nullptr);

    mutable int cursor;
    EffectDriver* driver;

protected:
    bent::Vec3f centreOf(int i) const override;
    void beginEmission() const override;

private:
    mutable int m_inputs;
    mutable int m_base;
};

}  // namespace mud
