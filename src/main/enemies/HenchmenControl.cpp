/*
 * Keeps an enemy on patrol, breaks off to attack when the child is noticed and brings the enemy
 * back afterwards. update moves a state variable through start, patrol, detection, attack and
 * return, and repeats within one tick while a handler answers -1. Patrol missions are pushed above
 * the control and then forked to a thread of their own, which leaves the control ticking and
 * watching. Detection and attack missions stay on the control's thread, so it goes on only when
 * they end.
 */
#include "main/enemies/HenchmenControl.h"

#include <cstring>

#include "elem/bent/core/Dispatcher.h"
#include "elem/bent/math/RandomStream.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/NavigateToPointMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/HenchmenAttackMission.h"
#include "main/enemies/HenchmenPatrolMissions.h"

namespace game {

HenchmenControl::HenchmenControl(mud::AIPath* path, Critter* critter)
    : walkMission(henchmenPatrolWalkLoopMission), idleMission(henchmenPatrolIdleMission) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    takePath(path);
    if (s != nullptr) {
        detectDistance = s->config.getFloat("detectDistance", 10.0f);
        // Qualified because the member of the same name hides the function inside the class.
        detectHalfAngle = game::detectHalfAngle(s->config.getFloat("detectAngle", 0.0f));
        attackTurnSpeed = s->config.getFloat("attackTurnSpeed", -1.0f);
        turnOnDetect = s->config.getBool("turnOnDetect", true);
        walkSpeed = s->walkSpeed;
        walkAnimSpeed = s->walkAnimSpeed;
        walkTurnSpeed = s->turnSpeed;
    } else {
        detectDistance = 10.0f;
        detectHalfAngle = 0.0f;
        attackTurnSpeed = -1.0f;
        turnOnDetect = true;
        walkSpeed = 1.0f;
        walkAnimSpeed = 1.0f;
        walkTurnSpeed = 360.0f;
    }
}

void HenchmenControl::takePath(mud::AIPath* path) {
    patrolPath = bent::WeakPtr<mud::AIPath>(path);
    const int n = numPoints();
    // Starts on the last point so that the first forward setNextPoint lands on point 0: with 4
    // points, 3 + 1 wraps to 0.
    currentPoint = n > 0 ? n - 1 : 0;
    // End points at least 1 apart mark an open path, which is walked as a line; closer ends keep
    // the current walk mission. A path found later by lookForPath passes here too and can replace
    // a mission given to setWalkMission.
    if (n > 1 && (getPathPoint(0) - getPathPoint(n - 1)).lengthSquared() >= 1.0f)
        walkMission = henchmenPatrolWalkLineMission;
}

void HenchmenControl::setPathName(const char* name) {
    pathName = name != nullptr ? name : "";
    pathLookups = 0;
}

bool HenchmenControl::lookForPath() {
    if (pathName.c_str()[0] == '\0' || patrolPath.get() != nullptr) return false;
    mud::AIPath* path = mud::AIPath::find(pathName.c_str());
    if (path == nullptr) {
        // The first 29 misses just return; the 30th reports the name and clears it, which ends the
        // search.
        if (++pathLookups < kPathLookups) return false;
        validateAndFindPath(pathName.c_str(), nullptr, nullptr);
        pathName = "";
        return false;
    }
    pathName = "";
    takePath(path);
    // The patrol starts again on the path found.
    killPatrol();
    // With START and a true result, update loops again and init runs on the new path in the same
    // tick.
    state = START;
    return true;
}

HenchmenControl::~HenchmenControl() { killPatrol(); }

void HenchmenControl::killPatrol() {
    bent::DispatchThread* t = patrolThread.get();
    // A control destroyed from within the patrol thread must not delete the thread it is running
    // on.
    if (t == nullptr || (dispatch != nullptr && t == dispatch->currentThread)) return;
    delete t;
}

