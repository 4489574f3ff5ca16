#pragma once

#include <cstdint>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"

namespace bent {
struct ControllerState;
}

namespace game {

// What the shooting minigame levels share.
namespace minigamerules {

// Input 5 of every game-save control node of the level graph: 1 for the
// ones named after the level, which also get input 6, else 0.
void markGameSaveNodes(const char* levelName);
// The controller is paused while a text wants it, a level switch is
// pending or "ignoreController" is not 0.
bool wantControllerPaused(bool switchPending);
// A button is down while its value is above 0 and fresh while down and
// not acknowledged; an index past the pad's buttons (from a script table)
// is never either.
bool buttonDown(const bent::ControllerState* pad, uint8_t button);
bool buttonFresh(const bent::ControllerState* pad, uint8_t button);
// The eye ray's direction in the camera's frame (y forward, z up) for a
// cursor in pixels from the buffer's centre and a field of view in
// degrees (held within 1..179); false without a buffer or when the
// tangent is not finite.
bool rayDirection(const bent::Vec2f& cursor, const bent::Vec2f& buffer, float fov,
                  bent::Vec3f* out);
// The overlay placement of a cursor as n in -1..1 of the buffer: x =
// -3.2 n.x (the overlay's x runs to the screen's left) and, the overlay
// plane being the interface cell's x-z plane (+z the screen's top),
// z = 2.4 n.y; false without a buffer.
bool overlayPlacement(const bent::Vec2f& cursor, const bent::Vec2f& buffer, bent::Mat4f* out);

}  // namespace minigamerules

}  // namespace game
