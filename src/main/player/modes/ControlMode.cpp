#include "main/player/modes/ControlMode.h"

#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"

namespace game {

Critter* ControlMode::getCritter() const { return dispatch->getCritter(); }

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

}  // namespace game
