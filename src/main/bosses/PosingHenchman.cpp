/*
 * Runs two missions for henchmen on a stage: one runs to a mark, turns to the camera and holds a
 * pose, the other plays a clip while setting off a flash and a reflection at set times. The setup
 * functions turn the script's words into a mission and push it on the critter's dispatch. Posers
 * find each other through the boid list: the first to start hands out marks and one run time for
 * the group, and later some wait for the rest before leaving. Hits arrive through handleException,
 * which raises a flag that the next update acts on by popping the mission.
 */
#include "main/bosses/PosingHenchman.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/StageBattle.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachedEffect.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/enemies/EnemyKit.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/Globals.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kCertificateNode = "certificate";
constexpr const char* kCertificateProp = "fx_instances/tobrek_theater_fxs/fx_certificate";
constexpr const char* kMirrorProp = "fx_instances/tobrek_theater_fxs/fx_mirror";
constexpr const char* kCertificateFlame = "fx_instances/fx_certificate_flame";

mud::Camera* activeCamera() {
    mud::Sim* sim = mud::g_sim;
    return sim != nullptr && sim->cameraStack != nullptr ? sim->cameraStack->getActiveCamera()
                                                         : nullptr;
}

bool isGruskWed(const Critter* c) {
    return c != nullptr && c->species != nullptr && c->species->name == "grusk_wed";
}

// A whole number, nothing else: the damage amount of a hit.
bool parseAmount(const char* name, long* out) {
    if (name == nullptr || name[0] == '\0') return false;
    // strtol sets errno only on failure, so an old value left by another call would make a good
    // number look out of range.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(name, &end, 10);
    // "12" passes; "12x" stops at the x, and "x" leaves end at the start, so both are refused. On
    // failure *out stays untouched.
    if (errno != 0 || end == name || *end != '\0') return false;
    *out = v;
    return true;
}

void setCrossfade(Critter* c, float seconds) {
    if (c != nullptr && c->body != nullptr) c->body->crossfadeTime = seconds;
}

// atof reads text without a number as 0, which lies inside the limits passed here.
float parseTime(const std::string& value, float def) {
    return mud::checkedFloat(static_cast<float>(std::atof(value.c_str())), def, 0.0f, 1.0e6f);
}

}  // namespace

// The order matters: pickTarget starts at an index that depends on the size of the group and
// counts up, so index 3 is the middle of the seven.
const char* const StageHenchmanPose::s_stagePositions[kMarks] = {
    "plStagePosition01", "plStagePosition02", "plStagePosition03", "plStagePosition04",
    "plStagePosition05", "plStagePosition06", "plStagePosition07"};

// Keeps the velocity the critter has on entry, x and y only, so that blendPreviousMovement can
// fade it out over the first moments of the run.
StageHenchmanPose::StageHenchmanPose(AIDispatch* d, float pose, float wobble, bool cert,
                                     bool mirror)
    : StageHenchmanDance(d, nullptr, nullptr),
      poseTime(pose),
      wobbleTime(wobble),
      attachCert(cert ? 1 : 0),
      attachMirror(mirror ? 1 : 0) {
    if (const Critter* c = boidCritter()) {
        const bent::Vec3f v = c->getVelocity();
        previousVelocity = bent::Vec2f(v.x, v.y);
        if (c->species != nullptr) setVelocity(c->species->runSpeed);
    }
}

float StageHenchmanPose::critterHeading() const {
    const Critter* c = getCritter();
    return c != nullptr ? mud::coords::heading(c->getOrient()) : heading;
}

