/*
 * Each tick probes for the ground below the target, stores the point and height, and keeps the
 * target and rider out of the effect's projections. The effect reads the results back through the
 * driver methods, which also set the strength of the target's own shadow.
 */
#include "main/critters/DropShadow.h"

#include <cstring>

#include "elem/mud/nodes/ProjectorNode.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/TryMoveInfo.h"

DropShadow::DropShadow() {
    twig::CellSet none;
    const bent::Mat4f identity = bent::Mat4f::identity;
    effect.init(kEffectName, none, mud::EFFECT_STOP_ON_RELEASE, this, &identity, 9);
    if (mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr) {
        setScheduler(mud::g_sim->gameScheduler);
        setBucket(8);
        scheduleSoon();
    }
}

DropShadow::~DropShadow() {
    effect.stop(true);
    effect.uninit();
    // Clearing the target through setTarget gives its projected shadow back full strength.
    setTarget(nullptr);
    rider.reset();
}

void DropShadow::setTarget(game::Critter* c) {
    game::Critter* old = target.get();
    if (old != nullptr && old != c && old->ownShadow != nullptr)
        old->ownShadow->silhouetteAlpha = 1.0f;
    target = c;
}

void DropShadow::updateTask() {
    // Reset first, so that a missing target or a failed probe leaves -1, meaning no ground.
    height = -1.0f;
    if (game::Critter* c = target.get()) {
        const bent::Vec3f p = c->getPos();
        const float b = c->bodyZRadius();
        mud::SimCollisionResult hit;
        if (c->zProbe(p, p - bent::Vec3f(0.0f, 0.0f, b + kProbeDepth),
                      game::TryMoveInfo::kSolidMask, &hit)) {
            groundPoint = bent::Vec3f(p.x, p.y, hit.point.z);
            groundNormal = hit.normal;
            // Measured from the critter's underside: centre at 5, radius 1 and ground at 3 give a
            // height of 1.
            height = (p.z - b) - hit.point.z;
        }
    }
    // Repeated each tick, so a changed target or rider reaches the shadows at the next update.
    spareTarget();
    scheduleNextFrame();
}

void DropShadow::spareTarget() {
    mud::EffectGraph* g = effect.getNodeGraph();
    if (g == nullptr) return;
    const mud::Renderable* spared = target.get();
    const mud::Renderable* riding = rider.get();
    for (int i = 0; i < g->getNodeCount(); ++i) {
        mud::Node* n = g->getNode(i);
        if (n->schema != nullptr && std::strcmp(n->schema->name(), "projector") == 0) {
            if (mud::Shadow* s = static_cast<mud::ProjectorNode*>(n)->shadow) {
                s->spared[0] = spared;
                s->spared[1] = riding;
            }
        }
    }
}

float DropShadow::inputForHeight(float h) {
    // No ground counts like standing on it: input 0, with the target's own shadow at full
    // strength.
    if (h == -1.0f || !(h > 0.0f)) return 0.0f;
    // A height of 1 gives 0.5; from 2 upwards it stays at 1.
    return (h < 2.0f ? h : 2.0f) * 0.5f;
}

void DropShadow::getEffectIOArrayInput(mud::EffectIOArray* out) const {
    const float v = inputForHeight(height);
    (*out)[0] = v;
    if (game::Critter* c = target.get()) {
        if (c->ownShadow != nullptr) c->ownShadow->silhouetteAlpha = 1.0f - v;
    }
}

void DropShadow::getEffectOrigin(bent::Mat4f* out) const {
    *out = bent::Mat4f::identity;
    if (height != -1.0f) out->setTranslation(groundPoint);
}

void DropShadow::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    if (game::Critter* c = target.get()) c->getEffectCells(cells);
}
