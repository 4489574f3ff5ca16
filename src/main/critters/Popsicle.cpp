/*
 * Works out the box and stick of a collision volume at a given position and draws both for
 * debugging.
 */
#include "main/critters/Popsicle.h"

#include "elem/bent/math/Mat4f.h"
#include "elem/rancid/geometry/DebugLines.h"

namespace game {

void Popsicle::getPopsicleBounds(const bent::Vec3f& pos, bent::BoundingBox* box) const {
    bent::Vec3f half = size * 0.5f;
    box->min = pos + center - half;
    box->max = pos + center + half;
}

// The stick starts at the box's top face, not its underside: with pos.z 0, center.z 10, size.z 6
// and stickLength 7 it runs from 13 to 0, the box from 7 to 13.
void Popsicle::getStickSegment(const bent::Vec3f& pos, bent::Vec3f* top,
                               bent::Vec3f* bottom) const {
    *top = pos + center + bent::Vec3f(0, 0, size.z * 0.5f);
    *bottom = pos + center - bent::Vec3f(0, 0, size.z * 0.5f + stickLength);
}

void Popsicle::debugDraw(const bent::Vec3f& pos, const bent::Color4f& colour) const {
    bent::BoundingBox box;
    getPopsicleBounds(pos, &box);
    rancid::queueDebugBox(box, colour, bent::Mat4f::identity, 1);
    bent::Vec3f top, bottom;
    getStickSegment(pos, &top, &bottom);
    rancid::queueDebugLine(top, bottom, colour, 1);
}

}  // namespace game
