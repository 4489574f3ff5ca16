/*
 * Keeps a world transform and works out its inverse lazily: a change to the matrix raises
 * transformChanged, and the next getInverse call clears it. The base component's passes are empty,
 * so a derived class overrides just the ones it takes part in. Points are row vectors, so the
 * helpers at the end reach system space by applying the component's transform first and the
 * system's inverse second.
 */
#include "elem/mud/particles/PLocator.h"

#include <cmath>

#include "elem/mud/particles/PSystem.h"

namespace mud {

PLocator::PLocator()
    : transform(bent::Mat4f::identity), inverse(bent::Mat4f::identity), transformChanged(false) {}

PLocator::~PLocator() = default;

void PLocator::setTransform(const bent::Mat4f& m) {
    if (transformChanged) {
        transform = m;
        return;
    }
    if (m == transform) return;
    transform = m;
    transformChanged = true;
}

const bent::Mat4f& PLocator::getInverse() const {
    if (transformChanged) {
        bent::Mat4f inv;
        bent::invert4x4f(&transform.m[0][0], &inv.m[0][0]);
        bool finite = true;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) finite = finite && std::isfinite(inv.m[r][c]);
        if (finite) inverse = inv;
        // The flag drops even when the result was rejected, so a singular matrix is tried once and
        // not again until the next change.
        transformChanged = false;
    }
    return inverse;
}

void PLocator::worldTranslate(const bent::Vec3f& v) {
    if (v == bent::Vec3f()) return;
    transform.setTranslation(transform.getTranslation() + v);
    transformChanged = true;
}

// The origin moves to where the transform carries v, so v counts along the frame's own, possibly
// scaled, axes.
void PLocator::localTranslate(const bent::Vec3f& v) {
    if (v == bent::Vec3f()) return;
    bent::Vec4f h;
    transform.transformPointHomog(v, &h);
    float w = h.w != 0.0f ? 1.0f / h.w : 1.0f;
    transform.setTranslation(bent::Vec3f(h.x * w, h.y * w, h.z * w));
    transformChanged = true;
}

void PLocator::worldRotate(const bent::Quat4f& q) {
    if (q == bent::Quat4f(0, 0, 0, 1)) return;
    bent::Mat4f r;
    q.toMatrix4(&r);
    // The rotation applies after the transform, so the frame's position also swings about the
    // world origin.
    transform = transform * r;
    transformChanged = true;
}

void PLocator::localRotate(const bent::Quat4f& q) {
    if (q == bent::Quat4f(0, 0, 0, 1)) return;
    bent::Mat4f r;
    q.toMatrix4(&r);
    // The rotation applies before the transform, so the frame turns in place.
    transform = r * transform;
    transformChanged = true;
}

PComponent::PComponent() : enabled(1) {}
PComponent::~PComponent() = default;

void PComponent::renderSelf(const bent::Color4f&) {}
void PComponent::manipulate(PBlock*, const PSystem*) const {}
void PComponent::emit(PBlock*, const PSystem*) const {}
void PComponent::sink(PBlock*, const PSystem*) const {}
bool PComponent::isManipulator() const { return false; }
bool PComponent::isEmitter() const { return false; }
bool PComponent::isSink() const { return false; }
int PComponent::getSortOrder() const { return 0; }

bent::Mat4f PComponent::toSystem(const PSystem* system) const {
    return transform * system->getInverse();
}

bent::Vec3f PComponent::systemCentre(const PSystem* system) const {
    return system->getInverse().transformPoint(transform.transformPoint(localPosition));
}

bent::Vec3f PComponent::systemAxis(const PSystem* system) const {
    return system->getInverse().transformVector(transform.getRow(2));
}

}  // namespace mud
