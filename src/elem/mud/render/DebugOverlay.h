#pragma once

// The debug text overlay: the labels game code leaves in the base
// library's debug database, drawn each frame as text facing the camera.
// It lives here rather than beside the database because it draws through
// the graphics back end, which the base library may not use.
namespace mud {

// Draws every label in the order added, with the default font (fetched at
// the first call), a font pixel d/320 world units for a label d units from
// the camera, d kept within 1 to 15. Uses the back end's current camera, so
// a level draws them through the world's view. Between two clears they draw
// once a frame: a second call in the same frame draws nothing.
void renderDebugData();
// Forgets every label: one shows only while game code adds it each tick.
void clearDebugData();

}  // namespace mud