// One call serves the whole group: it sorts the posers, gives each a mark and a run time and sets
// marksPicked on all of them, so the same call from the others returns at once.
void StageHenchmanPose::pickTarget() {
    if (marksPicked) return;
    std::vector<StageHenchmanPose*> posers;
    for (StageHenchmanBoid* b = head(); b != nullptr; b = b->next())
        if (StageHenchmanPose* p = b->isStageHenchmanPose())
            if (p->getCritter() != nullptr) posers.push_back(p);
    std::sort(posers.begin(), posers.end(), [](StageHenchmanPose* a, StageHenchmanPose* b) {
        const Critter* ca = a->getCritter();
        const Critter* cb = b->getCritter();
        // Equal x falls back to the id, which keeps the result independent of the order in the
        // boid list.
        if (ca->position.x != cb->position.x) return ca->position.x < cb->position.x;
        return ca->uniqueId < cb->uniqueId;
    });
    const int n = static_cast<int>(posers.size());
    // Centres small groups on the seven marks: 1 poser takes index 3, 3 posers take 2 to 4, 5 take
    // 1 to 5, and 6 or more start at 0.
    int mark = n <= 2 ? 3 : n <= 4 ? 2 : n == 5 ? 1 : 0;
    for (StageHenchmanPose* p : posers) {
        p->marksPicked = true;
        p->hasTarget = false;
        // With 9 posers the last two get here with mark at 7 and keep hasTarget false, on which
        // updateRun pops them.
        if (mark >= kMarks) continue;
        if (mud::LocatorNode* l = findStageLocator(s_stagePositions[mark])) {
            p->target = locatorGroundPos(l);
            p->hasTarget = true;
        } else {
            OSReport("finale_r1_pose: no locator %s\n", s_stagePositions[mark]);
        }
        // Advances even when the locator was not found, so one missing node costs one poser its
        // mark and leaves the others' places unchanged.
        ++mark;
    }
    float best = kNoRunTime;
    for (StageHenchmanPose* p : posers) {
        const float ideal = p->getIdealSpeed();
        // Written as a negation so that a NaN speed is skipped along with 0 and negative ones; the
        // division below needs a positive value.
        if (!(ideal > 0.0f)) continue;
        const Critter* c = p->getCritter();
        const float dx = target.x - c->position.x;
        const float dy = target.y - c->position.y;
        const float t = std::sqrt(dx * dx + dy * dy) / (0.8f * ideal);
        if (std::isfinite(t)) best = std::min(best, t);
    }
    // The whole group shares the smallest time found, at most kNoRunTime. getMaxSpeed then makes
    // those farther from their marks run faster.
    for (StageHenchmanPose* p : posers) p->runTime = best;
}

void StageHenchmanPose::trackCameraHeading() {
    const mud::Camera* cam = activeCamera();
    const Critter* c = getCritter();
    if (cam == nullptr || c == nullptr) return;
    const bent::Vec3f eye = cam->getEyePos();
    toCamera = bent::Vec2f(eye.x - c->position.x, eye.y - c->position.y);
    const float len = std::sqrt(toCamera.x * toCamera.x + toCamera.y * toCamera.y);
    // With the eye straight above the critter the length is 0; the last direction is kept then,
    // rather than dividing by zero.
    if (len > 0.0f && std::isfinite(len))
        cameraDirection = bent::Vec2f(toCamera.x / len, toCamera.y / len);
    cameraHeading = mud::coords::heading(cameraDirection);
}

void StageHenchmanPose::trackTarget() {
    const Critter* c = getCritter();
    if (c == nullptr) return;
    const float dx = target.x - c->position.x;
    const float dy = target.y - c->position.y;
    distanceToTarget = std::sqrt(dx * dx + dy * dy);
}

// Fades the entry velocity out linearly. With a blend time of 0.2 and timer at 0.05, 0.15 is left
// and the factor is 0.75; from 0.2 on it adds nothing. A blend time of 0 returns early, before the
// division.
bent::Vec2f StageHenchmanPose::blendPreviousMovement() const {
    const Critter* c = getCritter();
    const float blend = c != nullptr && c->species != nullptr
                            ? c->species->config.getFloat("poseBlendTime", 0.2f, 0.0f, 60.0f)
                            : 0.2f;
    const float left = blend - timer;
    if (!(left > 0.0f) || !(blend > 0.0f)) return {0.0f, 0.0f};
    const float k = left / blend;
    return {previousVelocity.x * k, previousVelocity.y * k};
}

