#pragma once

#include "elem/bent/math/Vec3f.h"

// Arrival steering: the acceleration that brings a quantity to its target
// and stops it there, at full speed far away and slowing linearly inside
// slowDistance, with speed and acceleration capped. seconds is the step
// over which the caller applies the result. Every answer is finite for
// finite arguments: a slowDistance of 0 or less means "full speed until
// there" (0 on the target), and a step of 0 or less gives no acceleration.

// Each limit clamped per component, signed.
float arrivalAccel(const float& target, const float& position, const float& velocity,
                   float slowDistance, float maxSpeed, float maxAccel, float seconds);
// The length capped, the direction kept.
bent::Vec3f arrivalAccel(const bent::Vec3f& target, const bent::Vec3f& position,
                         const bent::Vec3f& velocity, float slowDistance, float maxSpeed,
                         float maxAccel, float seconds);
