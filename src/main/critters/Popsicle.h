#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec3f.h"

namespace game {

// A critter's collision volume: an axis-aligned box (the ice) around a
// point above the critter's position, and a vertical stick below it that
// reaches the feet. Walls are tested against the box; floors and ceilings
// with vertical segments along the stick. One per species; every probe
// takes a copy.
struct Popsicle {
    // Offset of the box centre from the position.
    bent::Vec3f center;
    // Full extents of the box.
    bent::Vec3f size;
    // How far the stick reaches below the bottom of the box.
    float stickLength = 0.0f;

    void getPopsicleBounds(const bent::Vec3f& pos, bent::BoundingBox* box) const;
    void getStickSegment(const bent::Vec3f& pos, bent::Vec3f* top, bent::Vec3f* bottom) const;
    void debugDraw(const bent::Vec3f& pos, const bent::Color4f& colour) const;
};

}  // namespace game