// Picks the speed that covers the remaining distance in the remaining time, held between 0.8 and 2
// times the ideal speed. With 10 units and 4 seconds left that is 2.5, which an ideal of 3 allows
// (2.4 to 6). Once the time has run out it is the upper limit.
float StageHenchmanPose::getMaxSpeed() const {
    const float ideal = getIdealSpeed();
    if (!(runTime > 0.0f)) return 2.0f * ideal;
    const float s = distanceToTarget / runTime;
    return std::min(std::max(s, 0.8f * ideal), 2.0f * ideal);
}

// The distance is refreshed before the movement is worked out because getMaxSpeed depends on it.
// The timers move last, so the first step still blends in the full entry velocity. runTime goes on
// below zero, and areAllPosersDone uses that to tell who is stuck.
void StageHenchmanPose::calculateRunMovenent() {
    trackCameraHeading();
    trackTarget();
    calculateMovement(stayInTerritory() + avoidWalls() + avoidOtherHenchmen() +
                      headForPoint(target) + blendPreviousMovement());
    const float dt = seconds();
    timer += dt;
    runTime -= dt;
}

// Faces along the run until it is time to turn to the camera: when arriving in line with it would
// need a full turn per second or more, or within 0.5 of the mark. Half a turn to go, 2 units away
// at speed 4, leaves 0.5 seconds, which is just that rate.
bent::Quat4f StageHenchmanPose::calcOrient() {
    const float h = critterHeading();
    const float dt = seconds();
    const float time = distanceToTarget / speed;
    const float diff = wrapHeading(cameraHeading - h);
    const float rate = diff / time;
    float yaw = heading;
    if (std::fabs(rate) >= 2.0f * kPi || distanceToTarget <= 0.5f) {
        // One full turn per second, about 12 degrees in a frame of 1/30 second. updateRun accepts
        // anything within 45 degrees of the camera, so the heading need not match exactly.
        const float step = 2.0f * kPi * dt;
        yaw = wrapHeading(diff > 0.0f ? h + step : h - step);
    }
    return mud::coords::orient(yaw, 0.0f, 0.0f);
}

bent::DispatchResult StageHenchmanPose::updateRun() {
    const bent::DispatchResult r = boidStep();
    if (hit != 0 || !hasTarget) return bent::DISPATCH_POP;
    // Both must hold before the pose starts: close to the mark and roughly facing the camera.
    // Until then the boid step's own result is returned.
    if (distanceToTarget > 0.5f ||
        std::fabs(wrapHeading(cameraHeading - critterHeading())) > kPi / 4)
        return r;
    Critter* c = getCritter();
    state = 2;
    dispatch->setAnim(
        registryAnim(attachMirror != 0 ? "mirror_wed_strike_pose" : "wed_strike_pose"),
        AIBase::kOnceAnim);
    if (attachCert != 0) c->attachThing(kCertificateNode, kCertificateProp);
    if (attachMirror != 0) c->attachThing(kCertificateNode, kMirrorProp);
    // The same timer served the run's blending; from here it measures the pose, and isDone relies
    // on it starting at 0.
    timer = 0.0f;
    if (isGruskWed(c)) playGruskEmote(s_gruskIdleEmotes, c->species);
    // Asks update for another pass, so the first pose step happens in the same frame.
    return bent::DISPATCH_RUN;
}

// Posers in their pose must have finished it. One still on its way holds the others up unless it
// was hit or its run time ran out at least kStuckSeconds ago.
bool StageHenchmanPose::areAllPosersDone() const {
    for (StageHenchmanBoid* b = head(); b != nullptr; b = b->next()) {
        const StageHenchmanPose* p = b->isStageHenchmanPose();
        if (p == nullptr || p->getCritter() == nullptr) continue;
        if (p->state == 2) {
            if (!p->isDone()) return false;
        } else if (p->hit == 0 && p->runTime > -kStuckSeconds) {
            return false;
        }
    }
    return true;
}

