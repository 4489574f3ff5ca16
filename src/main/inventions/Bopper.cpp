/*
 * Runs a melee swing as a task beside the animation. activate empties the hit list and schedules
 * updateTask, which hands the current animation and its progress to swing each frame until swing
 * answers false. Inside the hit window swing collects things from the thing tree around gloveReach
 * and gives each new contact damage and an effect, and critters with an AI a nudge. hitList and
 * swingSeen last from one tick to the next, so activate has to run before each swing to reset
 * them.
 */
#include "main/inventions/Bopper.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AIBase.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterControl.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Targeter.h"

namespace game {

// Without a sim the task gets a null scheduler, and activate then schedules nothing. The claim
// number is kept because the destructor has to give the same claim back.
Bopper::Bopper(Critter* o)
    : BonedInvention(o, "bopper"),
      bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, 0) {
    static bent::DebugOption drawDebug("render/draw bopper debug", 0, 0, 2);
    const InventionData* d = InventionData::getInventionData();
    targeterClaim = Targeter::getGlobalTargeter()->claimSettings(d->bopperTargetRange,
                                                                 d->bopperTargetAngle, 0.0f);
}

Bopper::~Bopper() {
    Targeter::getGlobalTargeter()->releaseSettings(targeterClaim);
    unschedule();
}

Invention* Bopper::newBopper(Critter* owner, const char*) {
    Bopper* b = new Bopper(owner);
    b->show();
    return b;
}

void Bopper::show() {
    BonedInvention::show();
    setBodyEffectNode("bopper");
}

// Unscheduling first keeps a repeated activate from queuing the task twice. swingSeen must be
// cleared: left true, it would make swing answer false on the first tick before the window, and
// the task would stop without a hit.
void Bopper::activate() {
    unschedule();
    if (getScheduler() != nullptr) scheduleSoon();
    hitList.clear();
    swingSeen = false;
}

void Bopper::deactivate() {
    hitList.clear();
    unschedule();
    state = 0;
}

bent::Vec3f Bopper::getBonePos(const char* node) {
    bent::Vec3f at;
    if (findBonePos(node, &at)) return at;
    bent::Mat4f origin;
    getEffectOrigin(&origin);
    return origin.getTranslation();
}

// Answers false and leaves out untouched when the node is missing or its input carries neither a
// matrix nor components. Otherwise the node's transform applies first and the effect origin after
// it, which gives world space.
bool Bopper::findBonePos(const char* node, bent::Vec3f* out) {
    const int input = findEffectInput(node);
    mud::GenericTransform t;
    if (input != 0) getEffectInput(input, &t);
    if (input == 0 || (t.hasMatrix == 0 && t.hasComponents == 0)) return false;
    bent::Mat4f origin;
    getEffectOrigin(&origin);
    bent::Mat4f m = t.matrix;
    if (t.hasMatrix == 0) {
        t.rotation.toMatrix4(bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]), &m);
        m.localScale(t.scale);
    }
    *out = (m * origin).getTranslation();
    return true;
}

bent::Vec3f Bopper::gloveReach(float radius) {
    bent::Vec3f glove;
    if (findBonePos("glove_2", &glove)) return glove;
    Critter* child = getOwner();
    if (child == nullptr) return getBonePos("glove_2");
    const bent::Vec3f ahead = child->getOrient().transformYAxis();
    return child->getPos() + ahead * (child->getCollisionRadius() + radius);
}

// The push is level, since height is left out of the direction, but the cap measures the whole
// velocity. From rest, a hit from (0, 0) on a critter at (3, 4) adds (12, 16); a cap of 10 turns
// that into (6, 8). A cap that is zero, negative or not finite stops the knockback altogether.
bent::Vec3f Bopper::nudge(const bent::Vec3f& current, const bent::Vec3f& from,
                          const bent::Vec3f& to, float maxSpeed) {
    bent::Vec3f d(to.x - from.x, to.y - from.y, 0.0f);
    const float l = std::sqrt(d.lengthSquared());
    if (l > 0.0f) d = d * (kNudge / l);
    bent::Vec3f v = current + d;
    const float speed = std::sqrt(v.lengthSquared());
    const float cap = std::isfinite(maxSpeed) && maxSpeed > 0.0f ? maxSpeed : 0.0f;
    if (speed > cap) v = speed > 0.0f ? v * (cap / speed) : bent::Vec3f(0, 0, 0);
    return v;
}

