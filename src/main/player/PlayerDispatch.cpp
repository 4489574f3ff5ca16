/*
 * Runs one steered critter tick by tick: updateTask picks a controller state, refreshes the camera
 * heading, runs the behaviour frames and then returns the presses they consumed. Messages enter
 * through onMessage, which updates the dispatch's own fields, suspends the threads for a goo or
 * ouch mode, raises an alarm, or passes the message to the delegate. While a delegate is set,
 * velocity and accepted damage go to it as well. The camera target height is set outright on init
 * and teleport, and eased in between by getCameraTargetInfo. The factories at the end build a
 * dispatch and give it its first mode or mission.
 */
#include "main/player/PlayerDispatch.h"

#include <cmath>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/Thing.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/GameController.h"
#include "main/critters/LevelHooks.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Projectile.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/SquadController.h"
#include "main/player/squad/NastyHackMission.h"
#include "main/player/squad/NastyHackPimmetPackMission.h"
#include "main/player/squad/PimmetPackCritter.h"
#include "main/player/youngest/PimmetGroundControlMode.h"
#include "main/player/youngest/PimmetSlideControl.h"
#include "main/player/youngest/PlayerOuchMode.h"

namespace game {

namespace {

constexpr float kDefaultTick = 1.0f / 29.97f;
constexpr const char* kIgnorePlayerControl = "ignorePlayerControl";
constexpr const char* kPlayerCamTargetZ = "playerCamTargetZ";
constexpr const char* kDrawTargetPoint = "draw camera target point";

// Looks the value up by name on each call; one that has not been made reads as 0, so a flag tested
// through here defaults to off.
float stateValue(const char* name) {
    const mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? mud::checkedFloat(v->value, 0.0f) : 0.0f;
}

bool drawTargetPoint() {
    // Made on the first call and never deleted, so the reference stays good for the whole run.
    static bent::DebugOption& option = *new bent::DebugOption(kDrawTargetPoint, 0, 0, 1);
    return option.get() != 0;
}

}  // namespace

void registerPlayerDispatchValues() {
    // Function statics: the first call makes the values at 0 and later calls do nothing.
    static mud::GameStateVar ignore(kIgnorePlayerControl, 0.0f);
    static mud::GameStateVar targetZ(kPlayerCamTargetZ, 0.0f);
}

// Both states are initialised here because the frames' copy can be read before the first
// selectController fills it.
PlayerDispatch::PlayerDispatch(GameLevel* owner) : dispatcher(*this), level(owner) {
    idleController.initControllerState();
    controller.initControllerState();
}

PlayerDispatch::~PlayerDispatch() = default;

void PlayerDispatch::push(bent::DispatchFrame* newFrame) {
    if (currentThread != nullptr)
        bent::Dispatcher::push(newFrame);
    else
        bent::Dispatcher::spawn(newFrame);
}

float PlayerDispatch::frameLength() const {
    const bent::Scheduler* s = mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr;
    // A zero, negative or NaN tick length also falls back to the default, which keeps the division
    // in ticksPerSecond away from zero.
    return s != nullptr && s->secondsPerTick > 0.0f ? s->secondsPerTick : kDefaultTick;
}

float PlayerDispatch::ticksPerSecond() const { return 1.0f / frameLength(); }

FollowPlayerMission* PlayerDispatch::getFollower(int which) const {
    return which == 0 || which == 1 ? followers[which].get() : nullptr;
}

void PlayerDispatch::initCritter(Critter* c, const CritterInit& init) {
    AIDispatch::initCritter(c, init);
    if (delegate != nullptr) delegate->initCritter(c, init);
    // Starts the eased height at the target itself; from 0 it would creep up by at most 0.1 per
    // call.
    cameraTargetHeight = getCameraTargetPoint().z;
}

bent::Vec3f PlayerDispatch::getCameraTargetPoint() const {
    const Critter* c = getCritter();
    return c != nullptr ? c->getCameraTargetPoint() : bent::Vec3f();
}

void PlayerDispatch::getCameraTargetInfo(mud::CameraTargetInfo* info) const {
    const bent::Vec3f p = getCameraTargetPoint();
    // Moves the kept height a tenth of the way to the target, with the gap clamped to 1 either
    // way. From 2 towards 5 the gap of 3 becomes 1 and the height 2.1; from 2 towards 2.5 it
    // becomes 2.05. The step is per call, not per second, so calling this more often eases faster,
    // even though the method is const.
    float d = p.z - cameraTargetHeight;
    if (!std::isfinite(d)) d = 0.0f;
    d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
    cameraTargetHeight += 0.1f * d;
    if (drawTargetPoint())
        rancid::queueDebugSphere(
            bent::Vec3f(info->position.x, info->position.y, cameraTargetHeight), 0.25f,
            bent::Color4f(1.0f, 0.0f, 0.0f, 1.0f));
    info->position = getCameraTargetPoint();
    info->words[0] = 1;
}

bent::Vec3f PlayerDispatch::getVelocity() const {
    return delegate != nullptr ? delegate->getVelocity() : CritterControl::getVelocity();
}

void PlayerDispatch::setVelocity(const bent::Vec3f& v) {
    if (delegate != nullptr)
        delegate->setVelocity(v);
    else
        CritterControl::setVelocity(v);
}

void PlayerDispatch::selectController() {
    controllerInUse = readsPad && stateValue(kIgnorePlayerControl) == 0.0f ? getGameController()
                                                                           : &idleController;
    // Having no game pad is treated like idle input, so the copy below always has a source.
    if (controllerInUse == nullptr) controllerInUse = &idleController;
    controller = *controllerInUse;
}

void PlayerDispatch::handBackPresses() {
    // The idle state must stay unmarked: an acknowledgement written there would be copied into the
    // frames' state on every later idle tick.
    if (controllerInUse == nullptr || controllerInUse == &idleController) return;
    for (int i = 0; i < bent::kControllerButtonCount; ++i)
        if (controller.acknowledged[i] != 0) controllerInUse->acknowledged[i] = 1;
}

void PlayerDispatch::updateTask() {
    Critter* c = getCritter();
    // Shifted before the new reading, so the pair spans one tick: after readings of 0.4 and 0.6,
    // last is 0.4 and current 0.6. Without a body the two become equal.
    lastAnimProgress = animProgress;
    if (c != nullptr && c->body != nullptr) animProgress = c->body->getAnimProgress();
    selectController();
    mud::CameraStack* stack = mud::g_sim != nullptr ? mud::g_sim->cameraStack : nullptr;
    if (mud::Camera* cam = stack != nullptr ? stack->getActiveCamera() : nullptr) {
        const float h = mud::coords::heading(cam->getOrient());
        if (std::isfinite(h)) cameraHeading = h;
    }
    AIDispatch::updateTask();
    handBackPresses();
    // Published after the frames so it includes their movement, and only by a dispatch that reads
    // the pad, so companions do not overwrite it.
    if (readsPad) mud::GameStateVar::set(kPlayerCamTargetZ, getCameraTargetPoint().z);
}

void PlayerDispatch::sendLightFieldAlarm(mud::Thing* field) {
    Critter* c = getCritter();
    // An invulnerable critter raises no alarm at all, not even towards the field.
    if (c == nullptr || c->tempInvulnerable != 0) return;
    const LightFieldAlarmMessage alarm(c, field);
    if (field != nullptr) field->onMessage(alarm);
    // Receivers may make or destroy critters: walk a weak snapshot.
    std::vector<CritterLink> snapshot(Critter::getCritterList().begin(),
                                      Critter::getCritterList().end());
    SquadController* squad = SquadController::getController();
    for (const CritterLink& link : snapshot) {
        Critter* other = link.get();
        if (other == nullptr || other == c) continue;
        // Without a squad controller nobody is exempt and all other live critters hear the alarm.
        if (squad != nullptr && squad->isOrlimont(other)) continue;
        other->onMessage(alarm);
    }
}

void PlayerDispatch::reactToDamage(const mud::Message& message) {
    const TandrelDamageMessage& d = message.as<TandrelDamageMessage>();
    Critter* c = getCritter();
    if (c == nullptr) return;
    const int a = d.amount;
    // An amount at or above this threshold skips every test in the block below: letterbox, paused
    // controller and temporary invulnerability.
    const bool passes = a >= TandrelDamageMessage::kPassesInvulnerability;
    if (!passes) {
        if (stateValue("GoLetterBox") != 0.0f) return;
        if (runninglevel::controllerPaused()) return;
        if (c->tempInvulnerable != 0 || a <= 0) return;
    }
    if (delegate != nullptr) {
        // The delegate plays its own reaction, so this dispatch's threads are left running.
        const CSDamageMessage cs(d.sender, d);
        delegate->onMessage(cs);
        return;
    }
    ScopedSpawn scope(this);
    // Suspending comes before the ouch mode is started, otherwise the new mode would be stopped
    // along with the old threads.
    suspendAllThreads();
    bent::Vec3f dir = d.direction;
    // A hit without a direction pushes away from its source. With the critter at (3, 0, 4) and the
    // source at the origin, the length is 5 and the direction (0.6, 0, 0.8). If both are at the
    // same point the direction stays zero instead of dividing by zero.
    if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f) {
        const bent::Vec3f away = c->position - d.position;
        const float l = away.length();
        dir = l > 0.0f && std::isfinite(l) ? away * (1.0f / l) : bent::Vec3f();
    }
    playerOuchMode(this, a, dir);
}

