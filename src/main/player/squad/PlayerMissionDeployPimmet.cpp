/*
 * Walks the youngest child to a point of the level. The factory resolves a node name to a
 * position, and update() then plays idle once, applies gravity every tick and starts a walk while
 * she is grounded and too far away. The mission yields on every path, so it has to be ended from
 * outside.
 */
#include "main/player/squad/PlayerMissionDeployPimmet.h"

#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/WalkToPointMission.h"

namespace game {

namespace {
constexpr int kIdle = 2;
constexpr unsigned kLoop = 2;
}  // namespace

bent::DispatchResult PlayerMissionDeployPimmet::update() {
    Critter* c = getCritter();
    // started stays false here, so idle is still played once a critter and a dispatch are there.
    if (c == nullptr || dispatch == nullptr) return bent::DISPATCH_YIELD;
    if (!started) {
        started = true;
        dispatch->setAnim(kIdle, kLoop);
        return bent::DISPATCH_YIELD;
    }
    // Called with no movement of her own, before referenceFrame is read, so the ground test below
    // follows this tick's gravity step.
    dispatch->tryMoveGravity(c->getOrient(), bent::Vec3f(0.0f, 0.0f, 0.0f), true, false, false);
    const bent::Vec3f d = target - c->getPos();
    // Height is ignored and the distance stays squared. Offsets of 0.2 and 0.2 give 0.08, which is
    // within 0.1 and starts no walk; 0.3 and 0.2 give 0.13 and start one.
    if (dispatch->referenceFrame.get() != nullptr && d.x * d.x + d.y * d.y > kArrivalSquared) {
        const Species* s = c->species;
        walkToPointMission(dispatch, target, s != nullptr ? s->walkSpeed : 1.0f,
                           s != nullptr ? s->walkAnimSpeed : 1.0f, kArrivalSquared, true, false,
                           -1.0f);
    }
    return bent::DISPATCH_YIELD;
}

PlayerMissionDeployPimmet* makePlayerMissionDeployPimmet(const char* locatorName) {
    bent::Vec3f at(0.0f, 0.0f, 0.0f);
    mud::Node* node = nullptr;
    if (mud::g_sim != nullptr && locatorName != nullptr) {
        node = mud::g_sim->getGlobalNode(locatorName);
        if (node == nullptr) node = mud::g_sim->getShapeNodeByName(locatorName);
    }
    // The locator test comes first; a node that is neither kind leaves the point at the origin.
    if (mud::LocatorNode* loc = node != nullptr ? node->isLocatorNode() : nullptr) {
        at = loc->getWorldPosition();
    } else if (mud::DagNode* dag = node != nullptr ? node->isDagNode() : nullptr) {
        at = dag->getParentWorldTransform().getTranslation();
    }
    return new PlayerMissionDeployPimmet(at);
}

}  // namespace game