bent::DispatchThread* HenchmenControl::forkPatrol() {
    bent::DispatchThread* t = dispatch != nullptr ? dispatch->fork(this) : nullptr;
    if (t != nullptr) patrolThread = bent::WeakPtr<bent::DispatchThread>(t);
    return t;
}

void HenchmenControl::setPatrolWalk(int anim, float speed, float animSpeed, float turnSpeed) {
    const Critter* c = getCritter();
    const Species* s = c != nullptr ? c->species : nullptr;
    walkAnim = anim;
    walkSpeed = speed == -1.0f && s != nullptr ? s->walkSpeed : speed;
    walkAnimSpeed = animSpeed == -1.0f && s != nullptr ? s->walkAnimSpeed : animSpeed;
    walkTurnSpeed = turnSpeed == -1.0f && s != nullptr ? s->turnSpeed : turnSpeed;
}

bent::DispatchThread* HenchmenControl::init() {
    if (isWalkPathValid())
        startWalkMission();
    else
        startIdleMission();
    // The fork comes after the push because it moves what lies above the control; left there, the
    // patrol mission would keep the control from ticking.
    return forkPatrol();
}

void HenchmenControl::startWalkMission() {
    if (walkMission != nullptr) walkMission(dispatch, this);
}

void HenchmenControl::startIdleMission() {
    if (idleMission != nullptr) idleMission(dispatch, this);
}

void HenchmenControl::startAttackMission() {
    if (attackMission != nullptr) attackMission(dispatch);
}

int HenchmenControl::numPoints() const {
    const mud::AIPath* p = patrolPath.get();
    return p != nullptr ? p->numPathPoints() : 0;
}

bent::Vec3f HenchmenControl::getPathPoint(int index) const {
    const mud::AIPath* p = patrolPath.get();
    const int n = numPoints();
    if (p == nullptr || n <= 0) {
        const Critter* c = getCritter();
        return c != nullptr ? c->position : bent::Vec3f();
    }
    // C++ keeps the sign in %, so n is added before the second one: with 4 points, index -1
    // becomes 3 and 5 becomes 1.
    return p->getPathPoint((index % n + n) % n);
}

bool HenchmenControl::isWalkPathValid() const { return numPoints() >= 2; }

bool HenchmenControl::isPlayerVisible() const {
    return isPlayerVisibleToCritter(getCritter(), detectDistance, detectHalfAngle);
}

bent::Vec3f HenchmenControl::getCurrentPos() const { return getPathPoint(currentPoint); }

void HenchmenControl::setNearestPoint() {
    const int n = numPoints();
    const Critter* c = getCritter();
    if (n <= 0 || c == nullptr) return;
    int best = 0;
    float bestD2 = (getPathPoint(0) - c->position).lengthSquared();
    for (int i = 1; i < n; ++i) {
        const float d2 = (getPathPoint(i) - c->position).lengthSquared();
        if (d2 < bestD2) {
            bestD2 = d2;
            best = i;
        }
    }
    currentPoint = best;
}

void HenchmenControl::setNextPoint() {
    const int n = numPoints();
    if (n <= 0) {
        currentPoint = 0;
        return;
    }
    const int next = currentPoint + (walkingDirection != 0 ? 1 : -1);
    currentPoint = (next % n + n) % n;
}

void HenchmenControl::pickRandomDirection() { walkingDirection = bent::irand(2u) != 0 ? 1 : 0; }

bent::DispatchResult HenchmenControl::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_YIELD;
    for (;;) {
        bent::DispatchResult r = -1;
        switch (state) {
            case START:
                init();
                state = PATROL;
                break;
            case PATROL:
                if (lookForPath()) break;
                r = probeDetectOrlimonts() ? -1 : bent::DISPATCH_YIELD;
                break;
            case DETECTED:
                r = handleDetect();
                break;
            case ATTACK:
                r = handleAttack();
                break;
            case RETURN:
                r = handleFindPath();
                break;
            default:
                r = bent::DISPATCH_YIELD;
                break;
        }
        if (r != -1) return r;
    }
}

