/*
 * Runs a lizard that patrols a path and reacts to contact with the youngest child. Each update()
 * counts down pauseCounter, tests for touch and then advances a short state machine; the walking
 * itself is done by the missions that lizardMission() hands to the control. Noticing a player
 * leads to no attack: probeDetectOrlimonts() stops the newer threads and sets ATTACK, which
 * update() turns into a pause and a restart of the patrol.
 */
#include "main/enemies/LizardPimmetPatrolMission.h"

#include "elem/bent/core/Dispatcher.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Popsicle.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/LizardPatrolMissions.h"
#include "main/player/SquadController.h"

namespace game {

LizardPimmetPatrolMission::LizardPimmetPatrolMission(mud::AIPath* path, Critter* critter)
    : HenchmenControl(path, critter) {}

bool LizardPimmetPatrolMission::probeDetectOrlimonts() {
    // The probe stays quiet while the pause runs or an earlier detection is still being handled,
    // so the patrol isn't restarted over and over.
    if (pauseCounter != 0 || state == DETECTED || state == ATTACK) return false;
    const Critter* c = getCritter();
    if (c == nullptr || (!isPlayerVisible() && c->alert == 0)) return false;
    // Ends the threads started after the current one, so an old walk doesn't go on beside the one
    // that follows the restart.
    if (dispatch != nullptr) dispatch->killNewerThreads(dispatch->currentThread);
    state = ATTACK;
    return true;
}

// Relies on update() having checked that the critter exists. The bite is tested before the hurt,
// so a single touch harms either the lizard or the child, never both.
void LizardPimmetPatrolMission::touch() {
    Critter* c = getCritter();
    const Popsicle* ice = c->getPopsicle();
    mud::Sim* sim = mud::g_sim;
    const SquadController* squad = SquadController::getController();
    Critter* youngest = squad != nullptr ? squad->getPlayer(0) : nullptr;
    if (ice == nullptr || sim == nullptr || sim->thingTree == nullptr || youngest == nullptr)
        return;
    bent::BoundingBox box;
    ice->getPopsicleBounds(c->position, &box);
    // The box grows by a fifth of the lizard's size on each side in x and y: a size of 1.0 adds
    // 0.2 to the left and 0.2 to the right. Its height stays as it is.
    const float gx = ice->size.x * kTouchGrowth, gy = ice->size.y * kTouchGrowth;
    box.min.x -= gx;
    box.max.x += gx;
    box.min.y -= gy;
    box.max.y += gy;
    mud::SimCollisionResult hit;
    // Only the one thing reported in hit counts; if that is anything but the youngest child, the
    // touch is ignored.
    if (!sim->thingTree->collideBox(c, box, kTouchMask, &hit) || hit.thing != youngest) return;
    const int anim = youngest->animId;
    const bool biting = anim == kBiteAnim || (anim == kBiteEndAnim && youngest->body != nullptr &&
                                              youngest->body->getAnimTime() < kBiteTime);
    if (biting) {
        c->onMessage(TandrelDamageMessage(youngest, youngest->position, 1, -1, kBiteDamageType,
                                          bent::Vec3f()));
        return;
    }
    const bent::Vec3f f = c->orientation.transformYAxis();
    const int amount = c->species != nullptr ? c->species->damage : 1;
    // The hit position lies one step back from the child against the lizard's forward axis, and f
    // passes on the direction of the push.
    youngest->onMessage(
        TandrelDamageMessage(c, youngest->position - f, amount, -1, kHurtDamageType, f));
    // Holds off detection only; touch() itself does not look at the counter.
    pauseCounter = kPauseAfterHurt;
}

bent::DispatchResult LizardPimmetPatrolMission::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_YIELD;
    // Counted down before touch(), so a pause set by a touch in this tick keeps its full 50.
    if (pauseCounter > 0) --pauseCounter;
    touch();
    // The touch may have defeated the lizard: its defeat ends this thread.
    if (getCritter() == nullptr) return bent::DISPATCH_YIELD;
    switch (state) {
        case START:
            init();
            state = PATROL;
            return bent::DISPATCH_YIELD;
        case DETECTED:
        case ATTACK:
            // The pause is set before START, so the restarted patrol gets some time before the
            // probe can interrupt it again.
            pauseCounter = static_cast<int32_t>(bent::irand(40, 142));
            state = START;
            return bent::DISPATCH_RUN;
        default:
            return bent::DISPATCH_YIELD;
    }
}

void lizardMission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    mud::AIPath* path =
        validateAndFindPath(args != nullptr && args[0] != '\0' ? args : nullptr, nullptr, nullptr);
    if (path == nullptr) return;
    auto* control = new LizardPimmetPatrolMission(path, dispatch->getCritter());
    // Walk and idle are set before the push, so they are in place when the control first runs.
    control->setWalkMission(lizardPatrolWalkLoopMission);
    control->setIdleMission(lizardPatrolIdleMission);
    // Changes just the clip; the speeds handed in are the control's own current values.
    control->setPatrolWalk(LizardPimmetPatrolMission::kRunAnim, control->walkSpeed,
                           control->walkAnimSpeed, control->walkTurnSpeed);
    // The walk mission reads this flag and passes it on to tryMoveGravity().
    control->walkFlag = 1;
    dispatch->push(control);
}

}  // namespace game
