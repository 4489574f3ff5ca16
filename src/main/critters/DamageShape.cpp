/*
 * Gathers things by the world-aligned bounds of a damage volume, tests each against the volume
 * itself, and sends a damage message to those hit.
 */
#include "main/critters/DamageShape.h"

#include "elem/bent/memory/StackArray.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/TryMoveInfo.h"

namespace game {

void damageWorld(DamageShape* shape, const TandrelDamageMessage& m) {
    Critter* attacker = m.sender != nullptr ? m.sender->isCritter() : nullptr;
    bent::BoundingBox world;
    shape->box.calculateTransformedBox(shape->transform.mat, &world);
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(world, found);
    for (mud::Thing* t : found) {
        if (t == m.sender) continue;
        twig::TwigCollisionResult hit;
        // The search used the enclosing aligned box, so a thing can be found and still miss the
        // turned one.
        if (!t->collideBox(shape->box, shape->transform, 0x8000, &hit)) continue;
        if (attacker != nullptr && t->isCritter() != nullptr) {
            mud::SimCollisionResult wall;
            if (mud::g_sim->thingTree->collideSegment(attacker, attacker->getPos(), hit.point,
                                                      TryMoveInfo::kSolidMask, &wall))
                continue;
        }
        // Built anew for each target with its own contact point; only the sender, amount and
        // damage type carry over from m.
        TandrelDamageMessage d(m.sender, hit.point, m.amount, -1, m.damageType);
        t->onMessage(d);
    }
}

}  // namespace game