void Bopper::updateTask() {
    if (swing(currentAnim == anims::ATTACK_1, animProgress())) scheduleNextFrame();
}

// At progress 0.3 it answers true and just waits, at 0.6 it hits, and at 0.9 it answers false. If
// another animation takes over after a tick in the window, swingSeen ends the task.
bool Bopper::swing(bool swinging, float progress) {
    Critter* child = getOwner();
    if (child == nullptr || mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return false;
    if (swinging && progress > kWindowStart && progress < kWindowEnd) {
        swingSeen = true;
        const float r = InventionData::getInventionData()->bopperRadius;
        const bent::Vec3f glove = gloveReach(r);
        bent::BoundingBox reach(glove - bent::Vec3f(r, r, r), glove + bent::Vec3f(r, r, r));
        reach.setUnion(reach, child->getBooBounds());
        bent::StackArray<mud::Thing*> found;
        mud::g_sim->thingTree->find(reach, found);
        for (mud::Thing* t : found) {
            if (t == child) continue;
            if (std::any_of(hitList.begin(), hitList.end(),
                            [t](const bent::WeakPtr<mud::Thing>& h) { return h.get() == t; }))
                continue;
            mud::SimCollisionResult contact;
            if (!t->collideBox(reach, kHitMask, &contact)) continue;
            if (Critter* c = t->isCritter()) {
                if (AIBase* ai = c->control != nullptr ? c->control->isAIBase() : nullptr) {
                    const Species* s = c->species;
                    // Without a species the speed cap is 0, so nudge clears any knockback the
                    // critter had.
                    ai->knockbackFriction = s != nullptr ? s->nudgeFriction : 0.25f;
                    ai->knockbackVelocity = nudge(ai->knockbackVelocity, child->getPos(),
                                                  c->getPos(), s != nullptr ? s->nudgeMaxSpeed : 0);
                }
            }
            // One radius from the glove against the contact normal: glove z 2, normal z 1 and
            // radius 0.5 give z 1.5.
            const bent::Vec3f at = glove - contact.normal * r;
            t->onMessage(TandrelDamageMessage(child, at,
                                              InventionData::getInventionData()->bopperDamage, -1,
                                              2, bent::Vec3f(0, 0, 0)));
            playHitEffect(t, at, contact.normal);
            // Listed after a real contact, so a thing whose box test failed is tried again next
            // tick.
            hitList.emplace_back(t);
        }
    } else if (swingSeen || (swinging && progress >= kWindowEnd)) {
        // The window has passed.
        return false;
    }
    return true;
}

void Bopper::playHitEffect(mud::Thing* thing, const bent::Vec3f& point, const bent::Vec3f&) {
    Critter* child = getOwner();
    const char* graph = thing != nullptr && thing->isCritter() != nullptr
                            ? "inventions/bopper/fx_bopper_hit"
                            : "inventions/bopper/fx_bopper_miss";
    const mud::Camera* cam = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                                 ? mud::g_sim->cameraStack->getActiveCamera()
                                 : nullptr;
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(point);
    const bent::Vec3f v = cam != nullptr ? cam->getPos() - point : bent::Vec3f(0, 0, 0);
    if (v.lengthSquared() > 1e-8f) {
        bent::Mat4f turn;
        mud::coords::orient(v, 0.0f).toMatrix4(&turn);
        bent::Mat4f roll;
        // Rolls about the line to the camera by a random angle, so repeated hits look different.
        roll.loadRotate(v * (1.0f / std::sqrt(v.lengthSquared())), bent::rrand(-360.0f, 360.0f));
        m = turn * roll;
        m.setTranslation(point + v * 0.5f);
    }
    twig::CellSet cells;
    if (child != nullptr) child->getEffectCells(&cells);
    // Let go at once, so it plays to its end.
    mud::EffectHandle hit;
    hit.init(graph, cells, 0, nullptr, &m, child != nullptr ? child->getScheduler() : nullptr, 9);
}

// The progress applies to the animation that setAnim has just restarted, so the two calls must
// stay in this order.
void Bopper::recoil(const bent::Vec3f&, float progress) {
    setAnim(anims::RECOIL, mud::ANIM_SNAP | mud::ANIM_RESTART);
    setAnimProgress(progress);
}

}  // namespace game
