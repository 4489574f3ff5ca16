#pragma once

#include "elem/bent/math/Plane4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/particles/PLocator.h"

namespace mud {

// The manipulators: each is one pass over the system's live particles in
// the simulation step, working in system space through its transform x the
// system's inverse (centre: local position carried there; axis: its z
// axis carried there).
//
// Settled here: the accelerator and gravity use the axis as it is, so a
// scaled transform scales their push; the vortex and the plane deflector
// project with the axis made unit length (a projection on a scaled axis
// bends the circling and the bounce instead of scaling them).

// Moves and ages every particle; one shared instance, sorted first.
class PIntegrator : public PComponent {
public:
    void manipulate(PBlock* block, const PSystem* system) const override;
    bool isManipulator() const override { return true; }
    int getSortOrder() const override { return -9; }
};

class PAccelerator : public PComponent {
public:
    PAccelerator();
    explicit PAccelerator(float m);
    explicit PAccelerator(const bent::Vec3f& acc);
    void manipulate(PBlock* block, const PSystem* system) const override;
    bool isManipulator() const override { return true; }

    float nearMagnitude, farMagnitude, maxDistance;
};

class PGravity : public PComponent {
public:
    PGravity();
    PGravity(const bent::Vec3f& centre, float magnitude);
    void manipulate(PBlock* block, const PSystem* system) const override;
    bool isManipulator() const override { return true; }

    float magnitude, maxDistance;
};

// Turns the particles' own tangential motion into exact circles about its
// axis; adds no speed.
class PVortex : public PComponent {
public:
    PVortex();
    void manipulate(PBlock* block, const PSystem* system) const override;
    bool isManipulator() const override { return true; }

    float radius;
};

class PPlaneDeflector : public PComponent {
public:
    PPlaneDeflector();
    PPlaneDeflector(const bent::Plane4f& plane, float normalFactor, float tangentalFactor);
    void manipulate(PBlock* block, const PSystem* system) const override;
    bool isManipulator() const override { return true; }
    int getSortOrder() const override { return 5; }

    float normalFactor, tangentalFactor;
};

// Bounces particles off the outside of a sphere.
class PSphereDeflector : public PComponent {
public:
    PSphereDeflector();
    void manipulate(PBlock* block, const PSystem* system) const override;
    bool isManipulator() const override { return true; }
    int getSortOrder() const override { return 5; }

    float radius, normalFactor, tangentalFactor;
};

// out's rows: x = orthogonal to dir, y = z x x, z = dir (unit), no
// translation.
void getUpToDirectionTransform(const bent::Vec3f& dir, bent::Mat4f* out);

}  // namespace mud
