#include "main/player/modes/ControlMode.h"

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"

namespace game {

ControlMode::ControlMode(PlayerDispatch* owner) : dispatch(owner) { AIMission::dispatch = owner; }

float ControlMode::frameLength() const { return dispatch->frameLength(); }

bent::Vec3f ControlMode::softMove(const bent::Vec3f& current, const bent::Vec3f& target, float dt,
                                  float rate) {
    const bent::Vec3f gap = target - current;
    const float dist = gap.length();
    const float k = dt * rate;
    if (!(k > 0.0f) || !(dist > 0.0f)) return current;
    if (k >= 1.0f) return target;
    return current + gap * k;
}

void ControlMode::tryMoveP(TryMoveInfo& probe, const bent::Vec3f& velocity,
                           const bent::Vec3f& position, float gravity, bool keepOnGround) const {
    Critter* critter = getCritter();
    probe.mover = critter;
    probe.zRadius = critter->bodyZRadius();
    probe.extraCollision = 0;
    probe.navigating = 0;
    probe.snapToGround = keepOnGround ? 1 : 0;
    const Popsicle* ice = critter->species != nullptr ? critter->species->getPopsicle() : nullptr;
    if (ice != nullptr) {
        probe.popsicle = *ice;
    } else {
        const float r = critter->getCollisionRadius();
        probe.popsicle.center = bent::Vec3f();
        probe.popsicle.size = bent::Vec3f(2.0f * r, 2.0f * r, 2.0f * r);
        probe.popsicle.stickLength = probe.zRadius > r ? probe.zRadius - r : 0.0f;
    }
    probe.timeStep = frameLength();
    probe.startPos = position;
    probe.velocity = velocity;
    probe.velocity.z -= gravity * probe.timeStep;
    probe.floor = dispatch->getReferenceFrame();
    probe.floorAnchor = dispatch->localContact;
    // The probe leaves this normal where it met no floor.
    probe.groundNormal = kNoGround;
    probe.probe();
}

bool ControlMode::foundFloor(const TryMoveInfo& probe) { return probe.groundNormal != kNoGround; }

bool ControlMode::castRayToGround(mud::SimCollisionResult* result) const {
    const Critter* critter = getCritter();
    const bent::Vec3f from = critter->getPos();
    const bent::Vec3f to = from - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius() + 0.1f);
    return critter->zProbe(from, to, 0x10, result);
}

void ControlMode::handleFields() {
    Critter* critter = getCritter();
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (tree == nullptr) return;
    twig::GroundType field;
    float distance = 0.0f;
    tree->checkFields(critter->getPos(), critter, &field, &distance, true);
    dispatch->fieldGroundType = field;
    bent::BoundingBox box = critter->getBooBounds();
    box.min -= bent::Vec3f(0.1f, 0.1f, 0.1f);
    box.max += bent::Vec3f(0.1f, 0.1f, 0.1f);
    bent::StackArray<mud::Thing*> found;
    tree->find(box, found);
    for (mud::Thing* thing : found) {
        if (thing == critter || (thing->getFeatures() & FEATURE_TOUCHABLE) == 0) continue;
        twig::GroundType touch;
        touch.flags = 0x8010;
        mud::TouchMessage m(critter, critter->getPos(), &touch);
        thing->onMessage(m);
    }
}

void ControlMode::handleItems() {
    Critter* critter = getCritter();
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (tree == nullptr) return;
    const bent::Vec3f p = critter->getPos();
    const float r = critter->getCollisionRadius(), h = critter->bodyZRadius();
    bent::BoundingBox box;
    box.min = bent::Vec3f(p.x - r, p.y - r, p.z - 0.1f - h);
    box.max = bent::Vec3f(p.x + r, p.y + r, p.z + h);
    mud::SimCollisionResult hit;
    if (!tree->collideBox(critter, box, 0x80, &hit) || hit.thing == nullptr) return;
    twig::GroundType touch;
    touch.flags = 0x8080;
    mud::TouchMessage m(critter, hit.point, &touch);
    hit.thing->onMessage(m);
}

}  // namespace game
