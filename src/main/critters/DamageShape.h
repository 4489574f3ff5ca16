#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/DualMat4f.h"

namespace game {

struct TandrelDamageMessage;

// A damage volume: a box in the space of a matrix (with its inverse).
struct DamageShape {
    bent::DualMat4f transform;
    bent::BoundingBox box;
};

// Sends damage to every thing inside the volume other than the sender,
// each at its contact point. A critter attacker does not hurt a critter
// behind a wall. A crowd too large for the scratch space is cut short
// (the nearest things in the tree's order are still hit).
void damageWorld(DamageShape* shape, const TandrelDamageMessage& m);

}  // namespace game