void PlayerDispatch::onMessage(const mud::Message& message) {
    switch (message.type) {
        case TeleportOrientationMessage::kType: {
            const Critter* c = getCritter();
            // Jumps to the new height, since easing over a 20 unit drop would need about 190 calls
            // just to come within 1 unit.
            if (c != nullptr) cameraTargetHeight = c->getCameraTargetPoint().z;
            const float h =
                mud::coords::heading(message.as<TeleportOrientationMessage>().orientation);
            if (std::isfinite(h)) desiredHeading = h;
            return;
        }
        case FollowerHandlersMessage::kType: {
            const FollowerHandlersMessage& m = message.as<FollowerHandlersMessage>();
            // Both links are replaced together, so a null in the message clears the old follower.
            followers[0] = m.first;
            followers[1] = m.second;
            return;
        }
        case GooMessage::kType: {
            // A goo that has gone (or was never one) counts as no goo.
            Projectile_Goo* goo = message.as<GooMessage>().goo;
            if (!Projectile::isLiveGoo(goo)) goo = nullptr;
            ScopedSpawn scope(this);
            suspendAllThreads();
            stuckInGoo(this, goo);
            return;
        }
        case LightFieldAlarmMessage::kTouch:
            sendLightFieldAlarm(message.sender);
            return;
        case TandrelDamageMessage::kType:
            reactToDamage(message);
            return;
        default:
            // Only types not handled above reach the delegate unchanged; without one they are
            // dropped.
            if (delegate != nullptr) delegate->onMessage(message);
            return;
    }
}

