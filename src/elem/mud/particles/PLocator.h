#pragma once

#include <cstdint>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {

class PBlock;
class PSystem;

// A placed frame: a world transform with a cached inverse and a local
// position inside it.
class PLocator {
public:
    PLocator();
    virtual ~PLocator();

    // The inverse is marked stale only when the matrix really changes.
    void setTransform(const bent::Mat4f& m);
    const bent::Mat4f& getTransform() const { return transform; }
    const bent::Vec3f& getLocalPosition() const { return localPosition; }
    void setLocalPosition(const bent::Vec3f& p) { localPosition = p; }
    // Recomputed (general inverse) when stale. A singular transform (a
    // zero scale) keeps the last good inverse rather than filling the
    // particles with NaN.
    const bent::Mat4f& getInverse() const;

    void worldTranslate(const bent::Vec3f& v);
    void localTranslate(const bent::Vec3f& v);
    void worldRotate(const bent::Quat4f& q);
    void localRotate(const bent::Quat4f& q);

    bent::Mat4f transform;
    mutable bent::Mat4f inverse;
    bent::Vec3f localPosition;
    mutable bool transformChanged;
};

// What a system is made of: emitters, manipulators and sinks. The plain
// component does nothing (a target point for bursts).
class PComponent : public PLocator {
public:
    PComponent();
    ~PComponent() override;

    // Debug drawing goes through the debug lines, which draw nothing.
    virtual void renderSelf(const bent::Color4f& c);
    virtual void manipulate(PBlock* block, const PSystem* system) const;
    virtual void emit(PBlock* block, const PSystem* system) const;
    virtual void sink(PBlock* block, const PSystem* system) const;
    virtual bool isManipulator() const;
    virtual bool isEmitter() const;
    virtual bool isSink() const;
    virtual int getSortOrder() const;

    // component transform x system inverse: the component in system space.
    bent::Mat4f toSystem(const PSystem* system) const;
    // Its parts, without the whole product: the centre (local position
    // carried there) and the axis (the z axis carried there).
    bent::Vec3f systemCentre(const PSystem* system) const;
    bent::Vec3f systemAxis(const PSystem* system) const;

    uint32_t enabled;
};

}  // namespace mud
