/*
 * Runs the rat paths with the kitchen rat's machinery but bites the child where that one flees.
 * The states go from a new path to a wait, the run and the path's end, then round again, with a
 * bite breaking into the run. runPath reaches handleState through updatewalk, so a bite chosen
 * there finishes that step and starts in the next update.
 */
#include "main/enemies/Rat_CellarMission.h"

#include <climits>
#include <cstring>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/RatBoidMission.h"

namespace game {

// The child must be within the awareness as well, however large the bite distance is.
void Rat_CellarMission::handleState() {
    const float d = playerDistance;
    if (d < awareness() && biteCooldown == 0 && d < RatBoidMission::biteDistance()) {
        state = BITE;
        return;
    }
    slowDownNowAndThen();
}

int Rat_CellarMission::updateAttack() {
    Critter* c = getCritter();
    Critter* child = getActiveChild();
    if (child == nullptr) {
        state = RUN;
        return bent::DISPATCH_YIELD;
    }
    // BITE starts the clip and sends the damage once; BITING then waits for the end.
    if (state == BITE) {
        faceChildrenForAnimMission(dispatch, anims::ATTACK_1, 4, -1.0f, 0.25f);
        const int amount = c->species != nullptr ? c->species->damage : 1;
        child->onMessage(
            TandrelDamageMessage(c, child->position, amount, -1, 4, child->position - c->position));
        state = BITING;
        return bent::DISPATCH_RUN;
    }
    const bent::Vec3f d = c->position - child->position;
    const float bite = RatBoidMission::biteDistance();
    if (dispatch->animFinished() || d.x * d.x + d.y * d.y > bite * bite) {
        // updatewalk sets only the clip's rate, so the running clip has to be put back here.
        dispatch->setAnim(anims::RUN, mud::ANIM_LOOP);
        biteCooldown = kBiteCooldown;
        state = RUN;
        // Heading, forward and speed are set again to match the critter as it stands after the
        // bite; it then speeds up from rest.
        heading = mud::coords::heading(c->getOrient());
        velocity = bent::Vec2f(0.0f, 0.0f);
        speed = 0.0f;
        const bent::Vec3f f = mud::coords::forwardAxis(heading, 0.0f);
        forward = bent::Vec2f(f.x, f.y);
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult Rat_CellarMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // Comes before the switch: runPath relies on the distances to the child and to the next point
    // measured here.
    trackPlayer();
    if (biteCooldown != 0) --biteCooldown;
    switch (state) {
        case BITE:
        case BITING:
            return updateAttack();
        case WAIT:
            waitTimeMission(dispatch, bent::rrand(0.2f, 2.0f));
            // Set before the wait begins, so the rat runs when it is over.
            state = RUN;
            return bent::DISPATCH_RUN;
        case NEW_PATH:
            // On a path of four points the rat starts at index 1 and aims at index 2. Without a
            // usable path the mission ends.
            if (!takeNewPath(2)) return bent::DISPATCH_POP;
            return bent::DISPATCH_YIELD;
        case RUN:
        case SLOW:
            return runPath();
        case PATH_DONE:
            state = NEW_PATH;
            return bent::DISPATCH_YIELD;
        default:
            return bent::DISPATCH_YIELD;
    }
}

void rat_CellarMission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr) return;
    Rat_CellarMission* m = new Rat_CellarMission;
    m->setUp(dispatch);
    if (args != nullptr && std::strlen(args) > 2) {
        const char* at = args;
        bool found = false;
        const int first = Rat_KitchenMission::readArgument(at, &found);
        // Turns a number counted from 1 into an index, while the last one stays and serves as an
        // exclusive end: "3 7" gives 2 and 7, so ratpath_3 to ratpath_7. INT_MIN is left alone
        // because lowering it would overflow.
        if (found) m->firstPath = first > INT_MIN ? first - 1 : first;
        const int last = Rat_KitchenMission::readArgument(at, &found);
        if (found) m->lastPath = last;
    }
    dispatch->push(m);
}

}  // namespace game
