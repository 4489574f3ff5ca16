/*
 * Runs the gallery's path-running egg thrower and its standing hook thrower on one state machine,
 * which update() advances a step at a time. Waits, clips and throws are handed to the same
 * dispatch as missions of their own, and the state set around that call is where the machine goes
 * on afterwards. Hits enter through the message callback, which takes a hit point and raises an
 * exception by name; handleException only turns that name into a state. The hook thrower replaces
 * the three handlers and keeps the rest. The fade and the prop reader also serve the other gallery
 * shooters.
 */
#include "main/minigames/GalleryShooterMission1.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/AIPath.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/ExceptionMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/minigames/GalleryEggAttackMission.h"
#include "main/minigames/HookThrowerAttackSGMission.h"

namespace game {

namespace {

constexpr const char* kRunnerProp = "characters/stagehand_shooter/fx_eggcarton";
constexpr const char* kDefaultJoint = "m_eggcarton";

const char* idleAnim() { return bent::irand(2u) != 0 ? "idle_2" : "idle_1"; }

}  // namespace

// The count belongs to the mission, so the fade keeps its place between runs. At 30 frames a
// second a count of 15 gives an opacity of 0.5, and the 31st run finds the count at 30, reaches 0
// and destroys the critter.
bent::DispatchResult galleryShooterFade(AIMission* mission, float* count) {
    Critter* c = mission->getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    const bent::Scheduler* s =
        mission->dispatch != nullptr ? mission->dispatch->getScheduler() : nullptr;
    // Without a scheduler or a finite rate r is 1, which ends the fade on its second run; the
    // lower bound also keeps the division away from zero.
    const float r =
        s != nullptr && std::isfinite(s->frameRate) ? std::max(1.0f, s->frameRate) : 1.0f;
    c->alpha = std::max(0.0f, 1.0f - *count / r);
    if (*count < r) {
        *count += 1.0f;
        return bent::DISPATCH_YIELD;
    }
    mission->dispatch->killOtherThreads();
    c->destroyThing();
    return bent::DISPATCH_END;
}

// Both buffers must hold kNameSize characters, because the copies are bounded by that constant and
// not by the size of what is passed in.
void readGalleryProp(const AIMission* mission, const char* defaultPath, char* joint, char* path) {
    const Critter* c = mission->getCritter();
    const Species* s = c != nullptr ? c->species : nullptr;
    const char* j =
        s != nullptr ? s->config.getString("AttachJointName", kDefaultJoint) : kDefaultJoint;
    const char* p = s != nullptr ? s->config.getString("AttachFXName", defaultPath) : defaultPath;
    bent::strlcpy(joint, j != nullptr ? j : kDefaultJoint, GalleryShooterMission1::kNameSize);
    bent::strlcpy(path, p != nullptr ? p : defaultPath, GalleryShooterMission1::kNameSize);
}

// The dispatch is set before the prop is read, since the reader asks this mission for its critter.
GalleryShooterMission1::GalleryShooterMission1(AIDispatch* d, mud::AIPath* p) : path(p) {
    dispatch = d;
    readGalleryProp(this, kRunnerProp, jointName, propPath);
}

// Every running state asks this first: move() needs a point to read, and the modulo in update()
// would divide by zero on an empty path.
bool GalleryShooterMission1::hasPath() const {
    return path != nullptr && path->numPathPoints() > 0;
}

// With 6 points, indexes 0 to 2 always run on, 3 and 4 stop on a draw of 0, and 5 always stops.
bool GalleryShooterMission1::runOn(int i, int count, unsigned draw) {
    return i + 1 < count && (count - i > 3 || draw != 0);
}

bent::DispatchResult GalleryShooterMission1::stayAndShoot() {
    speed = 0.0f;
    waitTimeMission(dispatch, bent::rrand(0.5f, 2.0f));
    state = SHOOT;
    return bent::DISPATCH_RUN;
}

// The caller must have checked both the critter and the path. The runner moves along its own
// facing while it turns toward the point, so it takes a curve when the point lies to its side.
bent::DispatchResult GalleryShooterMission1::move() {
    Critter* c = getCritter();
    const Species* s = c->species;
    acceleration = kGain * kitFrameSeconds(dispatch);
    c->alpha = 1.0f;
    const bent::Vec3f p = path->getPathPoint(index);
    bent::Vec3f to = p - c->position;
    // Dropping the height keeps the turn level; standing exactly on the point leaves no direction,
    // and the old facing stays.
    to.z = 0.0f;
    bent::Quat4f q = c->orientation;
    bool done = false;
    if (to.lengthSquared() > 0.0f)
        q = calcTurnToDirection(q, to, s != nullptr ? s->turnSpeed : 360.0f, done);
    dispatch->tryMoveGravity(q, q.transformYAxis() * speed, true, true, true);
    // The gain comes after the step, so a start from rest moves at speed 0 for one frame. Without
    // a species there is no upper limit.
    speed = std::min(speed + acceleration, s != nullptr ? s->runSpeed : speed + acceleration);
    // Measured after the step and without height; 0.7 squared units is a radius of about 0.84.
    if (flatDistanceSquared(c->position, path->getPathPoint(index)) <= kArrivedSquared)
        state = ARRIVED;
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult GalleryShooterMission1::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    switch (state) {
        case ATTACH:
            c->alpha = 1.0f;
            c->attachThing(jointName, propPath);
            state = NEXT_POINT;
            [[fallthrough]];
        case NEXT_POINT:
            if (!hasPath()) return stayAndShoot();
            dispatch->setAnim(kRunAnim, AIBase::kLoopAnim);
            // The index steps before the run, so the first goal is point 1, or point 0 again on a
            // one-point path.
            index = (index + 1) % path->numPathPoints();
            state = RUNNING;
            return move();
        case RUNNING:
            return hasPath() ? move() : stayAndShoot();
        case ARRIVED:
            if (!hasPath()) return stayAndShoot();
            state = runOn(index, path->numPathPoints(), bent::irand(3u)) ? NEXT_POINT : SHOOT;
            return bent::DISPATCH_YIELD;
        // The follow-up is chosen before the throw is started: one time in three the runner
        // decides at once whether to go on, otherwise it idles first.
        case SHOOT:
            speed = 0.0f;
            state = bent::irand(3u) == 0 ? ARRIVED : IDLE;
            return handleShoot();
        case IDLE:
            speed = 0.0f;
            dispatch->setAnim(idleAnim(), AIBase::kLoopAnim);
            waitTimeMission(dispatch, bent::rrand(0.5f, 2.0f));
            state = ARRIVED;
            return bent::DISPATCH_YIELD;
        case HURT:
            return handleOuch();
        // The index is left alone, so a runner hit on its way still heads for the same point.
        case RESUME:
            if (!hasPath()) return stayAndShoot();
            dispatch->setAnim(kRunAnim, AIBase::kLoopAnim);
            state = RUNNING;
            return bent::DISPATCH_YIELD;
        case DEAD:
            return handleDead();
        case FADE:
            return galleryShooterFade(this, &fadeCount);
        default:
            return bent::DISPATCH_YIELD;
    }
}

// Other names leave the state as it is but still return true.
bool GalleryShooterMission1::handleException(const char* name) {
    if (name != nullptr && std::strcmp(name, "hurt") == 0) state = HURT;
    if (name != nullptr && std::strcmp(name, "dead") == 0) state = DEAD;
    return true;
}

bent::DispatchResult GalleryShooterMission1::handleShoot() {
    galleryEggAttackMission(dispatch);
    return bent::DISPATCH_RUN;
}

// With the speed at zero, the runner has to gather it again after the flinch.
bent::DispatchResult GalleryShooterMission1::handleOuch() {
    speed = 0.0f;
    dispatch->setAnim("ouch_pop", AIBase::kOnceAnim);
    waitForAnimDoneMission(dispatch);
    state = RESUME;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult GalleryShooterMission1::handleDead() {
    dispatch->setAnim("defeat_1", AIBase::kOnceAnim);
    waitForAnimDoneMission(dispatch);
    state = FADE;
    return bent::DISPATCH_RUN;
}

// The standing hook thrower.

GalleryShooterMission2::GalleryShooterMission2(AIDispatch* d) : GalleryShooterMission1(d, nullptr) {
    // Starting here skips the running states; later, ARRIVED finds no path and leads back to SHOOT
    // through stayAndShoot().
    state = SHOOT;
}

bent::DispatchResult GalleryShooterMission2::handleShoot() {
    galleryhookmanAttackMission(dispatch);
    return bent::DISPATCH_RUN;
}

// Goes back to SHOOT and not to RESUME, so the next throw follows the flinch without the random
// wait.
bent::DispatchResult GalleryShooterMission2::handleOuch() {
    speed = 0.0f;
    dispatch->setAnim("chase_ouch", AIBase::kOnceAnim);
    waitForAnimDoneMission(dispatch);
    state = SHOOT;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult GalleryShooterMission2::handleDead() {
    dispatch->setAnim("hit_wall", AIBase::kOnceAnim);
    waitForAnimDoneMission(dispatch);
    state = FADE;
    return bent::DISPATCH_RUN;
}

// A missing or empty name gives a null path, which the mission accepts.
void galleryshooter1Mission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    mud::AIPath* path =
        args != nullptr && args[0] != '\0' ? validateAndFindPath(args, nullptr, nullptr) : nullptr;
    dispatch->push(new GalleryShooterMission1(dispatch, path));
}

void setupHookThrowerSG(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    dispatch->push(new GalleryShooterMission2(dispatch));
}

void gshooterCallBack(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || message.type != TandrelDamageMessage::kType) return;
    const TandrelDamageMessage& d = message.as<TandrelDamageMessage>();
    // Hits sharing an id count once, while -1 always counts: ids 7, 7, 8 cost two points, and so
    // do -1, -1.
    if (d.hitId != -1 && d.hitId == c->lastHitId) return;
    c->lastHitId = d.hitId;
    // A critter already at zero raises nothing more, so "dead" comes once and no "hurt" follows
    // it. From 2 points, the hits give "hurt", "dead", then nothing.
    if (c->hitPoints <= 0) return;
    c->decreaseHealth(1);
    exceptionMission(dispatch, c->hitPoints > 0 ? "hurt" : "dead");
}

}  // namespace game