// An alert starts the attack even when the child is out of sight. While detection or attack is
// already under way the probe answers false, so a further call cannot start it over. Without an
// attack mission the probe does not end the patrol.
bool HenchmenControl::probeDetectOrlimonts() {
    if (attackMission == nullptr || state == DETECTED || state == ATTACK) return false;
    const Critter* c = getCritter();
    if (c == nullptr || (!isPlayerVisible() && c->alert == 0)) return false;
    killPatrol();
    state = DETECTED;
    return true;
}

bent::DispatchResult HenchmenControl::handleDetect() {
    // Moved on before the checks, so a species without the animation goes straight to the attack
    // in the same tick.
    state = ATTACK;
    Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr || c->species->getAnimID(kDetectAnim) == nullptr)
        return -1;
    if (turnOnDetect) {
        faceChildrenForAnimMission(dispatch, kDetectAnim, AIBase::kOnceAnim, attackTurnSpeed,
                                   0.25f);
    } else {
        c->setAnim(kDetectAnim, AIBase::kOnceAnim, 0);
        waitForAnimDoneMission(dispatch);
    }
    return bent::DISPATCH_RUN;
}

bent::DispatchResult HenchmenControl::handleAttack() {
    // Set before the push, so that the control resumes in RETURN when the attack mission ends.
    state = RETURN;
    if (attackMission == nullptr) return -1;
    attackMission(dispatch);
    return bent::DISPATCH_RUN;
}

bent::DispatchResult HenchmenControl::handleFindPath() {
    state = PATROL;
    const Critter* c = getCritter();
    if (isWalkPathValid()) {
        // Must come before the find-path mission, which walks to the control's current point.
        // Without navigation the idle mission starts at once, wherever the attack ended.
        setNearestPoint();
        if (c != nullptr && c->isNavigationAvailable())
            henchmanFindPathMission(dispatch, this);
        else
            startIdleMission();
    } else {
        startIdleMission();
    }
    forkPatrol();
    return bent::DISPATCH_RUN;
}

bool HenchmenControl::handleException(const char* name) {
    // Subclasses that guard their setup with this counter, as the flashlight stagehand does, run
    // it again after a hurt.
    if (name != nullptr && std::strcmp(name, "hurt") == 0) setupCounter = 0;
    return true;
}

bent::DispatchResult HenchmanFindPathMission::update() {
    HenchmenControl* c = control.get();
    Critter* critter = getCritter();
    if (c == nullptr || critter == nullptr) return bent::DISPATCH_POP;
    if (started == 0) {
        started = 1;
        critter->setAnim(HenchmenControl::kWalkAnim, AIBase::kLoopAnim, 0);
        const Species* s = critter->species;
        // The way back uses the species' speeds, so values given to setPatrolWalk do not affect
        // it.
        navigateToPointMission(dispatch, c->getCurrentPos(), nullptr,
                               s != nullptr ? s->walkSpeed : 1.0f,
                               s != nullptr ? s->walkAnimSpeed : 1.0f, 0.001f, false,
                               s != nullptr ? s->turnSpeed : -1.0f, false);
        return bent::DISPATCH_RUN;
    }
    c->startIdleMission();
    return bent::DISPATCH_POP;
}

void henchmanFindPathMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch != nullptr) dispatch->push(new HenchmanFindPathMission(control));
}

void setupHenchmanPatrol(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr) return;
    Critter* c = dispatch->getCritter();
    if (c == nullptr) return;
    // An empty name is passed on as null, and a null result still makes a control, which then
    // idles instead of patrolling.
    mud::AIPath* path =
        validateAndFindPath(args != nullptr && args[0] != '\0' ? args : nullptr, nullptr, nullptr);
    auto* control = new HenchmenControl(path, c);
    control->setAttackMission(henchmenAttackMission);
    dispatch->push(control);
}

}  // namespace game
