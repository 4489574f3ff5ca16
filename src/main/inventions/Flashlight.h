#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/inventions/CritterInvention.h"

namespace game {

// An enemy's flashlight at "m_attach_r1" whose beam graph lands where a
// 20-unit ray from the light meets the world, lying along the surface.
//
// Settled here: the task keeps running while the ray misses, and the beam
// stays parked at its last contact, so it follows again once the light
// points back at something; a ray shorter than a hundredth of a unit (the
// light grown from nothing) casts nothing that tick.
class Flashlight : public CritterInvention, public bent::Task {
public:
    static constexpr float kBeamLength = 20.0f;

    Flashlight(Critter* owner, const char* name);
    ~Flashlight() override;

    void show() override;
    void updateTask() override;

    // The beam's orientation at a contact: the ray's direction projected
    // onto the surface as forward, the normal as up; any direction along
    // the surface when the ray meets it square on or the normal is
    // degenerate.
    static bent::Quat4f beamOrientation(const bent::Vec3f& dir, const bent::Vec3f& normal);

    mud::EffectHandle beam;
};

Invention* newFlashlight(Critter* owner, const char* name);

}  // namespace game
