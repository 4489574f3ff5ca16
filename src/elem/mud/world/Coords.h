#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"

// The engine's convention: Z up, Y forward. An orientation's forward axis is
// the image of +Y and its up axis the image of +Z; heading turns about Z,
// pitch about X, roll about Y. Angles are radians.
namespace mud {
namespace coords {

// Roll first, then pitch, then heading.
bent::Quat4f orient(float heading, float pitch, float roll);
bent::Quat4f orient(const bent::Vec3f& dir, float roll);
// Looks along dir, rolled so that up leans toward the given vector.
bent::Quat4f orient(const bent::Vec3f& dir, const bent::Vec3f& up);
// q followed by the shortest turn that takes its up axis onto up.
bent::Quat4f orient(const bent::Quat4f& q, const bent::Vec3f& up);

// 0 for +Y, positive turning toward -X.
float heading(const bent::Vec2f& v);
float heading(const bent::Vec3f& v);
float heading(const bent::Quat4f& q);
float pitch(const bent::Vec3f& v);
float pitch(const bent::Quat4f& q);
float roll(const bent::Quat4f& q);

// The forward axis of orient(heading, pitch, any roll).
bent::Vec3f forwardAxis(float heading, float pitch);

}  // namespace coords
}  // namespace mud