bool buttonFresh(const bent::ControllerState& c, int button) {
    // An index outside the button array counts as not pressed rather than reading past its end.
    if (button < 0 || button >= bent::kControllerButtonCount) return false;
    return c.buttons[button] > 0.0f && c.acknowledged[button] == 0;
}

// --- control factories --------------------------------------------------------

PlayerDispatch* makePlayerControl(GameLevel* owner, const char* childName) {
    PlayerDispatch* d = new PlayerDispatch(owner);
    nastyHackMission(d, childName);
    return d;
}

PlayerDispatch* makePimmetControl(GameLevel* owner) {
    PlayerDispatch* d = new PlayerDispatch(owner);
    d->spawn(new PimmetGroundControlMode(d));
    return d;
}

PlayerDispatch* makePimmetSlideControl(GameLevel* owner) {
    PlayerDispatch* d = new PlayerDispatch(owner);
    makePimmetSlideMission(d);
    return d;
}

PlayerDispatch* makePimmetPackDispatchControl(GameLevel* owner) {
    Species* species = findSpecies("pimmetpack");
    if (species == nullptr) return nullptr;
    // Sets the bit on the species found by name, not on this one critter, and before the critter
    // is built from it.
    species->showFeatures |= FEATURE_PIMMET_PACK;
    CritterInit init;
    init.species = species;
    init.script = "nonexistent mission";
    PimmetPackCritter* pack = new PimmetPackCritter(init);
    if (pack->body != nullptr) pack->body->hiQualAlpha = 1;
    CritterControl* first = pack->control;
    // The control the critter came with is unhooked before it is told the critter is gone, so the
    // critter no longer points at it during that call.
    pack->control = nullptr;
    if (first != nullptr) first->critterDestroyed();
    // Clears this one feature bit and keeps the rest.
    pack->setFeatures(pack->getFeatures() & ~uint32_t(FEATURE_CRITTER));
    pack->solid = 0;
    PlayerDispatch* d = new PlayerDispatch(owner);
    // Set before the dispatch is attached, so it runs on idle input from its first tick.
    d->readsPad = false;
    pack->control = d;
    d->initCritter(pack, init);
    nastyHackPimmetPackMission(d);
    return d;
}

}  // namespace game
