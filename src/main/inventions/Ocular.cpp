/*
 * Fires an instant beam from the first-person eye and damages what is near the point it strikes.
 * Activation fires at once and then sets the refire timer and schedules the next run. The damage,
 * its radius and the hit effects come from a projectile kind, though no projectile is made.
 */
#include "main/inventions/Ocular.h"

#include <cmath>

#include "elem/bent/memory/StackArray.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/CritterInvention.h"
#include "main/inventions/FirstPersonView.h"
#include "main/inventions/Projectile.h"

namespace game {

Invention* Ocular::newOcular(Critter* owner, const char*) { return new Ocular(owner); }

void Ocular::activate() {
    exhale();
    refireTimer = data()->refireTime * 0.25f;
    unschedule();
    scheduleNextFrame();
}

void Ocular::exhale() {
    mud::Camera* fp = firstPersonView();
    if (fp == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return;
    const bent::Vec3f eye = fp->getEyePos();
    bent::Vec3f dir = pointToReticle(fp, eye);
    const float l2 = dir.lengthSquared();
    // Written this way round so that a NaN length is turned away along with zero.
    if (!(l2 > 0.0f)) return;
    // From here on dir is as long as the reach, 100 units, so eye + dir is the far end of the
    // beam.
    dir = dir * (kReach / std::sqrt(l2));
    Critter* child = getOwner();
    mud::SimCollisionResult hit;
    if (!mud::g_sim->thingTree->collideSegment(child, eye, eye + dir, kBeamMask, &hit)) return;
    const ProjectileData* kind = ProjectileData::find("inventions/ocular/fx_ocular_beam");
    if (kind == nullptr) return;
    bent::Vec3f point = hit.point;
    bent::StackArray<mud::Thing*> near;
    mud::g_sim->thingTree->find(point, kind->size, near);
    for (mud::Thing* t : near) {
        if (t == child) continue;
        t->onMessage(TandrelDamageMessage(child, point, kind->damage, -1, 1, bent::Vec3f(0, 0, 0)));
    }
    const bool critter = hit.thing != nullptr && hit.thing->isCritter() != nullptr;
    // Draws the effect back 0.3 units towards the eye, 0.3 / 100 of dir, so that it does not sit
    // in the wall. On a critter it stays at the point struck.
    if (!critter) point = point - dir * (0.3f / kReach);
    bent::Mat4f m;
    mud::coords::orient(dir, 0.0f).toMatrix4(point, &m);
    const std::string& graph = critter ? kind->critterHit : kind->wallHit;
    if (graph.empty()) return;
    twig::CellSet cells;
    getEffectCells(&cells);
    playLooseEffect(graph.c_str(), m, cells);
}

}  // namespace game
