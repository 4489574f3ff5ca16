/*
 * Sets up a patrolling rat and, beside the patrol, watches for its contact with player 0 of the
 * squad. The setup pushes the watch and the patrol control, configures the patrol from the species
 * and then forks the watch, so that both go on together. The watch yields on every path and so
 * never ends by itself; each contact sends one damage message, to the rat or to the child,
 * depending on the child's clip.
 */
#include "main/enemies/RatDetectCollisionMission.h"

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Popsicle.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/HenchmenControl.h"
#include "main/enemies/HenchmenPatrolMissions.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

constexpr unsigned kCritterFeature = 16;
// ratMessageHandler compares the damage type with its own constant of 6; the two must stay equal
// or a squash is handled as an ordinary hit.
constexpr int kSquashDamage = 6;
constexpr int kHurtDamage = 4;

}  // namespace

bent::DispatchResult RatDetectCollisionMission::update() {
    Critter* rat = getCritter();
    const Popsicle* shape = rat != nullptr ? rat->getPopsicle() : nullptr;
    mud::Sim* sim = mud::g_sim;
    if (shape == nullptr || sim == nullptr || sim->thingTree == nullptr)
        return bent::DISPATCH_YIELD;
    bent::BoundingBox box;
    shape->getPopsicleBounds(rat->position, &box);
    // A box 1.0 wide gains 0.2 on each side and becomes 1.4 wide. Its height stays as it is.
    const float gx = (box.max.x - box.min.x) * kReach, gy = (box.max.y - box.min.y) * kReach;
    box.min.x -= gx;
    box.max.x += gx;
    box.min.y -= gy;
    box.max.y += gy;
    mud::SimCollisionResult hit;
    if (!sim->thingTree->collideBox(rat, box, kCritterFeature, &hit)) return bent::DISPATCH_YIELD;
    SquadController* squad = SquadController::getController();
    Critter* youngest = squad != nullptr ? squad->getPlayer(0) : nullptr;
    // Any other thing reported as the hit is ignored, the other children included.
    if (youngest == nullptr || hit.thing != youngest) return bent::DISPATCH_YIELD;
    const int anim = youngest->animId;
    const bool squashes =
        anim == anims::ATTACK_2 || (anim == anims::ATTACK_3 && youngest->body != nullptr &&
                                    youngest->body->getAnimTime() < kSquashWindow);
    if (squashes) {
        // The amount of 1 hardly matters: ratMessageHandler defeats the rat on the damage type
        // alone.
        rat->onMessage(TandrelDamageMessage(youngest, youngest->position, 1, -1, kSquashDamage));
    } else {
        const int amount = rat->species != nullptr ? rat->species->damage : 1;
        youngest->onMessage(
            TandrelDamageMessage(rat, youngest->position - rat->orientation.transformYAxis(),
                                 amount, -1, kHurtDamage, youngest->position - rat->position));
    }
    return bent::DISPATCH_YIELD;
}

void pimmetRatIdleMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch == nullptr || control == nullptr) return;
    dispatch->push(new HenchmenPatrolIdleMission(control, 1, HenchmenPatrolIdleMission::KEEP));
}

void setupRatForPimmet(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || args == nullptr || args[0] == '\0') return;
    Critter* c = dispatch->getCritter();
    mud::AIPath* path = mud::AIPath::find(args);
    // All checks come before the first push, so a wrong path name leaves the dispatcher as it was.
    if (c == nullptr || path == nullptr) return;
    auto* watch = new RatDetectCollisionMission();
    dispatch->push(watch);
    auto* control = new HenchmenControl(path, c);
    dispatch->push(control);
    // A rat without a species gets the same 1.5 as one whose config lacks the entry; the turn
    // speed below works the same way with 200.
    const float speed = c->species != nullptr
                            ? c->species->config.getFloat("pimmetLevelSpeed", 1.5f, 0.0f, 1e4f)
                            : 1.5f;
    const float turn = c->species != nullptr
                           ? c->species->config.getFloat("pimmetLevelTurnSpeed", 200.0f, 0.0f, 1e5f)
                           : 200.0f;
    const float walkAnim = c->species != nullptr ? c->species->walkAnimSpeed : 1.0f;
    control->setPatrolWalk(anims::WALK, speed, walkAnim, turn);
    control->walkFlag = 1;
    control->setIdleMission(pimmetRatIdleMission);
    // The qualified name calls the base class's fork even if AIDispatch has one of its own. It
    // comes last, once the patrol is pushed and set up.
    dispatch->bent::Dispatcher::fork(watch);
}

}  // namespace game
