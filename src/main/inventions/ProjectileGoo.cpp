/*
 * Turns each impact of flying goo into one of three outcomes (clinging to a squad member, sliding
 * down a steep surface, or lying still) and ticks the goo until it is gone. onImpact sets the
 * flags and starts a goo graph; updateTask reads those flags to choose between flight, lying and
 * timing out. The timeout is only a request: the graph sees it as input, and its output, or the
 * absence of a goo graph, sets finished. A later tick then calls stop, and the tick that finds
 * stopped set deletes the object.
 */
#include "main/inventions/ProjectileGoo.h"

#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/SquadRoles.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/TryMoveInfo.h"

namespace game {

namespace {

bool isChild(mud::Thing* t) {
    Critter* c = t != nullptr ? t->isCritter() : nullptr;
    const SquadRoles* squad = SquadRoles::current();
    return c != nullptr && squad != nullptr && squad->isSquadMember(c);
}

constexpr unsigned kStuckMask = 0x810;

}  // namespace

Projectile_Goo::ClingHook Projectile_Goo::clingHook = nullptr;

Projectile_Goo::~Projectile_Goo() {
    wallGoo.stop(true);
    critterGoo.stop(true);
}

void Projectile_Goo::startGoo(mud::EffectHandle* handle, const std::string& graph) {
    if (graph.empty()) return;
    bent::Mat4f m;
    calcMatrix(&m, bent::Vec3f(0, 0, 0));
    twig::CellSet cells;
    getEffectCells(&cells);
    handle->init(graph.c_str(), cells, mud::EFFECT_STOP_ON_RELEASE, this, &m, -1);
}

void Projectile_Goo::stopFlight() {
    if (effect != nullptr) effect->stop(true);
}

void Projectile_Goo::onImpact(const mud::SimCollisionResult& hit) {
    mud::Thing* thing = hit.thing;
    bent::Scheduler* s = getScheduler();
    if (isChild(thing)) {
        // Goo that was already lying keeps its wall graph and its place; only goo without a graph
        // moves to the anchor.
        if (wallGoo.empty() && critterGoo.empty()) {
            bent::Mat4f anchor;
            if (!getAttachmentXform(thing->isCritter(), "m_anchor", &anchor)) {
                destroy();
                return;
            }
            position = anchor.getTranslation();
            velocity = bent::Vec3f(0, 0, 0);
            if (data != nullptr) startGoo(&critterGoo, data->critterHit);
        }
        onChild = 1;
        timedOut = 1;
        const Critter* child = thing->isCritter();
        // Sampled before onMessage, so that the hook sees the guard as it stood when the hit
        // arrived.
        const bool guarded = child->invulnerable != 0 || child->tempInvulnerable != 0;
        thing->onMessage(TandrelDamageMessage(owner.get(), hit.point, damage, -1, 1, velocity));
        if (clingHook != nullptr) clingHook(thing, this, guarded);
        stopFlight();
        if (s != nullptr && !isScheduled()) scheduleNextFrame();
        return;
    }
    // A critter outside the squad skips the slope test, so goo lands on it as on a floor, whatever
    // the normal.
    if (thing == nullptr || thing->isCritter() == nullptr) {
        const bent::Vec3f n = hit.normal;
        if (n.z <= 0.6f) {
            // A wall or a ceiling: slide down it.
            const float vn = bent::dot(velocity, n);
            // Acts only when moving into the surface, and drops all sideways speed. Rising at 3
            // into a flat ceiling (n.z -1) gives vn -3 and 3 - 3.66 = -0.66, so the goo starts to
            // fall.
            if (vn < 0.0f) velocity = bent::Vec3f(0, 0, velocity.z - n.z * vn * 1.22f);
            updateEffectOrigin();
            if (s != nullptr && !isScheduled()) scheduleNextFrame();
            return;
        }
    }
    position = hit.point;
    // While a wall graph runs, a later hit moves the goo but neither restarts the graph nor
    // extends stickUntil.
    if (wallGoo.empty()) {
        velocity = bent::Vec3f(0, 0, 0);
        if (data != nullptr) startGoo(&wallGoo, data->wallHit);
        stuck = 1;
        stickUntil = (s != nullptr ? float(s->currentFrame) : 0.0f) +
                     (data != nullptr ? data->stickDuration : 40.0f);
    }
    stopFlight();
    if (s != nullptr && !isScheduled()) scheduleNextFrame();
}

void Projectile_Goo::updateTask() {
    if (stopped != 0) {
        delete this;
        return;
    }
    if (finished != 0) {
        stop();
        return;
    }
    bent::Scheduler* s = getScheduler();
    // Goo on a child repeats the timeout each tick until finished is set; an expired lifetime ends
    // flight and lying alike.
    if (onChild != 0 || (hasLifetime != 0 && s->currentFrame >= expiryFrame)) {
        updateEffectOrigin();
        onTimeOut();
        return;
    }
    if (stuck == 0) {
        Projectile::updateTask();
        return;
    }
    updateEffectOrigin();
    mud::SimCollisionResult hit;
    const float radius = data != nullptr ? data->size * 0.5f : 0.0f;
    if (mud::g_sim != nullptr &&
        mud::g_sim->thingTree->collideSphere(owner.get(), position, radius, kStuckMask, &hit) &&
        hit.thing != nullptr && hit.thing->isCritter() != nullptr) {
        onImpact(hit);
        return;
    }
    if (float(s->currentFrame) < stickUntil)
        scheduleNextFrame();
    else
        onTimeOut();
}

void Projectile_Goo::updateEffectOrigin() {
    // The goo graphs are placed only once the flight effect is empty, so landing has to stop that
    // effect first.
    if (effect != nullptr && !effect->empty()) {
        Projectile::updateEffectOrigin();
        return;
    }
    if (mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return;
    mud::SimCollisionResult hit;
    if (!mud::g_sim->thingTree->collideSegment(nullptr, position + bent::Vec3f(0, 0, 2.0f),
                                               position - bent::Vec3f(0, 0, 8.0f),
                                               TryMoveInfo::kSolidMask, &hit))
        return;
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(hit.point);
    if (!wallGoo.empty()) wallGoo.setEffectOrigin(m);
    if (!critterGoo.empty()) critterGoo.setEffectOrigin(m);
}

void Projectile_Goo::onTimeOut() {
    timedOut = 1;
    // No goo graph is left to end it.
    if (wallGoo.empty() && critterGoo.empty()) finished = 1;
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
}

void Projectile_Goo::stop() {
    wallGoo.stop(true);
    critterGoo.stop(true);
    Projectile::stop();
}

void Projectile_Goo::getEffectIOArrayInput(mud::EffectIOArray* in) const {
    in->values[0] = timedOut != 0 ? 1.0f : 0.0f;
}

void Projectile_Goo::onEffectOutputChanged(const mud::EffectIOArray& out) {
    if (out[0] == 1.0f) finished = 1;
}

}  // namespace game
