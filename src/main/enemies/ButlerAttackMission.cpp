/*
 * Sets a butler walking a named path with the henchmen control and supplies his answer to a
 * blocked chase. The setup hands the control a spawn function, which pushes the attack mission
 * when it is called.
 */
#include "main/enemies/ButlerAttackMission.h"

#include "elem/bent/math/RandomStream.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/enemies/ButlerBottle.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/HenchmenControl.h"

namespace game {

bent::DispatchResult ButlerAttackMission::handleBlocked() {
    const int anim = bent::irand(100u) == 0 ? kIdleAnim : kDetectAnim;
    faceChildrenForAnimMission(dispatch, anim, AIBase::kOnceAnim, -1.0f, 0.25f);
    // Set before the dispatcher goes on, so the chase resumes in pursuit once the facing mission
    // is done.
    attackState = PURSUIT;
    return bent::DISPATCH_RUN;
}

void setupButlerPatrol(AIDispatch* dispatch, const char* args) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || args == nullptr || args[0] == '\0') return;
    mud::AIPath* path = validateAndFindPath(args, nullptr, nullptr);
    // Leaving before anything is pushed or activated keeps an unknown path from giving a
    // half-equipped butler.
    if (path == nullptr) return;
    auto* control = new HenchmenControl(path, c);
    dispatch->push(control);
    control->setAttackMission(spawnButlerAttackMission);
    c->activateInvention(ButlerBottle::kName);
    c->enableNavigation(1);
}

void spawnButlerAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new ButlerAttackMission(dispatch->getCritter()));
}

}  // namespace game
