#pragma once

#include "elem/bent/math/Vec2f.h"

// Flat drawing in pixels of the current viewport: origin at its centre, x to
// the right, y upwards.
namespace mud {
namespace ui {

// Anchor flags for setOrigin: bits 0-3 horizontal, bits 4-7 vertical.
enum : unsigned int {
    kAnchorCentre = 0x00,
    kAnchorSafeLeft = 0x01,
    kAnchorSafeRight = 0x02,
    kAnchorLeft = 0x03,
    kAnchorRight = 0x04,
    kAnchorSafeBottom = 0x10,
    kAnchorSafeTop = 0x20,
    kAnchorBottom = 0x30,
    kAnchorTop = 0x40,
};

// Makes screen space current: x from -floor(w/2) to floor(w/2), y likewise,
// near 1 and far -1, identity view. A viewport under 2 pixels a side keeps
// one unit on that axis, so the projection never collapses.
void setupTransform();
// Viewport width and height in pixels.
bent::Vec2f getScreenDim();
// World matrix for flat drawing: (x, y) lands at anchor + (x, y) * scale,
// the anchor floor(size * factor + 0.5) from the centre: values 1 / 2 are
// -0.4 / +0.4 (the safe area), 3 / 4 -0.5 / +0.5 (the edges), any other the
// centre.
void setOrigin(unsigned int flags, const bent::Vec2f& scale);

}  // namespace ui
}  // namespace mud
