#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
struct SimCollisionResult;
}

namespace game {

class Critter;
class CritterStateControl;
class CSMessage;

// What the older children's state families share.
namespace elders {

// Normals and directions shorter than this say no direction.
constexpr float kMinDirection = 1e-4f;

// The thing tree's nearest hit on the segment, the critter left out; false
// without a simulation or tree.
bool probeSegment(const Critter* c, const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                  mud::SimCollisionResult* out);

// The upright orientation that looks along the horizontal part of dir;
// false, leaving out alone, when that part is too short (a floor-like or
// degenerate normal), so the caller keeps the orientation it has.
bool horizontalFacing(const bent::Vec3f& dir, bent::Quat4f* out);

// The damage handler of a family (stilts, sidling): a critter-state damage
// message starts a 3-second invulnerability, takes its amount from the
// squad's health and changes the state to the family's ouch state; it is
// consumed. Other messages are not.
//
// Settled here, for both families alike: a negative amount counts as 0; a
// hit that empties the squad's health starts the death restart and asks
// for nothing more, as the normal damage path does.
bool handleFamilyDamage(CritterStateControl* control, const CSMessage& message, int ouchState);

}  // namespace elders
}  // namespace game