bent::DispatchResult StageHenchmanPose::updatePose() {
    Critter* c = getCritter();
    timer += seconds();
    if (hit != 0) {
        if (isGruskWed(c)) stopGruskEmote();
        if (attachCert != 0) {
            c->attachThing(kCertificateNode, nullptr);
            new AttachedEffect(kCertificateFlame, 0, c, kCertificateNode,
                               mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, true);
        }
        return bent::DISPATCH_POP;
    }
    // A certificate holder leaves on its own time; the others stay until the whole group is done.
    // With poseTime 3 and wobbleTime 2 a poser is done at 5 seconds.
    if (attachCert != 0 ? isDone() : areAllPosersDone()) return bent::DISPATCH_POP;
    const Species* s = c->species;
    // From poseTime on, the second idle takes over, even if the strike clip is still playing.
    if (timer >= poseTime) {
        const int idle2 = s != nullptr ? s->findAnim(attachMirror != 0 ? "mirror_wed_pose_idle_2"
                                                                       : "wed_pose_idle_2")
                                       : -1;
        // The animId check keeps the loop from restarting each frame; a species without this clip
        // just keeps the current one.
        if (idle2 >= 0 && c->animId != idle2) {
            setCrossfade(c, 0.2f);
            dispatch->setAnim(idle2, AIBase::kLoopAnim);
        }
    } else {
        const int strike =
            registryAnim(attachMirror != 0 ? "mirror_wed_strike_pose" : "wed_strike_pose");
        // Only a finished strike leads into the idle loop. Once the idle is set, animId differs
        // and this does not run again.
        if (c->animId == strike && dispatch->animFinished()) {
            setCrossfade(c, 0.0f);
            dispatch->setAnim(
                registryAnim(attachMirror != 0 ? "mirror_wed_pose_idle" : "wed_pose_idle"),
                AIBase::kLoopAnim);
        }
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult StageHenchmanPose::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_POP;
    // Each step that asks to run again changes the state, so three passes
    // cover 0 -> 1 -> 2.
    for (int pass = 0; pass < 4; ++pass) {
        bent::DispatchResult r = bent::DISPATCH_YIELD;
        switch (state) {
            case 0:
                // Happens once per poser, since state 0 is left in the same pass.
                dispatch->killOtherThreads();
                pickTarget();
                state = 1;
                r = bent::DISPATCH_RUN;
                break;
            case 1:
                r = updateRun();
                break;
            case 2:
                r = updatePose();
                break;
            default:
                return bent::DISPATCH_YIELD;
        }
        if (r != bent::DISPATCH_RUN) return r;
    }
    return bent::DISPATCH_YIELD;
}

// Returns false for a name that is not a number, leaving it to others. A hit only sets flags here;
// the mission itself ends in updateRun or updatePose.
bool StageHenchmanPose::handleException(const char* name) {
    long amount = 0;
    if (!parseAmount(name, &amount)) return false;
    Critter* c = getCritter();
    hit = 1;
    if (c != nullptr) setFinaleResult(c->uniqueId);
    // A hit on a mirror in its pose costs the children instead: "5" takes 5 from the group health,
    // and at 0 or below the level resets. It returns before hurt is set. While still running, a
    // mirror holder is hurt like the others.
    if (attachMirror != 0 && state == 2) {
        globals.setGroupHealth(globals.getGroupHealth() - static_cast<float>(amount));
        if (globals.getGroupHealth() <= 0.0f) resetLevelOnDeath();
        return true;
    }
    hurt = 1;
    // Lowered once per hit whatever the amount, both on the run and in the pose.
    if (attachCert != 0) lowerBossHealth();
    return true;
}

// Takes words such as "attachCert poseTime=3 wobbleTime=1" in any order; unknown words and keys
// are ignored, and times not given stay 0.
void setupStageHenchmanPose(AIDispatch* d, const char* args) {
    if (d == nullptr || d->getCritter() == nullptr) return;
    bool cert = false;
    bool mirror = false;
    float pose = 0.0f;
    float wobble = 0.0f;
    for (const std::string& w : splitMissionWords(args)) {
        const size_t eq = w.find('=');
        if (w == "attachCert") {
            cert = true;
        } else if (w == "attachMirror") {
            mirror = true;
        } else if (eq != std::string::npos) {
            const std::string key = w.substr(0, eq);
            if (key == "poseTime") pose = parseTime(w.substr(eq + 1), pose);
            if (key == "wobbleTime") wobble = parseTime(w.substr(eq + 1), wobble);
        }
    }
    d->push(new StageHenchmanPose(d, pose, wobble, cert, mirror));
}

StageHenchmanFlash::StageHenchmanFlash(int anim)
    : FaceChildrenForAnimMission(anim, AIBase::kOnceAnim, kSpeciesTurn, 0.25f) {}

// Takes its own three keys and hands the rest to the base class. The lower limit of -1 on the
// delays lets a script switch either event off.
void StageHenchmanFlash::setupParamValue(const std::string& key, const std::string& value) {
    const float v = static_cast<float>(std::atof(value.c_str()));
    if (key == "flashDelay")
        flashDelay = mud::checkedFloat(v, flashDelay, -1.0f, 1.0e6f);
    else if (key == "reflectDelay")
        reflectDelay = mud::checkedFloat(v, reflectDelay, -1.0f, 1.0e6f);
    else if (key == "reflectDistance")
        reflectDistance = mud::checkedFloat(v, reflectDistance, -1.0e4f, 1.0e4f);
    else
        FaceChildrenForAnimMission::setupParamValue(key, value);
}

bent::DispatchResult StageHenchmanFlash::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // -1 means both switched off and already fired, so each event happens at most once. The timer
    // advances after these checks, so a delay of 0 fires on the first update.
    if (flashDelay != -1.0f && timer >= flashDelay) {
        new AttachedEffect(kFlashEffect, 0, c, kCertificateNode,
                           mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, true);
        flashDelay = -1.0f;
    }
    if (reflectDelay != -1.0f && timer >= reflectDelay) {
        // Cleared before the camera is looked up: without an active camera the reflection is
        // dropped, not tried again.
        reflectDelay = -1.0f;
        if (const mud::Camera* cam = activeCamera()) {
            const bent::Vec3f eye = cam->getEyePos();
            bent::Vec3f dir = c->position - eye;
            const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
            if (len > 0.0f && std::isfinite(len)) dir = dir * (1.0f / len);
            bent::Mat4f at = bent::Mat4f::identity;
            // Placed on the line from the eye to the critter, measured from the eye: with the
            // critter 10 units away and a distance of 3 it appears 3 units in front of the camera.
            // A negative distance puts it behind the eye, and 0 at the eye itself.
            at.setTranslation(eye + dir * reflectDistance);
            twig::CellSet cells;
            const twig::CellID cell = c->getCellId();
            if (cell != twig::CellID::INVALID) cells.add(cell);
            mud::EffectHandle reflect;
            reflect.init(kReflectEffect, cells, 0, nullptr, &at, -1);
        }
    }
    timer += kitFrameSeconds(dispatch);
    // The base class still does the facing and decides when the mission ends; the events above
    // only run alongside it.
    return FaceChildrenForAnimMission::update();
}

// The first word names the clip and the rest are parameters. Without any words nothing is pushed;
// a clip the critter's species lacks is passed on as whatever findAnim returns, and a critter
// without a species gives -1.
void setupStageHenchmanFlash(AIDispatch* d, const char* args) {
    if (d == nullptr || d->getCritter() == nullptr) return;
    const std::vector<std::string> words = splitMissionWords(args);
    if (words.empty()) return;
    const Critter* c = d->getCritter();
    const int anim = c->species != nullptr ? c->species->findAnim(words[0].c_str()) : -1;
    auto* flash = new StageHenchmanFlash(anim);
    for (size_t i = 1; i < words.size(); ++i) flash->setupParams(words[i]);
    d->push(flash);
}

}  // namespace game
